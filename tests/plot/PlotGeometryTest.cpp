/*
 * Tests the plot geometry functions. They cover conversion between wavelength and radial velocity,
 * and how a sample reaches plot coordinates through x shift, normalization scale and y shift. They
 * also cover the source x domain over all series, the visible series, and the x and annotation
 * domains by axis mode and zoom. The y domain comes from the series ranges, or from the buckets
 * inside a zoom window or a velocity-overlay window. Finally they cover the normalising and
 * stacking of overlay curves. Series come from the charttest helpers, and overlays get random ids
 * that no check depends on.
 */
#include "plot/PlotGeometry.h"

#include "plot/ChartTestSeries.h"
#include "support/Uuid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halvane;

using charttest::makeSampledSeries;
using charttest::makeSeries;

namespace {

constexpr double tolerance = 1e-9;

VelocityOverlayEntry overlay(double referenceWavelength, Interval velocityDomain, const QString& label = {}) {
    return {makeRandomUuid(), label, referenceWavelength, velocityDomain};
}

// A ramp over 1000..2000 Å whose intensity is 1 below 1500 Å and 10 from there on: any y range tells
// at once which half of the series it was taken from.
SeriesEntry stepSeries() {
    // 1001 samples over 1000 Å gives a spacing of exactly 1 Å.
    return makeSampledSeries(1001, 1000.0, 2000.0, [](double w) { return w < 1500.0 ? 1.0 : 10.0; });
}

// The ASSERT returns from the helper before an empty result would be dereferenced; `what` names
// the check in the failure message.
void expectInterval(const OptionalInterval& actual, double lo, double hi, const char* what) {
    ASSERT_TRUE(actual.has_value()) << what;
    EXPECT_NEAR(actual->lo, lo, tolerance) << what;
    EXPECT_NEAR(actual->hi, hi, tolerance) << what;
}

} // namespace

// The expected values match v = c·(λ − λ0)/λ0 to within 1e-6 km/s: 1 % longer gives +0.01 c.
TEST(VelocityConversion, ReferenceWavelengthIsZeroVelocity) {
    EXPECT_EQ(wavelengthToVelocity(6562.801, 6562.801), 0.0);
    EXPECT_NEAR(wavelengthToVelocity(6562.801 * 1.01, 6562.801), 0.01 * speedOfLight, 1e-6);
    EXPECT_NEAR(wavelengthToVelocity(6562.801 * 0.99, 6562.801), -0.01 * speedOfLight, 1e-6);
}

TEST(VelocityConversion, RoundTrips) {
    for (const double velocity : {-5000.0, -1.5, 0.0, 250.0, 12000.0}) {
        EXPECT_NEAR(wavelengthToVelocity(velocityToWavelength(velocity, 4861.3), 4861.3), velocity, 1e-7)
            << "velocity " << velocity;
    }
}

// The x shift is added before converting: 5000 + 10 = 5010, which is the reference, so 0 km/s.
// Intensity is scaled and then shifted: 2 × 3 − 1 = 5.
TEST(PlotCoordinates, ShiftComesBeforeVelocityAndScaleBeforeShift) {
    SeriesEntry series = makeSeries({{5000.0, 2.0}});
    series.xShift = 10.0;
    series.normalizationScale = 3.0;
    series.yShift = -1.0;
    EXPECT_EQ(plotX(5000.0, series, PlotXAxisMode::wavelength()), 5010.0);
    EXPECT_NEAR(plotX(5000.0, series, PlotXAxisMode::velocity(5010.0, {-100, 100})), 0.0, 1e-9);
    EXPECT_EQ(plotY(2.0, series), 5.0);
}

// The fallback is 0..1. A single wavelength is widened by 0.5 on each side. Series without a range
// are skipped, and each series' range is moved by its own x shift: 4000 − 100 and 6000 + 250.
TEST(SourceXDomain, EdgeCases) {
    SeriesEntry a = makeSeries({{4000.0, 1.0}, {5000.0, 2.0}});
    SeriesEntry b = makeSeries({{4500.0, 1.0}, {6000.0, 2.0}});
    SeriesEntry single = makeSeries({{6563.0, 1.0}, {6563.0, 3.0}});
    SeriesEntry noRange = a;
    noRange.range.reset();

    EXPECT_EQ(computeSourceXDomain({}), (Interval{0.0, 1.0})) << "no series";
    EXPECT_EQ(computeSourceXDomain(std::vector{noRange}), (Interval{0.0, 1.0}))
        << "only a series without range";
    EXPECT_EQ(computeSourceXDomain(std::vector{single}), (Interval{6562.5, 6563.5})) << "one wavelength";
    EXPECT_EQ(computeSourceXDomain(std::vector{a, noRange, b}), (Interval{4000.0, 6000.0}))
        << "skips no range";

    a.xShift = -100.0;
    b.xShift = 250.0;
    EXPECT_EQ(computeSourceXDomain(std::vector{a, b}), (Interval{3900.0, 6250.0})) << "shifted extremes";
}

