#pragma once

#include <QRectF>

namespace halvane {

/// Fixed measures of the plot canvas, in points.
inline constexpr double canvasTitleRowHeightPoints = 28.0;
inline constexpr double canvasStackSpacingPoints = 8.0;
inline constexpr double canvasYTitleColumnWidthPoints = 18.0;
inline constexpr double canvasRowSpacingPoints = 2.0;
inline constexpr double canvasMinimumPlotHeightPoints = 300.0;

/// Where the parts of the canvas go inside its bounds: the title row on top, then a row with the
/// y axis title column on the left and the plot area (the chart with its x axis title) beside it.
struct PlotCanvasLayout {
    QRectF titleRow;     ///< full width, exactly canvasTitleRowHeightPoints high
    QRectF yTitleColumn; ///< the rotated y axis title is centred in it
    QRectF plotArea;     ///< the chart, and in the window the pointer layer over it
};

/// The canvas layout for `bounds` (points). Widths and heights never become negative; the caller
/// keeps the canvas at least canvasMinimumHeightPoints() high so the plot area gets its minimum.
PlotCanvasLayout plotCanvasLayout(const QRectF& bounds);

/// The smallest canvas height that leaves the plot area its minimum height.
constexpr double canvasMinimumHeightPoints() {
    return canvasTitleRowHeightPoints + canvasStackSpacingPoints + canvasMinimumPlotHeightPoints;
}

} // namespace halvane
