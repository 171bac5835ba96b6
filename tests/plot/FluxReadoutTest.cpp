/*
 * Checks how the flux readout picks what to read and what it reports. fluxReadoutSeriesIndex
 * chooses among the visible series by selection, and fluxReadoutOverlayIndex chooses among
 * velocity overlays by the axis mode's reference. fluxReadoutSample returns the sample nearest the
 * hovered x as it is plotted, and plotPointPosition places a plot point inside a frame. The
 * helpers build SpectrumChartInputs from series with one sample per Å and a linear intensity, so
 * every expected value can be worked out by hand from a wavelength. Velocity tests switch the
 * inputs to a ±1500 km/s axis around a reference wavelength.
 */
#include "plot/FluxReadout.h"

#include "plot/ChartTestSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace halvane;

using charttest::makeSampledSeries;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Reference wavelengths in Å for the velocity axis; two distinct values let the overlay tests tell
// a matching profile from one that does not match.
constexpr double hAlpha = 6562.801;
constexpr double hBeta = 4861.333;

// One sample per Å over 6000..7000 Å; the intensity is `slope` x wavelength / 1000, so each sample's
// value is known from its wavelength.
SeriesEntry linearSeries(double slope, const QString& name) {
    // 1001 samples over the closed 6000..7000 Å span give a step of exactly 1 Å; with slope 2 the
    // sample at 6550 Å holds 13.1.
    return makeSampledSeries(
        1001, 6000.0, 7000.0, [slope](double w) { return slope * w / 1000.0; }, name);
}

SpectrumChartInputs inputsFor(std::vector<SeriesEntry> series) {
    // The shown x domain starts equal to the full span of the series, an unzoomed wavelength view;
    // velocity tests overwrite it afterwards.
    SpectrumChartInputs inputs;
    inputs.series = std::move(series);
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    inputs.xDomain = inputs.sourceXDomain;
    return inputs;
}

void setVelocityMode(SpectrumChartInputs& inputs, double reference) {
    const Interval velocityDomain{-1500.0, 1500.0};
    inputs.view.xAxisMode = PlotXAxisMode::velocity(reference, velocityDomain);
    // The wavelength zoom is the image of the same ±1500 km/s window, so the zoom and xDomain
    // describe one span in two units; around Hα it holds the samples from 6530 to 6595 Å.
    inputs.view.zoomDomain =
        Interval{velocityToWavelength(-1500.0, reference), velocityToWavelength(1500.0, reference)};
    inputs.xDomain = velocityDomain;
}

VelocityOverlayEntry overlayAround(double reference) {
    // Each call makes a fresh id, so two overlays around the same reference are still two separate
    // entries.
    return {QUuid::createUuid(), QStringLiteral("line"), reference, Interval{-1500.0, 1500.0}};
}

TEST(FluxReadoutTest, ReadsTheFirstSelectedVisibleSeriesElseTheFirstVisible) {
    const std::vector<SeriesEntry> visible{linearSeries(1.0, QStringLiteral("a")),
                                           linearSeries(2.0, QStringLiteral("b")),
                                           linearSeries(3.0, QStringLiteral("c"))};
    // An id outside the visible list, standing for a selected series that is hidden.
    const QUuid hiddenId = QUuid::createUuid();
    struct Case {
        std::string name;
        QSet<QUuid> selected;
        std::optional<std::size_t> expected;
    };
    // The visible list's order decides, not the selection's: ids not in that list are ignored, and
    // without a visible selected series index 0 is read.
    const std::vector<Case> cases{
        {"nothing selected", {}, 0},
        {"the second selected", {visible[1].id}, 1},
        {"two selected: the first in store order", {visible[2].id, visible[1].id}, 1},
        {"only a hidden series selected", {hiddenId}, 0},
        {"a hidden and a visible one selected", {hiddenId, visible[2].id}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fluxReadoutSeriesIndex(visible, c.selected), c.expected);
    }
    EXPECT_EQ(fluxReadoutSeriesIndex({}, {hiddenId}), std::nullopt) << "no visible series";
}