TEST(VisibleSeries, KeepsStoreOrderOfVisibleOnes) {
    SeriesEntry a = makeSeries({{1.0, 1.0}}, QStringLiteral("a"));
    SeriesEntry b = makeSeries({{1.0, 1.0}}, QStringLiteral("b"));
    SeriesEntry c = makeSeries({{1.0, 1.0}}, QStringLiteral("c"));
    b.isVisible = false;
    const std::vector<SeriesEntry> visible = visibleSeries(std::vector{a, b, c});
    ASSERT_EQ(visible.size(), 2U);
    EXPECT_EQ(visible[0].name, QStringLiteral("a"));
    EXPECT_EQ(visible[1].name, QStringLiteral("c"));
}

// In velocity mode the x domain is the mode's own velocity range whatever the zoom, while the
// annotation domain stays in wavelength.
TEST(XDomains, FollowModeAndZoom) {
    const Interval source{4000.0, 6000.0};
    const Interval zoom{4500.0, 4600.0};
    const Interval velocityDomain{-800.0, 800.0};
    const PlotXAxisMode velocity = PlotXAxisMode::velocity(4550.0, velocityDomain);

    EXPECT_EQ(computeXDomain(PlotXAxisMode::wavelength(), std::nullopt, source), source);
    EXPECT_EQ(computeXDomain(PlotXAxisMode::wavelength(), zoom, source), zoom);
    EXPECT_EQ(computeXDomain(velocity, zoom, source), velocityDomain) << "velocity mode ignores the zoom";
    EXPECT_EQ(computeXDomain(velocity, std::nullopt, source), velocityDomain);
    EXPECT_EQ(computeAnnotationXDomain(zoom, source), zoom) << "annotation domain is the zoom in any mode";
    EXPECT_EQ(computeAnnotationXDomain(std::nullopt, source), source);
    EXPECT_EQ(computeXDomain(PlotXAxisMode::wavelength(), std::nullopt, computeSourceXDomain({})),
              (Interval{0.0, 1.0}));
}

// With no series there is no y domain, zoom or not.
TEST(YDomain, AbsentWithoutSeries) {
    EXPECT_FALSE(computeYDomain({}, PlotViewState{}).has_value());
    PlotViewState zoomed;
    zoomed.zoomDomain = Interval{1.0, 2.0};
    EXPECT_FALSE(computeYDomain({}, zoomed).has_value());
}

// The padding is 5 % of the raw span on each side: 0.1 for the span 1..3.
TEST(YDomain, FullViewPadsWholeRangeBeforeScaleAndShift) {
    // Intensities 1..3: padded (0.9, 3.1), then x2 + 5.
    SeriesEntry series = makeSeries({{100.0, 1.0}, {200.0, 3.0}});
    series.normalizationScale = 2.0;
    series.yShift = 5.0;
    expectInterval(computeYDomain(std::vector{series}, PlotViewState{}), 6.8, 11.2, "padded before scaling");
}

// In a zoom the y range comes only from the series' buckets between the window's ends, after
// taking off the series' x shift.
TEST(YDomain, ZoomUsesOnlyBucketsInsideShiftedWindow) {
    SeriesEntry series = stepSeries();
    PlotViewState state;
    state.zoomDomain = Interval{1100.0, 1300.0};
    // Flat intensity 1 pads by 5 % of |1|.
    expectInterval(computeYDomain(std::vector{series}, state), 0.95, 1.05, "low half");

    state.zoomDomain = Interval{1700.0, 1900.0};
    expectInterval(computeYDomain(std::vector{series}, state), 9.5, 10.5, "high half");

    // Shifted by +600 Å, the plotted window 1700..1900 is raw 1100..1300 again.
    series.xShift = 600.0;
    expectInterval(computeYDomain(std::vector{series}, state), 0.95, 1.05, "window shifted back");

    // Padding of the raw values, then scaling: 3 x (0.95, 1.05), not 3 +- 5 % of 3.
    series.normalizationScale = 3.0;
    expectInterval(computeYDomain(std::vector{series}, state), 2.85, 3.15, "scale after padding");
}

