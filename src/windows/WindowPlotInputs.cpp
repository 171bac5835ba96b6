/*
 * Builds the chart inputs from a snapshot of a window's content: the title, the y label, the
 * visible series and the domains computed from them.
 */
#include "WindowPlotInputs.h"

#include "PlotTitles.h"
#include "plot/AxisFormat.h"

namespace halvane {

std::function<QString(double)> makeXLabelFormatter(const QLocale& locale) {
    // The locale is captured by value, so the formatter keeps the locale it was made with; labels
    // use fixed notation with 0 fraction digits.
    return [locale](double value) {
        return formatAxisNumber(value, {AxisNumberFormat::Notation::fixed, 0}, locale);
    };
}

PlotCanvasInputs windowPlotCanvasInputs(const WindowPlotContent& content,
                                        std::function<QString(double)> xLabelFormatter) {
    PlotCanvasInputs inputs;
    inputs.titleText = plotTitle(content.customChartTitle, content.series);
    inputs.yAxisLabel = yAxisLabelRawText(content.yAxisLabelOption);
    SpectrumChartInputs& chart = inputs.chart;
    // Domains come from visible series only, so hiding a series can change the x and y ranges,
    // while the title above is given every series.
    chart.series = visibleSeries(content.series);
    chart.sourceXDomain = computeSourceXDomain(chart.series);
    // The shown x domain combines the axis mode, the zoom and the source domain just computed, so
    // sourceXDomain must be set first.
    chart.xDomain = computeXDomain(content.view.xAxisMode, content.view.zoomDomain, chart.sourceXDomain);
    chart.yDomain = shownYDomain(chart.series, content.view);
    chart.xLabelFormatter = std::move(xLabelFormatter);
    chart.dataVersion = content.dataVersion;
    chart.view = content.view;
    chart.spectralLines = content.spectralLines;
    chart.measurementOverlay = content.measurementOverlay;
    return inputs;
}

} // namespace halvane
