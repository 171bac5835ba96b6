// measureLine on values near the largest double, where sums, squares and products overflow on the
// way: the measurement is refused with its own text, or every value it reports is finite.

#include "measure/LineMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace halvane;

namespace {

constexpr double largest = std::numeric_limits<double>::max();
const QString tooLarge = QStringLiteral("The samples' values are too large to measure.");

void expectFinite(const std::optional<double>& value, const char* name) {
    if (value) {
        EXPECT_TRUE(std::isfinite(*value)) << name << " = " << *value;
    }
}

void expectOnlyFiniteValues(const LineMeasurement& m) {
    for (double value :
         {m.flux, m.extreme, m.extremeWavelength, m.noiseSigma, m.continuum.c0, m.continuum.c1}) {
        EXPECT_TRUE(std::isfinite(value)) << value;
    }
    expectFinite(m.fluxError, "fluxError");
    expectFinite(m.equivalentWidth, "equivalentWidth");
    expectFinite(m.equivalentWidthError, "equivalentWidthError");
    expectFinite(m.centroid, "centroid");
    expectFinite(m.centroidError, "centroidError");
    expectFinite(m.momentFWHM, "momentFWHM");
    expectFinite(m.fwhm, "fwhm");
    expectFinite(m.continuumAtCentroid, "continuumAtCentroid");
    if (m.gaussian) {
        for (double value : {m.gaussian->centre, m.gaussian->sigma, m.gaussian->amplitude, m.gaussian->flux,
                             m.gaussian->fluxError, m.gaussian->amplitudeError}) {
            EXPECT_TRUE(std::isfinite(value)) << value;
        }
        expectFinite(m.gaussian->equivalentWidth, "gaussian.equivalentWidth");
    }
}

struct OverflowCase {
    std::string name;
    std::vector<DataPoint> samples;
    LineMeasurementSettings settings;
    bool refused; ///< the flux itself overflows, so nothing can be reported
};

class OverflowTest : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(OverflowTest, RefusesOrReportsOnlyFiniteValues) {
    const OverflowCase& row = GetParam();
    const auto result = measureLine(row.samples, row.settings);
    if (row.refused) {
        ASSERT_FALSE(result.hasValue());
        EXPECT_EQ(result.error().message.toStdString(), tooLarge.toStdString());
    } else {
        ASSERT_TRUE(result.hasValue()) << result.error().message.toStdString();
        expectOnlyFiniteValues(*result);
    }
}

LineMeasurementSettings endsOver(Interval range) {
    LineMeasurementSettings settings;
    settings.range = range;
    return settings;
}

LineMeasurementSettings normalisedOver(Interval range) {
    LineMeasurementSettings settings = endsOver(range);
    settings.continuumMode = ContinuumMode::normalised;
    return settings;
}

LineMeasurementSettings sidebandsOver(Interval range, std::vector<Interval> windows) {
    LineMeasurementSettings settings = endsOver(range);
    settings.continuumMode = ContinuumMode::sidebands;
    settings.sidebandWindows = std::move(windows);
    return settings;
}

// A flat line at 1 from 100 to 150 in steps of 1, with the given samples replaced.
std::vector<DataPoint> flatWith(std::vector<DataPoint> replaced) {
    std::vector<DataPoint> samples;
    for (int x = 100; x <= 150; ++x) {
        samples.push_back({double(x), 1.0});
    }
    for (const DataPoint& point : replaced) {
        samples[static_cast<std::size_t>(point.wavelength) - 100].intensity = point.intensity;
    }
    return samples;
}

// The shapes the fuzz program found overflowing: a line of 1.7e308 over 5 Å, whose integral exceeds
// the largest double; a range up to the largest double; a sideband sample of
// the largest double; one of 1.74e179, whose square would overflow the sideband scatter. Only the
// first cannot be reported: the others stay finite because intensities are measured scaled down.
INSTANTIATE_TEST_SUITE_P(
    Overflows, OverflowTest,
    ::testing::Values(
        OverflowCase{"integralBeyondTheLargestDouble",
                     flatWith({{119.0, 1.7e308}, {120.0, 1.7e308}, {121.0, 1.7e308}, {122.0, 1.7e308}}),
                     normalisedOver({118.0, 123.0}), true},
        OverflowCase{"rangeUpToTheLargestDouble",
                     {{-400.0, 1.0}, {0.0, 2.0}, {1.0, 3.0}, {largest, largest}},
                     endsOver({-384.0, largest}),
                     false},
        OverflowCase{"largestDoubleInASideband", flatWith({{105.0, largest}}),
                     sidebandsOver({120.0, 130.0}, {{102.0, 110.0}, {133.0, 143.0}}), false},
        OverflowCase{"sidebandScatterOverflows", flatWith({{105.0, 1.74e179}}),
                     sidebandsOver({120.0, 130.0}, {{100.0, 112.0}}), false},
        OverflowCase{"hugeButRepresentableLine", flatWith({{124.0, 1e300}, {125.0, 2e300}, {126.0, 1e300}}),
                     endsOver({115.0, 135.0}), false}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return info.param.name; });

} // namespace
