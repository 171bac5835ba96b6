/*
 * Tests canvasAnnotationXDomain, which is the view's zoom domain when one is set and otherwise the
 * source domain in Å, in velocity mode as well as wavelength mode. It also tests that
 * spectrumChartInputs copies that domain into the chart inputs, whatever annotationXDomain held
 * before.
 */
#include "plot/PlotCanvasInputs.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

// The chart is in velocity mode, with an x domain of -300..300 km/s against a source domain of
// 4000..7000 Å, so a result taken from the wrong domain shows at once.
PlotCanvasInputs sampleInputs() {
    PlotCanvasInputs inputs;
    inputs.titleText = QStringLiteral("Vega");
    inputs.yAxisLabel = QStringLiteral("Relative Intensity");
    inputs.chart.series.push_back(SeriesEntry{});
    inputs.chart.xDomain = {-300.0, 300.0};
    inputs.chart.sourceXDomain = {4000.0, 7000.0};
    inputs.chart.yDomain = Interval{0.0, 2.0};
    inputs.chart.xLabelFormatter = [](double value) { return QString::number(value); };
    inputs.chart.dataVersion = 7;
    inputs.chart.view.xAxisMode = PlotXAxisMode::velocity(6562.801, {-300.0, 300.0});
    inputs.chart.view.velocityOverlays.push_back(
        VelocityOverlayEntry{QUuid::createUuid(), QStringLiteral("Hα"), 6562.801, {-300.0, 300.0}});
    inputs.chart.view.normaliseVelocityOverlays = false;
    inputs.chart.view.velocityOverlayYShift = 0.5;
    inputs.chart.spectralLines.push_back(
        SpectralLineEntry{QUuid::createUuid(), QStringLiteral("H-alpha"), {6562.801}, true, false});
    return inputs;
}

TEST(PlotCanvasInputs, AnnotationDomainIsTheZoomElseTheSourceDomainInBothModes) {
    PlotCanvasInputs inputs = sampleInputs();
    // With no zoom the source domain is used, even though the axis shows velocities.
    EXPECT_EQ(canvasAnnotationXDomain(inputs), (Interval{4000.0, 7000.0}));
    inputs.chart.view.zoomDomain = Interval{6556.24, 6569.36};
    EXPECT_EQ(canvasAnnotationXDomain(inputs), (Interval{6556.24, 6569.36}));
    inputs.chart.view.xAxisMode = PlotXAxisMode::wavelength();
    EXPECT_EQ(canvasAnnotationXDomain(inputs), (Interval{6556.24, 6569.36}));
}

TEST(PlotCanvasInputs, ChartInputsTakeTheCanvasAnnotationDomain) {
    PlotCanvasInputs inputs = sampleInputs();
    inputs.chart.view.zoomDomain = Interval{6556.0, 6569.0};
    // A stale value that spectrumChartInputs must replace with the canvas's domain.
    inputs.chart.annotationXDomain = Interval{1.0, 2.0};
    EXPECT_EQ(spectrumChartInputs(inputs).annotationXDomain, (Interval{6556.0, 6569.0}));
}

} // namespace
