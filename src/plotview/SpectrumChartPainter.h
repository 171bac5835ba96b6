#pragma once

#include "ChartStyle.h"
#include "plot/SpectrumChartInputs.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace halvane {

/// Paints the whole chart into `bounds` (logical coordinates of the painter): the series lines (or
/// the velocity overlay lines), in wavelength mode the measurement overlay (its sideband bands under
/// the lines, its continuum and Gaussian over them), the legend, the y axis on the left, the x axis with its
/// mark sets, the plot area frame, the spectral line overlay and the x axis title below. Nothing is drawn
/// outside `bounds`; lines are clipped to the plot area. The same function paints the window and
/// the exported image. Returns the plot area rectangle (the value published as the plot frame).
QRectF paintSpectrumChart(QPainter& painter, const QRectF& bounds, const SpectrumChartInputs& inputs,
                          const ChartStyle& style);

/// The plot area rectangle paintSpectrumChart would return for these arguments, without painting.
/// Text is measured for `device` (the target of the later paint) or, when null, the screen.
QRectF plotAreaRect(const QRectF& bounds, const SpectrumChartInputs& inputs, const ChartStyle& style,
                    const QPaintDevice* device = nullptr);

/// One x tick label as the chart draws it: the x of its value (logical coordinates), its text and
/// its drawn width.
struct ChartXLabel {
    double x = 0.0;
    QString text;
    double width = 0.0;
};

/// The x tick labels paintSpectrumChart draws for these arguments, left to right; text is measured for
/// `device` or, when null, the screen.
std::vector<ChartXLabel> chartXLabels(const QRectF& bounds, const SpectrumChartInputs& inputs,
                                      const ChartStyle& style, const QPaintDevice* device = nullptr);

/// The y interval the chart's axis spans for `inputs` (the one paintSpectrumChart draws against):
/// the given y domain, or the chart's own choice from the drawn points; absent when not usable.
std::optional<Interval> chartYRange(const SpectrumChartInputs& inputs);

} // namespace halvane
