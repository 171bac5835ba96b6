/*
 * Tests plotCanvasLayout, which splits the canvas bounds into a title row across the top, a
 * y-title column on the left and the plot area beside it, and canvasMinimumHeightPoints.
 */
#include "plot/PlotCanvasLayout.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

// The title row is 28 high, and the other two start 8 below it, at 60. The y-title column is 18
// wide, and the plot area starts 2 to its right, at 44, and runs to the right edge at 1576.
TEST(PlotCanvasLayout, ExportCanvasGetsTitleRowYTitleColumnAndPlotArea) {
    // The export canvas: 1600 x 1000 points less a 24-point margin on every side.
    const PlotCanvasLayout layout = plotCanvasLayout(QRectF(24.0, 24.0, 1552.0, 952.0));
    EXPECT_EQ(layout.titleRow, QRectF(24.0, 24.0, 1552.0, 28.0));
    EXPECT_EQ(layout.yTitleColumn, QRectF(24.0, 60.0, 18.0, 916.0));
    EXPECT_EQ(layout.plotArea, QRectF(44.0, 60.0, 1532.0, 916.0));
}

// Only the title row keeps its fixed 28, even though the bounds are 20 high; every other size is
// clamped at zero.
TEST(PlotCanvasLayout, TinyBoundsNeverGiveNegativeSizes) {
    const PlotCanvasLayout layout = plotCanvasLayout(QRectF(0.0, 0.0, 10.0, 20.0));
    EXPECT_EQ(layout.titleRow.height(), 28.0);
    EXPECT_EQ(layout.plotArea.width(), 0.0);
    EXPECT_EQ(layout.plotArea.height(), 0.0);
    EXPECT_EQ(layout.yTitleColumn.height(), 0.0);
    EXPECT_EQ(canvasMinimumHeightPoints(), 336.0);
}

} // namespace