TEST(FluxReadoutTest, ReadsTheNearestSampleAsPlottedWithShiftsAndScale) {
    SeriesEntry first = linearSeries(1.0, QStringLiteral("a"));
    SeriesEntry second = linearSeries(2.0, QStringLiteral("b"));
    // Plotted x is the stored x plus 3, and plotted y is the stored intensity times 0.5 plus 10.
    second.xShift = 3.0;
    second.normalizationScale = 0.5;
    second.yShift = 10.0;
    const SpectrumChartInputs inputs = inputsFor({first, second});

    // Plotted 6553.4 Å is stored 6550.4 Å in the shifted series: its nearest sample is 6550 Å.
    const std::optional<FluxSample> selected = fluxReadoutSample(inputs, {second.id}, 6553.4);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->seriesIndex, 1U);
    EXPECT_EQ(selected->overlayIndex, -1);
    EXPECT_DOUBLE_EQ(selected->point.x, 6553.0);
    // The stored 6550 Å sample holds 13.1, so 13.1 x 0.5 + 10 = 16.55, reported at its plotted x
    // of 6553.
    EXPECT_DOUBLE_EQ(selected->point.y, 2.0 * 6550.0 / 1000.0 * 0.5 + 10.0);

    // With nothing selected the first, unshifted series is read, so 6553.4 Å lands on its own 6553
    // Å sample and the value is unscaled.
    const std::optional<FluxSample> unselected = fluxReadoutSample(inputs, {}, 6553.4);
    ASSERT_TRUE(unselected);
    EXPECT_EQ(unselected->seriesIndex, 0U);
    EXPECT_DOUBLE_EQ(unselected->point.x, 6553.0);
    EXPECT_DOUBLE_EQ(unselected->point.y, 6553.0 / 1000.0);

    EXPECT_EQ(fluxReadoutSample(inputs, {}, std::nullopt), std::nullopt) << "no pointer";
    EXPECT_EQ(fluxReadoutSample(inputs, {second.id}, 6001.0), std::nullopt)
        << "6001 Å is below the shifted series' first sample (6003 Å), though the other series covers it";
    EXPECT_EQ(fluxReadoutSample(inputsFor({}), {}, 6500.0), std::nullopt) << "no visible series";
}

TEST(FluxReadoutTest, AGapInCoverageReadsTheNearerEdge) {
    // Files hold no NaN samples (the reader refuses them), so a gap is a stretch without samples.
    const std::vector<std::pair<double, double>> samples{
        {6000.0, 1.0}, {6001.0, 2.0}, {6100.0, 5.0}, {6101.0, 6.0}};
    const SpectrumChartInputs inputs = inputsFor({charttest::makeSeries(samples)});
    struct Case {
        std::string name;
        double hovered;
        double expectedIntensity;
    };
    // 6040 lies 39 Å above 6001 and 60 below 6100; 6060 lies 59 and 40 away; 6050.5 is 49.5 from
    // both, and the tie reads the lower edge.
    const std::vector<Case> cases{
        {"nearer the lower edge", 6040.0, 2.0},
        {"nearer the upper edge", 6060.0, 5.0},
        {"halfway: the lower edge", 6050.5, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FluxSample> sample = fluxReadoutSample(inputs, {}, c.hovered);
        ASSERT_TRUE(sample);
        EXPECT_DOUBLE_EQ(sample->point.y, c.expectedIntensity);
    }
}

TEST(FluxReadoutTest, VelocityModeReadsTheSampleAtTheShownVelocity) {
    SeriesEntry series = linearSeries(1.0, QStringLiteral("a"));
    // Shifting by -2 plots the stored 6568 Å sample at 6566 Å, which is 0.3 Å from the pointer
    // against 0.7 Å for the sample plotted at 6565.
    series.xShift = -2.0;
    SpectrumChartInputs inputs = inputsFor({series});
    setVelocityMode(inputs, hAlpha);

    // The readout shows the velocity of 6565.7 Å; the sample plotted nearest to it is stored at
    // 6568 Å (plotted at 6566 Å).
    const std::optional<FluxSample> sample = fluxReadoutSample(inputs, {}, 6565.7);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->overlayIndex, -1);
    // x is reported as the velocity of the plotted wavelength, while y is the stored intensity
    // with no scale or shift applied.
    EXPECT_NEAR(sample->point.x, wavelengthToVelocity(6566.0, hAlpha), 1e-9);
    EXPECT_DOUBLE_EQ(sample->point.y, 6568.0 / 1000.0);
}

