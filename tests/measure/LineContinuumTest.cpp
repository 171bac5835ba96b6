// The three continuum modes, seen through measureLine on a straight continuum with a line on it.

#include "measure/LineMeasurement.h"

#include "LineSpectra.h"

#include <gtest/gtest.h>

#include <string>

using namespace halvane;
using namespace halvane::line_spectra;

namespace {

// C(x) = 3 + 0.1·(x − 5000) under a V from 4996 to 5004, sampled every 0.5 Å from 4970 to 5030.
double straightContinuum(double x) {
    return 3.0 + 0.1 * (x - 5000.0);
}

std::vector<DataPoint> lineOnSlope() {
    const auto shape = vLine(4996.0, 5000.0, 5004.0, 0.4);
    return sampled(grid(4970.0, 5030.0, 0.5), [&](double x) { return straightContinuum(x) * shape(x); });
}

struct ContinuumCase {
    std::string name;
    ContinuumMode mode;
    std::vector<Interval> windows;
    double offset; ///< expected C at the range's middle, 5000
    double slope;  ///< expected dC/dx
};

class ContinuumModeTest : public ::testing::TestWithParam<ContinuumCase> {};

// Range [4993.3, 5006.7], middle 5000. `ends` goes through the data at a and b, which lie on the
// straight continuum, so it is that line; two sideband windows give it back by least squares; one
// window gives a constant, the mean of its samples, i.e. C at the window's mean wavelength (4982.5
// for 4975..4990, 5022.5 for 5015..5030); two windows with only two samples between them (one each)
// are too few for a slope and give their mean; `normalised` is 1 whatever the data. Only a window's
// part outside the range counts: 4985..4995 reaches into the range, and only its samples 4985..4993
// (mean 4989) make the constant.
TEST_P(ContinuumModeTest, FindsTheExpectedLine) {
    const ContinuumCase& row = GetParam();
    LineMeasurementSettings settings;
    settings.range = {4993.3, 5006.7};
    settings.continuumMode = row.mode;
    settings.sidebandWindows = row.windows;
    const auto result = measureLine(lineOnSlope(), settings);
    ASSERT_TRUE(result.hasValue()) << result.error().message.toStdString();
    // Rounding only: every case is exact arithmetic on a straight line.
    EXPECT_NEAR(result->continuum.c0, row.offset, 1e-10);
    EXPECT_NEAR(result->continuum.c1, row.slope, 1e-12);
    EXPECT_DOUBLE_EQ(result->continuum.pivot, 5000.0);
    if (row.mode == ContinuumMode::sidebands) {
        EXPECT_EQ(result->noiseSource, NoiseSource::sidebands);
        // A line or a constant fitted through samples with no scatter about it.
        if (row.slope != 0.0) {
            EXPECT_NEAR(result->noiseSigma, 0.0, 1e-12);
        }
    } else {
        EXPECT_EQ(result->noiseSource, NoiseSource::derSnr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ContinuumModeTest,
    ::testing::Values(
        ContinuumCase{"ends", ContinuumMode::ends, {}, 3.0, 0.1},
        ContinuumCase{"twoWindows", ContinuumMode::sidebands, {{4975.0, 4990.0}, {5010.0, 5030.0}}, 3.0, 0.1},
        ContinuumCase{
            "leftWindow", ContinuumMode::sidebands, {{4975.0, 4990.0}}, straightContinuum(4982.5), 0.0},
        ContinuumCase{
            "rightWindow", ContinuumMode::sidebands, {{5015.0, 5030.0}}, straightContinuum(5022.5), 0.0},
        ContinuumCase{"windowReachingIntoTheRange",
                      ContinuumMode::sidebands,
                      {{4985.0, 4995.0}},
                      straightContinuum(4989.0),
                      0.0},
        ContinuumCase{
            "twoLoneSamples", ContinuumMode::sidebands, {{4979.9, 4980.1}, {5019.9, 5020.1}}, 3.0, 0.0},
        ContinuumCase{"normalised", ContinuumMode::normalised, {}, 1.0, 0.0}),
    [](const ::testing::TestParamInfo<ContinuumCase>& info) { return info.param.name; });

} // namespace
