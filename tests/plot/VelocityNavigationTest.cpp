/*
 * Tests the velocity-axis helpers. It checks zooming and panning the shown velocity domain inside
 * the domain the plot was set up over, converting between velocities and wavelengths at a
 * reference wavelength, and how a zoomed PlotXAxisMode relates to the mode it came from. showing
 * builds a mode set up over -1000..1000 km/s at 5000 Å and then narrows it to the given view, so
 * every case can start from any view inside one fixed setup.
 */
#include "plot/VelocityNavigation.h"

#include "plot/PlotGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace halvane;

namespace {

// An absolute tolerance applied to both interval ends; every expected value here is in km/s or Å.
constexpr double tolerance = 1e-9;

// A plot set up over -1000..1000 km/s, showing `shown`.
PlotXAxisMode showing(Interval shown) {
    return PlotXAxisMode::velocity(5000.0, Interval{-1000.0, 1000.0}).showingVelocityDomain(shown);
}

void expectInterval(const Interval& actual, const Interval& expected) {
    EXPECT_NEAR(actual.lo, expected.lo, tolerance);
    EXPECT_NEAR(actual.hi, expected.hi, tolerance);
}

TEST(VelocityNavigation, ZoomKeepsTheAnchoredVelocityInPlaceWithinTheSetupAndTheNarrowestWidth) {
    const Interval full{-1000.0, 1000.0};
    // A factor above 1 zooms in and below 1 zooms out. A missing anchor stands for the view's
    // centre, and minimumWidth is the narrowest width a zoom in may reach. Worked case "out at the
    // edge": -1000..-800 at factor 0.5 becomes 400 wide about -900, giving -1100..-700. It is then
    // pushed back inside the setup, keeping its width, to -1000..-600. In "in stops at the
    // narrowest width", 100 / 10 = 10 is raised to 30, giving -15..15.
    const struct {
        const char* name;
        Interval shown;
        std::optional<double> anchor;
        double factor;
        double minimumWidth;
        Interval expected;
    } cases[] = {
        {"in about the centre", full, std::nullopt, 2.0, 1.0, {-500.0, 500.0}},
        // 500 km/s is three quarters across before and after.
        {"in about a velocity off centre", full, 500.0, 2.0, 1.0, {-250.0, 750.0}},
        {"out to the full width is the full view", {-250.0, 750.0}, std::nullopt, 0.5, 1.0, full},
        {"out past the full width stops at it", {-250.0, 750.0}, 0.0, 0.1, 1.0, full},
        {"out at the edge stays inside", {-1000.0, -800.0}, -900.0, 0.5, 1.0, {-1000.0, -600.0}},
        {"an asymmetric view zooms about its own pointer",
         {-900.0, -700.0},
         -800.0,
         0.8,
         1.0,
         {-925.0, -675.0}},
        {"in stops at the narrowest width", {-50.0, 50.0}, 0.0, 10.0, 30.0, {-15.0, 15.0}},
        {"in never widens a view already narrower", {-10.0, 10.0}, 0.0, 2.0, 30.0, {-10.0, 10.0}},
        {"an anchor outside the view counts as its edge", {-100.0, 100.0}, 5000.0, 2.0, 1.0, {0.0, 100.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh mode, so the cases are independent of one another.
        expectInterval(zoomedVelocityDomain(showing(c.shown), c.anchor, c.factor, c.minimumWidth),
                       c.expected);
    }
}

TEST(VelocityNavigation, PanMovesByAShareOfTheWidthInsideTheSetup) {
    const Interval full{-1000.0, 1000.0};
    // fraction is a share of the current width. For -500..500, 0.1 moves by 100 to -400..600. A
    // move of 0.8 would give 300..1300, which is shifted back inside the setup without shrinking,
    // to 0..1000.
    const struct {
        const char* name;
        Interval shown;
        double fraction;
        Interval expected;
    } cases[] = {
        {"the full view cannot pan", full, 0.1, full},
        {"a tenth towards higher velocities", {-500.0, 500.0}, 0.1, {-400.0, 600.0}},
        {"half towards lower velocities", {-500.0, 500.0}, -0.5, {-1000.0, 0.0}},
        {"stops at the upper edge", {-500.0, 500.0}, 0.8, {0.0, 1000.0}},
        {"stops at the lower edge", {-900.0, -700.0}, -1.0, {-1000.0, -800.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectInterval(pannedVelocityDomain(showing(c.shown), c.fraction), c.expected);
    }
}

// A wavelength window is the reference times (1 + v / c) at each end: 5000 × 0.99 = 4950 and 5000
// × 1.02 = 5100. A zero-width velocity interval collapses onto the reference itself.
TEST(VelocityNavigation, VelocitiesAndWavelengthsConvertAtTheReferenceWavelength) {
    // 1 % and 2 % of the speed of light about 5000 Å.
    expectInterval(wavelengthWindowOfVelocities(5000.0, Interval{-speedOfLight / 100.0, speedOfLight / 50.0}),
                   Interval{4950.0, 5100.0});
    expectInterval(wavelengthWindowOfVelocities(6562.8, Interval{0.0, 0.0}), Interval{6562.8, 6562.8});
    EXPECT_NEAR(velocityWidthOfWavelengthWidth(50.0, 5000.0), speedOfLight / 100.0, tolerance);
    EXPECT_NEAR(velocityOfWavelength(5100.0, 5000.0), speedOfLight / 50.0, tolerance);
    // The round trip gets a looser tolerance than the other checks.
    EXPECT_NEAR(velocityOfWavelength(velocityToWavelength(-750.0, 6562.8), 6562.8), -750.0, 1e-6);
    // A zero, negative or infinite reference gives a width of 0 instead of an infinite or NaN
    // result.
    for (const double badReference : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(velocityWidthOfWavelengthWidth(50.0, badReference), 0.0) << badReference;
    }
}

// A zoomed mode keeps its fullVelocityDomainKmS and differs under ==, yet shares the setup. The
// setup is the same only when the reference and the full domain match, and two wavelength modes
// never share a velocity setup.
TEST(VelocityNavigation, AZoomedModeKeepsItsSetupAndIsAnotherViewOfIt) {
    const PlotXAxisMode created = PlotXAxisMode::velocity(6562.8, Interval{-1500.0, 1500.0});
    const PlotXAxisMode zoomed = created.showingVelocityDomain(Interval{-200.0, 900.0});
    EXPECT_EQ(zoomed.fullVelocityDomainKmS, (Interval{-1500.0, 1500.0}));
    EXPECT_FALSE(zoomed == created);
    EXPECT_TRUE(zoomed.hasSameVelocitySetup(created));
    EXPECT_FALSE(PlotXAxisMode::velocity(6562.8, Interval{-200.0, 900.0}).hasSameVelocitySetup(zoomed))
        << "a plot set up over the zoomed domain is another setup";
    EXPECT_FALSE(PlotXAxisMode::velocity(4861.3, Interval{-1500.0, 1500.0}).hasSameVelocitySetup(created));
    EXPECT_FALSE(PlotXAxisMode::wavelength().hasSameVelocitySetup(PlotXAxisMode::wavelength()));
}

} // namespace
