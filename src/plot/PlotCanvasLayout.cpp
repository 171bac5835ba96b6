/*
 * Splits the bounds into a title row on top and, below the stack spacing, a y-title column and a
 * plot area that share one row height.
 */
#include "PlotCanvasLayout.h"

#include <algorithm>

namespace halvane {

PlotCanvasLayout plotCanvasLayout(const QRectF& bounds) {
    const double width = std::max(0.0, bounds.width());
    const double rowTop = bounds.top() + canvasTitleRowHeightPoints + canvasStackSpacingPoints;
    // Example: bounds 30 high put rowTop 36 below the top, so the row height clamps to 0.
    const double rowHeight = std::max(0.0, bounds.bottom() - rowTop);
    const double plotLeft = bounds.left() + canvasYTitleColumnWidthPoints + canvasRowSpacingPoints;

    PlotCanvasLayout layout;
    layout.titleRow = QRectF(bounds.left(), bounds.top(), width, canvasTitleRowHeightPoints);
    layout.yTitleColumn = QRectF(bounds.left(), rowTop, canvasYTitleColumnWidthPoints, rowHeight);
    layout.plotArea = QRectF(plotLeft, rowTop, std::max(0.0, bounds.right() - plotLeft), rowHeight);
    return layout;
}

} // namespace halvane
