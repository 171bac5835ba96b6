/*
 * Tests the pure arithmetic of plot navigation: wheel notches and zoom factors, zooming and
 * panning the x range inside the data range 4000..8000 Å, zooming and panning the shown y range,
 * the minimum zoom width set by sample spacing, and pointer geometry in a plot frame. An absent
 * interval (nullopt) stands for the full view, both as input and as a result. Results are compared
 * end by end within 1e-9 through expectInterval.
 */
#include "plot/NavigationRules.h"

#include "plot/ChartTestSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace halvane;

using charttest::makeSampledSeries;

namespace {

constexpr double tolerance = 1e-9;

// The full view of these cases: 4000..8000 Å.
const Interval source{4000.0, 8000.0};

// The ASSERT returns from this helper when only one side holds an interval, so the dereferences
// below run only when both do.
void expectInterval(const OptionalInterval& actual, const OptionalInterval& expected) {
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected) {
        EXPECT_NEAR(actual->lo, expected->lo, tolerance);
        EXPECT_NEAR(actual->hi, expected->hi, tolerance);
    }
}

// wheelNotches divides the delta by 120, and the factor is 1.25 raised to the notches. So -1 notch
// gives 1/1.25 = 0.8, and 0 notches gives 1, which changes nothing.
TEST(NavigationRules, WheelNotchesAreFractionalAndEachNotchZoomsByAQuarter) {
    const struct {
        int angleDelta;
        double notches;
        double factor;
    } cases[] = {
        {120, 1.0, 1.25},
        {-120, -1.0, 0.8},
        {240, 2.0, 1.5625},
        {60, 0.5, std::sqrt(1.25)},
        {15, 0.125, std::pow(1.25, 0.125)},
        {0, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angleDelta);
        EXPECT_DOUBLE_EQ(wheelNotches(c.angleDelta), c.notches);
        EXPECT_NEAR(wheelZoomFactor(wheelNotches(c.angleDelta)), c.factor, 1e-12);
    }
    // Eight touchpad deltas of 15 make exactly the zoom of one notch.
    double combined = 1.0;
    // Fractional notches multiply back exactly: (1.25^0.125)^8 = 1.25.
    for (int i = 0; i < 8; ++i) {
        combined *= wheelZoomFactor(wheelNotches(15));
    }
    EXPECT_NEAR(combined, 1.25, 1e-12);
}

