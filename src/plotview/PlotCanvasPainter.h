#pragma once

#include "ChartStyle.h"
#include "plot/PlotCanvasInputs.h"
#include "plot/PlotCanvasLayout.h"

#include <QRectF>

class QPainter;

namespace halvane {

/// Paints the chart title centred in the title row (second-level title font, primary colour, one
/// line, elided when too wide) and the y axis title rotated to read bottom to top, centred in its
/// column at its natural size. Texts are drawn as plain text.
void paintCanvasTitles(QPainter& painter, const PlotCanvasLayout& layout, const QString& titleText,
                       const QString& yAxisLabel, const ChartStyle& style);

/// Paints the whole non-interactive canvas into `bounds`: the titles and the chart (through
/// paintSpectrumChart) in the plot area. The window paints the same parts with the same functions,
/// so an exported image matches the window. Returns the plot rectangle the chart reported.
QRectF paintPlotCanvas(QPainter& painter, const QRectF& bounds, const PlotCanvasInputs& inputs,
                       const ChartStyle& style);

} // namespace halvane