// With a negative scale the scaled ends come out reversed, and they are put back in order.
TEST(YDomain, NegativeScaleSwapsEnds) {
    SeriesEntry series = makeSeries({{100.0, 1.0}, {200.0, 3.0}});
    series.normalizationScale = -1.0;
    const OptionalInterval domain = computeYDomain(std::vector{series}, PlotViewState{});
    expectInterval(domain, -3.1, -0.9, "negated");
    EXPECT_LE(domain->lo, domain->hi);
}

// low pads to 0.95..2.05 and high to 9.9..12.1; their union is 0.95..12.1. The series without a
// range adds nothing.
TEST(YDomain, CombinesSeriesAndSkipsThoseWithoutData) {
    SeriesEntry low = makeSeries({{100.0, 1.0}, {200.0, 2.0}});
    SeriesEntry high = makeSeries({{150.0, 10.0}, {300.0, 12.0}});
    SeriesEntry noRange = high;
    noRange.range.reset();
    expectInterval(computeYDomain(std::vector{low, noRange, high}, PlotViewState{}), 0.95, 12.1, "union");

    PlotViewState state;
    state.zoomDomain = Interval{140.0, 160.0};
    // `low` has samples only at 100 and 200 Å, so its buckets inside 140..160 are empty and it is
    // left out; `high` starts at 150 Å and contributes its 10.
    const OptionalInterval zoomed = computeYDomain(std::vector{low, high}, state);
    ASSERT_TRUE(zoomed.has_value());
    EXPECT_GT(zoomed->lo, 5.0) << "the series without samples in the window must not contribute";
}

// One row for the parameterised test: the number of overlays, the y step between them, and the y
// domain expected.
struct NormalisedOverlayCase {
    int overlayCount;
    double yStep;
    Interval expected;
};

class NormalisedOverlayYDomain : public ::testing::TestWithParam<NormalisedOverlayCase> {};

// With normalised overlays, each curve spans 0..1 and overlay i is raised by i × step, so the
// domain is the hull of 0..1 and its shifted copies. Three overlays with a step of 0.5 give 0..2,
// and with a step of -1 they give -2..1. The data plays no part, as the call with no series shows.
TEST_P(NormalisedOverlayYDomain, DependsOnlyOnCountAndStep) {
    const NormalisedOverlayCase& c = GetParam();
    PlotViewState state;
    state.normaliseVelocityOverlays = true;
    state.velocityOverlayYShift = c.yStep;
    state.xAxisMode = PlotXAxisMode::velocity(1500.0, {-1000.0, 1000.0});
    for (int i = 0; i < c.overlayCount; ++i) {
        state.velocityOverlays.push_back(overlay(1500.0, {-1000.0, 1000.0}));
    }
    const SeriesEntry series = stepSeries();
    EXPECT_EQ(computeYDomain(std::vector{series}, state), c.expected);
    EXPECT_EQ(computeYDomain({}, state), c.expected) << "no data involved";
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalisedOverlayYDomain,
                         ::testing::Values(NormalisedOverlayCase{3, 0.5, {0.0, 2.0}},
                                           NormalisedOverlayCase{3, -1.0, {-2.0, 1.0}},
                                           NormalisedOverlayCase{1, 5.0, {0.0, 1.0}},
                                           NormalisedOverlayCase{4, 0.0, {0.0, 1.0}}));