TEST(NavigationRules, XZoomKeepsTheAnchorInPlaceAndStopsAtBothLimits) {
    const struct {
        const char* name;
        OptionalInterval zoom;
        std::optional<double> anchor;
        double factor;
        double minimumWidth;
        OptionalInterval expected;
    } cases[] = {
        {"in about the centre of the full view", std::nullopt, std::nullopt, 2.0, 0.0,
         Interval{5000.0, 7000.0}},
        {"in about a point a quarter across", std::nullopt, 5000.0, 2.0, 0.0, Interval{4500.0, 6500.0}},
        {"in about the left edge", Interval{5000.0, 6000.0}, 5000.0, 4.0, 0.0, Interval{5000.0, 5250.0}},
        {"out about a point, inside the data", Interval{5000.0, 6000.0}, 5500.0, 0.5, 0.0,
         Interval{4500.0, 6500.0}},
        {"out past the data's end is moved back inside", Interval{7000.0, 8000.0}, 7900.0, 0.5, 0.0,
         Interval{6000.0, 8000.0}},
        {"out to exactly the full width is the full view", Interval{5000.0, 7000.0}, 6000.0, 0.5, 0.0,
         std::nullopt},
        {"out past the full width is the full view", Interval{5000.0, 7000.0}, 6000.0, 0.1, 0.0,
         std::nullopt},
        {"out from the full view stays the full view", std::nullopt, 6000.0, 0.8, 0.0, std::nullopt},
        {"in stops at the minimum width", Interval{5000.0, 5010.0}, 5005.0, 100.0, 2.0,
         Interval{5004.0, 5006.0}},
        {"in at the minimum width stays", Interval{5004.0, 5006.0}, 5005.0, 1.25, 2.0,
         Interval{5004.0, 5006.0}},
        {"in never widens a view below the limit", Interval{5004.5, 5005.5}, 5005.0, 1.25, 2.0,
         Interval{5004.5, 5005.5}},
        {"an anchor outside the view is taken at its edge", Interval{5000.0, 6000.0}, 9000.0, 2.0, 0.0,
         Interval{5500.0, 6000.0}},
        {"a degenerate factor changes nothing", Interval{5000.0, 6000.0}, 5500.0, 0.0, 0.0,
         Interval{5000.0, 6000.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectInterval(zoomedXDomain(c.zoom, source, c.anchor, c.factor, c.minimumWidth), c.expected);
    }
}

// 0.8 is exactly 1/1.25 and the anchor keeps its fraction, so three steps in and three steps out
// return to the start within tolerance.
TEST(NavigationRules, XZoomInAndOutAgainReturnsToTheSameView) {
    const OptionalInterval start = Interval{5000.0, 6000.0};
    OptionalInterval zoom = start;
    for (int i = 0; i < 3; ++i) {
        zoom = zoomedXDomain(zoom, source, 5300.0, 1.25, 0.0);
    }
    for (int i = 0; i < 3; ++i) {
        zoom = zoomedXDomain(zoom, source, 5300.0, 0.8, 0.0);
    }
    expectInterval(zoom, start);
}

// The shift is the fraction times the current width, for example 0.1 × 1000 = 100. A result past
// either end of the data is slid back so that it touches that end: 4100..5100 moved by -500 would
// start at 3600, so it becomes 4000..5000.
TEST(NavigationRules, XPanMovesByAShareOfTheWidthAndStaysInsideTheData) {
    const struct {
        const char* name;
        OptionalInterval zoom;
        double fraction;
        OptionalInterval expected;
    } cases[] = {
        {"a tenth to the right", Interval{5000.0, 6000.0}, 0.1, Interval{5100.0, 6100.0}},
        {"half to the left", Interval{5000.0, 6000.0}, -0.5, Interval{4500.0, 5500.0}},
        {"stops at the data's start", Interval{4100.0, 5100.0}, -0.5, Interval{4000.0, 5000.0}},
        {"stops at the data's end", Interval{6900.0, 7900.0}, 0.5, Interval{7000.0, 8000.0}},
        {"the full view does not pan", std::nullopt, 0.5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectInterval(pannedXDomain(c.zoom, source, c.fraction), c.expected);
    }
}

// The shown range -1..3 is 4 wide. Zooming by 2 about 0, which is a quarter up, gives a width of
// 2: -0.5..1.5. With no anchor the zoom is about the centre, 1, giving 0..2. Zooming by 0.5 about
// the top, 3, gives -5..3. A pan of 0.25 moves the range by 1. Unlike x, the y range is not
// clamped to the data.
TEST(NavigationRules, YZoomAndPanActOnTheShownRange) {
    const Interval shown{-1.0, 3.0};
    expectInterval(zoomedYDomain(shown, 0.0, 2.0), Interval{-0.5, 1.5});
    expectInterval(zoomedYDomain(shown, std::nullopt, 2.0), Interval{0.0, 2.0});
    expectInterval(zoomedYDomain(shown, 3.0, 0.5), Interval{-5.0, 3.0});
    expectInterval(pannedYDomain(shown, 0.25), Interval{0.0, 4.0});
    expectInterval(pannedYDomain(shown, -0.5), Interval{-3.0, 1.0});
    // Too deep a zoom, or a range that overflows, leaves the range as it is.
    expectInterval(zoomedYDomain(shown, 1.0, 1e300), shown);
    // Its width, 2e308, is beyond the largest double, so any step that uses the width must give up
    // and return the range unchanged.
    const Interval huge{-1e308, 1e308};
    expectInterval(zoomedYDomain(huge, 0.0, 0.1), huge);
    expectInterval(pannedYDomain(huge, 1.0), huge);
}

// The width is two of the smallest sample spacings, enough to span three samples: 2 × 1 Å = 2, or
// 2 × 10 Å = 20 for the sparse series alone. A single sample or no series gives 0, which
// zoomedXDomain treats as no limit.
TEST(NavigationRules, MinimumZoomWidthIsThreeSamplesOfTheDensestSeries) {
    // 1001 samples over 1000 Å: spacing 1 Å; 101 samples over 1000 Å: spacing 10 Å.
    const SeriesEntry dense = makeSampledSeries(1001, 5000.0, 6000.0, [](double) { return 1.0; });
    const SeriesEntry sparse = makeSampledSeries(101, 4000.0, 5000.0, [](double) { return 1.0; });
    const SeriesEntry single = makeSampledSeries(1, 4500.0, 4500.0, [](double) { return 1.0; });
    EXPECT_NEAR(minimumZoomWidth(std::vector{sparse, dense}), 2.0, tolerance);
    EXPECT_NEAR(minimumZoomWidth(std::vector{sparse}), 20.0, tolerance);
    EXPECT_EQ(minimumZoomWidth(std::vector{single}), 0.0);
    EXPECT_EQ(minimumZoomWidth(std::vector<SeriesEntry>{}), 0.0);
}

// The frame covers x 50..350 and y 20..220, and clamping pulls each coordinate into it separately.
// Height maps linearly from the top, at the domain's hi, to the bottom, at its lo: y = 70 is a
// quarter of the way down, so it reads 10 - 2.5 = 7.5. Heights outside the frame, or a frame with
// no height, read as nothing.
TEST(NavigationRules, PointerGeometryClampsIntoThePlotAndReadsValuesFromTheTop) {
    const QRectF frame(50.0, 20.0, 300.0, 200.0);
    EXPECT_EQ(clampedIntoPlot(QPointF(400.0, 300.0), frame), QPointF(350.0, 220.0));
    EXPECT_EQ(clampedIntoPlot(QPointF(-5.0, 0.0), frame), QPointF(50.0, 20.0));
    EXPECT_EQ(clampedIntoPlot(QPointF(100.0, 50.0), frame), QPointF(100.0, 50.0));
    const Interval yDomain{0.0, 10.0};
    EXPECT_NEAR(valueAtHeight(20.0, frame, yDomain).value_or(-1.0), 10.0, tolerance);
    EXPECT_NEAR(valueAtHeight(220.0, frame, yDomain).value_or(-1.0), 0.0, tolerance);
    EXPECT_NEAR(valueAtHeight(70.0, frame, yDomain).value_or(-1.0), 7.5, tolerance);
    EXPECT_EQ(valueAtHeight(221.0, frame, yDomain), std::nullopt);
    EXPECT_EQ(valueAtHeight(50.0, QRectF(0.0, 50.0, 10.0, 0.0), yDomain), std::nullopt);
}

} // namespace
