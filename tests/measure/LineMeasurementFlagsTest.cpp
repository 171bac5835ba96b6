// The warnings a measurement carries, and the values each one leaves undefined.

#include "measure/LineMeasurement.h"

#include "LineSpectra.h"

#include <gtest/gtest.h>

#include <string>

using namespace halvane;
using namespace halvane::line_spectra;

namespace {

struct FlagCase {
    std::string name;
    std::function<double(double)> shape;
    Interval range;
    ContinuumMode mode;
    std::vector<Interval> windows;
    QStringList flags; ///< the names expected, in their fixed order
};

class MeasurementFlagTest : public ::testing::TestWithParam<FlagCase> {};

// Samples every 0.25 Å from 4960 to 5040.
TEST_P(MeasurementFlagTest, SetsExactlyTheExpectedFlags) {
    const FlagCase& row = GetParam();
    LineMeasurementSettings settings;
    settings.range = row.range;
    settings.continuumMode = row.mode;
    settings.sidebandWindows = row.windows;
    const auto result = measureLine(sampled(grid(4960.0, 5040.0, 0.25), row.shape), settings);
    ASSERT_TRUE(result.hasValue()) << result.error().message.toStdString();
    const LineMeasurement& line = *result;
    EXPECT_EQ(measurementFlagNames(line.flags).join(u',').toStdString(), row.flags.join(u',').toStdString());
    // Each flag leaves its value undefined, and only then.
    EXPECT_EQ(line.equivalentWidth.has_value(), !line.flags.has(MeasurementFlag::continuum));
    EXPECT_EQ(line.equivalentWidthError.has_value(), !line.flags.has(MeasurementFlag::continuum));
    EXPECT_EQ(line.fwhm.has_value(), !line.flags.has(MeasurementFlag::unresolved));
    EXPECT_EQ(line.gaussian.has_value(), !line.flags.has(MeasurementFlag::fit));
    // The flux is defined whatever the flags say.
    EXPECT_TRUE(std::isfinite(line.flux));
    EXPECT_TRUE(line.fluxError.has_value());
}

auto gaussianAbove(double level) {
    return [level](double x) { return level + 0.5 * std::exp(-0.5 * (x - 5000.0) * (x - 5000.0) / 4.0); };
}

INSTANTIATE_TEST_SUITE_P(
    Flags, MeasurementFlagTest,
    ::testing::Values(
        FlagCase{"none", gaussianLine(5000.0, 2.0, 0.5), {4985.0, 5015.0}, ContinuumMode::ends, {}, {}},
        // Emission on a continuum of −0.2: F is fine, W = ∫(1 − f/C) is not.
        FlagCase{"negativeContinuum",
                 gaussianAbove(-0.2),
                 {4985.0, 5015.0},
                 ContinuumMode::ends,
                 {},
                 {QStringLiteral("continuum")}},
        // A triangle in emission on exactly zero.
        FlagCase{"zeroContinuum",
                 [](double x) { return vLine(4995.0, 5000.0, 5005.0, -0.5)(x) - 1.0; },
                 {4985.0, 5015.0},
                 ContinuumMode::ends,
                 {},
                 {QStringLiteral("continuum")}},
        // Emission on a sideband line from −1 at 4970 to +1 at 5030, which crosses zero inside the range.
        FlagCase{"continuumCrossingZero",
                 [](double x) { return (x - 5000.0) / 30.0 + gaussianAbove(0.0)(x); },
                 {4990.0, 5010.0},
                 ContinuumMode::sidebands,
                 {{4965.0, 4980.0}, {5020.0, 5035.0}},
                 {QStringLiteral("continuum")}},
        // The range stops just short of the line's centre: its right side never falls to half the
        // depth, and the fit finds the true centre, 5000, outside the range and is refused.
        FlagCase{"cutBeforeTheCentre",
                 gaussianLine(5000.0, 2.0, 0.5),
                 {4985.0, 4999.9},
                 ContinuumMode::normalised,
                 {},
                 {QStringLiteral("unresolved"), QStringLiteral("fit")}},
        // ±1.1 Å around the centre: neither side reaches half the depth (at ±2.35 Å), yet the exact
        // Gaussian fits, with s = 2 < b − a.
        FlagCase{"cutOnBothSides",
                 gaussianLine(5000.0, 2.0, 0.5),
                 {4998.9, 5001.1},
                 ContinuumMode::normalised,
                 {},
                 {QStringLiteral("unresolved")}},
        FlagCase{"cutAndNegative",
                 gaussianAbove(-1.0),
                 {4990.0, 4999.9},
                 ContinuumMode::sidebands,
                 {{4970.0, 4985.0}},
                 {QStringLiteral("continuum"), QStringLiteral("unresolved"), QStringLiteral("fit")}}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

} // namespace
