#include "plot/PlotCanvasInputs.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

PlotCanvasInputs sampleInputs() {
    PlotCanvasInputs inputs;
    inputs.titleText = QStringLiteral("Vega");
    inputs.yAxisLabel = QStringLiteral("Relative Intensity");
    inputs.series.push_back(SeriesEntry{});
    inputs.xDomain = {-300.0, 300.0};
    inputs.sourceXDomain = {4000.0, 7000.0};
    inputs.yDomain = Interval{0.0, 2.0};
    inputs.xLabelFormatter = [](double value) { return QString::number(value); };
    inputs.dataVersion = 7;
    inputs.xAxisMode = PlotXAxisMode::velocity(6562.801, {-300.0, 300.0});
    inputs.velocityOverlays.push_back(
        VelocityOverlayEntry{QUuid::createUuid(), QStringLiteral("Hα"), 6562.801, {-300.0, 300.0}});
    inputs.normaliseVelocityOverlays = false;
    inputs.velocityOverlayYShift = 0.5;
    inputs.spectralLines.push_back(
        SpectralLineEntry{QUuid::createUuid(), QStringLiteral("H-alpha"), {6562.801}, true, false});
    return inputs;
}

TEST(PlotCanvasInputs, AnnotationDomainIsTheZoomElseTheSourceDomainInBothModes) {
    PlotCanvasInputs inputs = sampleInputs();
    EXPECT_EQ(canvasAnnotationXDomain(inputs), (Interval{4000.0, 7000.0}));
    inputs.zoomDomain = Interval{6556.24, 6569.36};
    EXPECT_EQ(canvasAnnotationXDomain(inputs), (Interval{6556.24, 6569.36}));
    inputs.xAxisMode = PlotXAxisMode::wavelength();
    EXPECT_EQ(canvasAnnotationXDomain(inputs), (Interval{6556.24, 6569.36}));
}

TEST(PlotCanvasInputs, ChartInputsCarryEveryChartField) {
    PlotCanvasInputs inputs = sampleInputs();
    inputs.zoomDomain = Interval{6556.0, 6569.0};
    const SpectrumChartInputs chart = spectrumChartInputs(inputs);
    EXPECT_EQ(chart.series.size(), 1U);
    EXPECT_EQ(chart.xDomain, inputs.xDomain);
    EXPECT_EQ(chart.sourceXDomain, inputs.sourceXDomain);
    EXPECT_EQ(chart.yDomain, inputs.yDomain);
    ASSERT_TRUE(chart.xLabelFormatter);
    EXPECT_EQ(chart.xLabelFormatter(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(chart.dataVersion, 7);
    EXPECT_EQ(chart.zoomDomain, inputs.zoomDomain);
    EXPECT_EQ(chart.xAxisMode, inputs.xAxisMode);
    EXPECT_EQ(chart.velocityOverlays, inputs.velocityOverlays);
    EXPECT_FALSE(chart.normaliseVelocityOverlays);
    EXPECT_EQ(chart.velocityOverlayYShift, 0.5);
    EXPECT_EQ(chart.spectralLines, inputs.spectralLines);
    EXPECT_EQ(chart.annotationXDomain, (Interval{6556.0, 6569.0}));
}

} // namespace