// The first window reads intensity 1, padded to 0.95..1.05. The second reads 10, padded to
// 9.5..10.5 and raised by 1 × 100 to 109.5..110.5, so the union is 0.95..110.5.
TEST(YDomain, UnnormalisedOverlaysUseBucketsOfEachWindowPlusOffset) {
    // Reference 1200 Å: +-1000 km/s covers about 1196..1204 Å, all in the low half (intensity 1).
    // Reference 1800 Å: the high half (intensity 10).
    const SeriesEntry series = stepSeries();
    PlotViewState state;
    state.normaliseVelocityOverlays = false;
    state.velocityOverlayYShift = 100.0;
    state.xAxisMode = PlotXAxisMode::velocity(1200.0, {-1000.0, 1000.0});
    state.velocityOverlays = {overlay(1200.0, {-1000.0, 1000.0}), overlay(1800.0, {-1000.0, 1000.0})};
    expectInterval(computeYDomain(std::vector{series}, state), 0.95, 110.5, "two overlays");

    EXPECT_FALSE(computeYDomain({}, state).has_value()) << "no visible series";

    SeriesEntry noBuckets = series;
    noBuckets.buckets.reset();
    EXPECT_FALSE(computeYDomain(std::vector{noBuckets}, state).has_value()) << "no buckets";
}

// Both velocity ends are converted at the overlay's reference and the series' x shift is taken
// off, which gives the window in the series' raw wavelengths.
TEST(OverlayWindow, ConvertsBothEndsAndRemovesShift) {
    SeriesEntry series = makeSeries({{6500.0, 1.0}, {6600.0, 1.0}});
    series.xShift = 2.0;
    const VelocityOverlayEntry entry = overlay(6562.8, {-300.0, 300.0});
    const Interval window = overlayWavelengthWindow({-300.0, 300.0}, entry, series);
    EXPECT_NEAR(window.lo, velocityToWavelength(-300.0, 6562.8) - 2.0, 1e-9);
    EXPECT_NEAR(window.hi, velocityToWavelength(300.0, 6562.8) - 2.0, 1e-9);

    // A negative reference flips the conversion; the window still comes out ordered.
    const Interval flipped = overlayWavelengthWindow({-300.0, 300.0}, overlay(-6562.8, {}), series);
    EXPECT_LT(flipped.lo, flipped.hi);
}

// Each y becomes (y − min)/(max − min), with min 2 and max 6: 2 gives 0, 6 gives 1 and 4 gives
// 0.5.
TEST(NormaliseOverlayPoints, RescalesToUnitRange) {
    const std::vector<PlotPoint> points = normaliseOverlayPoints({{1.0, 2.0}, {2.0, 6.0}, {3.0, 4.0}});
    ASSERT_EQ(points.size(), 3U);
    EXPECT_EQ(points[0], (PlotPoint{1.0, 0.0}));
    EXPECT_EQ(points[1], (PlotPoint{2.0, 1.0}));
    EXPECT_EQ(points[2], (PlotPoint{3.0, 0.5}));
}

// When the span is zero, or overflows to infinity, every point is set to the middle, 0.5. An empty
// input gives an empty result.
TEST(NormaliseOverlayPoints, FlatSingleAndEmpty) {
    for (const PlotPoint& point : normaliseOverlayPoints({{1.0, 7.0}, {2.0, 7.0}})) {
        EXPECT_EQ(point.y, 0.5) << "flat line";
    }
    EXPECT_EQ(normaliseOverlayPoints({{1.0, -3.0}}).front().y, 0.5) << "single point";
    EXPECT_TRUE(normaliseOverlayPoints({}).empty());
    const double big = std::numeric_limits<double>::max();
    for (const PlotPoint& point : normaliseOverlayPoints({{1.0, -big}, {2.0, big}})) {
        EXPECT_EQ(point.y, 0.5) << "span overflows to infinity";
    }
}

// Each y rises by the overlay's index times the step, so index 2 with a step of 0.5 adds 1, and
// index 1 with a step of -1 lowers by 1.
TEST(OffsetOverlayPoints, RaisesByIndexTimesStep) {
    const std::vector<PlotPoint> points{{1.0, 0.25}, {2.0, 0.75}};
    EXPECT_EQ(offsetOverlayPoints(points, 0, 3.0), points) << "first overlay never moves";
    EXPECT_EQ(offsetOverlayPoints(points, 5, 0.0), points) << "zero step";
    const std::vector<PlotPoint> raised = offsetOverlayPoints(points, 2, 0.5);
    EXPECT_EQ(raised, (std::vector<PlotPoint>{{1.0, 1.25}, {2.0, 1.75}}));
    const std::vector<PlotPoint> lowered = offsetOverlayPoints(points, 1, -1.0);
    EXPECT_EQ(lowered, (std::vector<PlotPoint>{{1.0, -0.75}, {2.0, -0.25}}));
}
