/*
 * Fills the chart's annotation domain from the chart's own zoom and source domain, so every
 * consumer of the chart inputs gets that domain computed one way.
 */
#include "PlotCanvasInputs.h"

#include "PlotGeometry.h"

namespace halvane {

Interval canvasAnnotationXDomain(const PlotCanvasInputs& inputs) {
    return computeAnnotationXDomain(inputs.chart.view.zoomDomain, inputs.chart.sourceXDomain);
}

SpectrumChartInputs spectrumChartInputs(const PlotCanvasInputs& inputs) {
    SpectrumChartInputs chart = inputs.chart;
    chart.annotationXDomain = canvasAnnotationXDomain(inputs);
    return chart;
}

} // namespace halvane
