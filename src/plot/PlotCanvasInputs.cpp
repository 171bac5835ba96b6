#include "PlotCanvasInputs.h"

#include "PlotGeometry.h"

namespace halvane {

Interval canvasAnnotationXDomain(const PlotCanvasInputs& inputs) {
    return computeAnnotationXDomain(inputs.zoomDomain, inputs.sourceXDomain);
}

SpectrumChartInputs spectrumChartInputs(const PlotCanvasInputs& inputs) {
    SpectrumChartInputs chart;
    chart.series = inputs.series;
    chart.xDomain = inputs.xDomain;
    chart.sourceXDomain = inputs.sourceXDomain;
    chart.yDomain = inputs.yDomain;
    chart.xLabelFormatter = inputs.xLabelFormatter;
    chart.dataVersion = inputs.dataVersion;
    chart.zoomDomain = inputs.zoomDomain;
    chart.xAxisMode = inputs.xAxisMode;
    chart.velocityOverlays = inputs.velocityOverlays;
    chart.normaliseVelocityOverlays = inputs.normaliseVelocityOverlays;
    chart.velocityOverlayYShift = inputs.velocityOverlayYShift;
    chart.spectralLines = inputs.spectralLines;
    chart.annotationXDomain = canvasAnnotationXDomain(inputs);
    return chart;
}

} // namespace halvane