TEST(FluxReadoutTest, OverlaysReadTheProfileTheVelocityReadoutNames) {
    struct Case {
        std::string name;
        std::vector<double> overlayReferences;
        double modeReference;
        std::optional<int> expected;
    };
    // The last overlay whose reference equals the mode's reference is read; with none matching,
    // the last overlay; with no overlays, none.
    const std::vector<Case> cases{
        {"no overlays", {}, hAlpha, std::nullopt},
        {"the mode's profile added last", {hBeta, hAlpha}, hAlpha, 1},
        {"the mode's profile listed first", {hAlpha, hBeta}, hAlpha, 0},
        {"the same profile twice: the later one", {hAlpha, hBeta, hAlpha}, hAlpha, 2},
        {"no overlay matches: the last", {hBeta, 5000.0}, hAlpha, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotViewState view;
        view.xAxisMode = PlotXAxisMode::velocity(c.modeReference, Interval{-1500.0, 1500.0});
        for (const double reference : c.overlayReferences) {
            view.velocityOverlays.push_back(overlayAround(reference));
        }
        EXPECT_EQ(fluxReadoutOverlayIndex(view), c.expected);
    }
}

TEST(FluxReadoutTest, AnOverlayLineIsReadNormalisedAndRaisedAsDrawn) {
    SpectrumChartInputs inputs = inputsFor({linearSeries(1.0, QStringLiteral("a"))});
    setVelocityMode(inputs, hAlpha);
    // Hα is listed second, so the readout names overlay index 1.
    inputs.view.velocityOverlays = {overlayAround(hBeta), overlayAround(hAlpha)};
    inputs.view.normaliseVelocityOverlays = true;
    inputs.view.velocityOverlayYShift = 1.0;

    const std::optional<FluxSample> sample = fluxReadoutSample(inputs, {}, 6560.2);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->overlayIndex, 1);
    EXPECT_NEAR(sample->point.x, wavelengthToVelocity(6560.0, hAlpha), 1e-9);
    // The Hα window (±1500 km/s) holds the samples 6530..6595 Å; normalised over their intensities
    // and raised by one step for the second overlay.
    const double lo = 6.530;
    const double hi = 6.595;
    // With no x shift, 6560.2 reads the 6560 Å sample of 6.560: (6.560 - 6.530) / 0.065 is about
    // 0.4615, and adding 1.0 gives about 1.4615.
    EXPECT_NEAR(sample->point.y, (6.560 - lo) / (hi - lo) + 1.0, 1e-9);
}

TEST(FluxReadoutTest, PlotPointPositionMapsIntoThePlotRectangle) {
    const QRectF frame(50.0, 20.0, 400.0, 200.0);
    const Interval x{1000.0, 2000.0};
    const Interval y{-1.0, 1.0};
    struct Case {
        std::string name;
        PlotPoint point;
        Interval xDomain;
        Interval yRange;
        std::optional<QPointF> expected;
    };
    // The frame spans x 50..450 and y 20..220, with larger values drawn higher: the centre maps to
    // x 50 + 0.5 x 400 = 250 and y 20 + 0.5 x 200 = 120, and (1250, 0.5) maps to (150, 70). Edges
    // count as inside, while a point outside, an empty or reversed span, or NaN gives no position.
    const std::vector<Case> cases{
        {"centre", {1500.0, 0.0}, x, y, QPointF(250.0, 120.0)},
        {"bottom left corner", {1000.0, -1.0}, x, y, QPointF(50.0, 220.0)},
        {"top right corner", {2000.0, 1.0}, x, y, QPointF(450.0, 20.0)},
        {"a quarter in, three quarters up", {1250.0, 0.5}, x, y, QPointF(150.0, 70.0)},
        {"left of the domain", {999.0, 0.0}, x, y, std::nullopt},
        {"above the range", {1500.0, 1.01}, x, y, std::nullopt},
        {"empty x domain", {1500.0, 0.0}, Interval{1500.0, 1500.0}, y, std::nullopt},
        {"reversed y range", {1500.0, 0.0}, x, Interval{1.0, -1.0}, std::nullopt},
        {"value not a number", {1500.0, nan}, x, y, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QPointF> position = plotPointPosition(c.point, frame, c.xDomain, c.yRange);
        // Presence is checked first, so the coordinates are compared only when both sides hold a
        // point.
        ASSERT_EQ(position.has_value(), c.expected.has_value());
        if (position) {
            EXPECT_NEAR(position->x(), c.expected->x(), 1e-9);
            EXPECT_NEAR(position->y(), c.expected->y(), 1e-9);
        }
    }
}

} // namespace
