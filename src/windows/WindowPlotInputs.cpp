#include "WindowPlotInputs.h"

#include "PlotTitles.h"

namespace halvane {

std::function<QString(double)> makeXLabelFormatter(const QLocale& locale) {
    QLocale formatLocale = locale;
    formatLocale.setNumberOptions(QLocale::OmitGroupSeparator);
    return [formatLocale](double value) { return formatLocale.toString(value, 'f', 0); };
}

PlotCanvasInputs windowPlotCanvasInputs(const WindowPlotContent& content,
                                        std::function<QString(double)> xLabelFormatter) {
    PlotCanvasInputs inputs;
    inputs.titleText = plotTitle(content.customChartTitle, content.series);
    inputs.yAxisLabel = yAxisLabelRawText(content.yAxisLabelOption);
    inputs.series = visibleSeries(content.series);
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    inputs.xDomain = computeXDomain(content.view.xAxisMode, content.view.zoomDomain, inputs.sourceXDomain);
    inputs.yDomain = computeYDomain(inputs.series, content.view);
    inputs.xLabelFormatter = std::move(xLabelFormatter);
    inputs.dataVersion = content.dataVersion;
    inputs.zoomDomain = content.view.zoomDomain;
    inputs.xAxisMode = content.view.xAxisMode;
    inputs.velocityOverlays = content.view.velocityOverlays;
    inputs.normaliseVelocityOverlays = content.view.normaliseVelocityOverlays;
    inputs.velocityOverlayYShift = content.view.velocityOverlayYShift;
    inputs.spectralLines = content.spectralLines;
    return inputs;
}

} // namespace halvane
