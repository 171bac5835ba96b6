// measureLine on awkward input: sample order, masked and missing samples, and ranges it must refuse.

#include "measure/LineMeasurement.h"

#include "LineSpectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace halvane;
using namespace halvane::line_spectra;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// A noisy V on an even grid from 4980 to 5020 (step 0.5), corners at 4994, 4997, 5003.
std::vector<DataPoint> noisyTriangle() {
    // The fixed seed (3) and σ = 0.01 give every test the same noisy V, so results from different
    // calls can be compared exactly.
    std::vector<DataPoint> points = sampled(grid(4980.0, 5020.0, 0.5), vLine(4994.0, 4997.0, 5003.0, 0.7));
    std::mt19937_64 random(3);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (DataPoint& point : points) {
        point.intensity += noise(random);
    }
    return points;
}

// Both range ends, 4990.2 and 5007.7, fall between samples on the 0.5 grid. The sideband windows
// touch the range at those ends, one on each side. With restWavelength set, the redshift values
// are filled in for every mode.
LineMeasurementSettings settingsFor(ContinuumMode mode) {
    LineMeasurementSettings settings;
    settings.range = {4990.2, 5007.7};
    settings.continuumMode = mode;
    if (mode == ContinuumMode::sidebands) {
        settings.sidebandWindows = {{4982.0, 4990.2}, {5007.7, 5016.0}};
    }
    settings.restWavelength = 4996.0;
    return settings;
}

struct OrderCase {
    std::string name;
    std::function<std::vector<DataPoint>(std::vector<DataPoint>)> reorder;
};

class SampleOrderTest : public ::testing::TestWithParam<OrderCase> {};

// The result must not depend on the order of the samples, nor on samples without a finite
// wavelength, which are dropped. A duplicated wavelength with two intensities checks that ties sort
// the same way from any order.
TEST_P(SampleOrderTest, GivesTheSameMeasurementAsAscendingInput) {
    std::vector<DataPoint> ascending = noisyTriangle();
    // Index 40 is 5000.0 (4980 + 40·0.5). The copy goes in before the original, so the input stays
    // ascending but holds two intensities at one wavelength.
    ascending.insert(ascending.begin() + 40, {ascending[40].wavelength, 0.93});
    for (const ContinuumMode mode :
         {ContinuumMode::ends, ContinuumMode::sidebands, ContinuumMode::normalised}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto reference = measureLine(ascending, settingsFor(mode));
        const auto reordered = measureLine(GetParam().reorder(ascending), settingsFor(mode));
        ASSERT_TRUE(reference.hasValue());
        ASSERT_TRUE(reordered.hasValue());
        // The whole measurement must match; the separate flux check prints both numbers when the
        // equality fails.
        EXPECT_TRUE(reference.value() == reordered.value());
        EXPECT_DOUBLE_EQ(reordered->flux, reference->flux);
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, SampleOrderTest,
                         ::testing::Values(OrderCase{"descending",
                                                     [](std::vector<DataPoint> points) {
                                                         std::reverse(points.begin(), points.end());
                                                         return points;
                                                     }},
                                           OrderCase{"shuffled",
                                                     [](std::vector<DataPoint> points) {
                                                         // A fixed shuffle seed keeps the permutation the
                                                         // same on every run.
                                                         std::shuffle(points.begin(), points.end(),
                                                                      std::mt19937_64(9));
                                                         return points;
                                                     }},
                                           OrderCase{"nonFiniteWavelengths",
                                                     [](std::vector<DataPoint> points) {
                                                         // NaN and +∞ are inserted before reversing and −∞ is
                                                         // appended, so non-finite wavelengths land at
                                                         // scattered places and at the front.
                                                         points.insert(points.begin() + 30, {nan, 0.2});
                                                         points.insert(points.begin() + 50, {infinity, 5.0});
                                                         points.push_back({-infinity, -3.0});
                                                         std::reverse(points.begin(), points.end());
                                                         return points;
                                                     }}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// Emission is absorption mirrored about the continuum: every signed result flips, every position,
// width and uncertainty stays. On the noisy V the `ends` continuum is not exactly 1, so W mirrors only
// to first order in C − 1 there and is compared on the exact V alone.
TEST(LineMeasurement, EmissionMirrorsAbsorption) {
    const std::vector<DataPoint> exact =
        sampled(grid(4980.0, 5020.0, 0.5), vLine(4994.0, 4997.0, 5003.0, 0.7));
    for (const bool noisy : {false, true}) {
        const std::vector<DataPoint> absorption = noisy ? noisyTriangle() : exact;
        std::vector<DataPoint> emission = absorption;
        for (DataPoint& point : emission) {
            point.intensity = 2.0 - point.intensity;
        }
        for (const ContinuumMode mode :
             {ContinuumMode::ends, ContinuumMode::sidebands, ContinuumMode::normalised}) {
            SCOPED_TRACE(::testing::Message() << "noisy " << noisy << ", mode " << static_cast<int>(mode));
            const LineMeasurement down = measureLine(absorption, settingsFor(mode)).value();
            const LineMeasurement up = measureLine(emission, settingsFor(mode)).value();
            EXPECT_LT(down.flux, 0.0);
            EXPECT_NEAR(up.flux, -down.flux, 1e-12);
            ASSERT_TRUE(down.equivalentWidth && up.equivalentWidth);
            EXPECT_GT(*down.equivalentWidth, 0.0);
            EXPECT_LT(*up.equivalentWidth, 0.0);
            // W is compared only where the continuum is exactly 1: on the exact V in any mode, or
            // in normalised mode.
            if (!noisy || mode == ContinuumMode::normalised) {
                EXPECT_NEAR(*up.equivalentWidth, -*down.equivalentWidth, 1e-12);
            }
            EXPECT_NEAR(*up.centroid, *down.centroid, 1e-9);
            EXPECT_NEAR(*up.fwhm, *down.fwhm, 1e-9);
            EXPECT_NEAR(*up.momentSigma, *down.momentSigma, 1e-9);
            EXPECT_NEAR(up.extreme, -down.extreme, 1e-12);
            // Compared exactly, as both runs must choose the same sample.
            EXPECT_EQ(up.extremeWavelength, down.extremeWavelength);
            EXPECT_NEAR(up.noiseSigma, down.noiseSigma, 1e-12);
            EXPECT_NEAR(*up.fluxError, *down.fluxError, 1e-12);
            EXPECT_NEAR(*up.centroidError, *down.centroidError, 1e-9);
        }
    }
}

struct MaskCase {
    std::string name;
    std::vector<int> masked;  ///< indices set to NaN
    std::vector<int> removed; ///< indices taken out
    bool gap;
};

class MaskedSamplesTest : public ::testing::TestWithParam<MaskCase> {};

// On an exact V (even grid, step 0.5, corners on samples 28, 34 and 46, range over samples 21 to 55), a
// sample masked inside a straight piece is bridged by the same straight line, so nothing measured may
// move; bridges wider than 3 spacings (here 3 or more samples masked or missing in a row) set `gap`.
TEST_P(MaskedSamplesTest, AreBridgedAndFlaggedWhenWide) {
    const MaskCase& row = GetParam();
    const std::vector<DataPoint> whole =
        sampled(grid(4980.0, 5020.0, 0.5), vLine(4994.0, 4997.0, 5003.0, 0.7));
    std::vector<DataPoint> holed = whole;
    // Masking comes first and keeps positions, so both index lists refer to the unholed data.
    for (int index : row.masked) {
        holed[index].intensity = nan;
    }
    // Erasing from the back keeps earlier indices valid; this needs `removed` in ascending order.
    // E.g. {36, 37, 38} erases 38, then 37, then 36.
    for (auto it = row.removed.rbegin(); it != row.removed.rend(); ++it) {
        holed.erase(holed.begin() + *it);
    }
    const LineMeasurementSettings settings = settingsFor(ContinuumMode::ends);
    const LineMeasurement reference = measureLine(whole, settings).value();
    const LineMeasurement line = measureLine(holed, settings).value();
    EXPECT_NEAR(line.flux, reference.flux, 1e-12);
    EXPECT_NEAR(*line.equivalentWidth, *reference.equivalentWidth, 1e-12);
    EXPECT_NEAR(*line.centroid, *reference.centroid, 1e-10);
    EXPECT_NEAR(*line.momentSigma, *reference.momentSigma, 1e-9);
    EXPECT_NEAR(*line.fwhm, *reference.fwhm, 1e-10);
    // Only samples inside the range count. Index 21 is 4990.5, the first inside 4990.2 to 5007.7,
    // and index 20 (4990.0) is outside. So atTheRangeStart counts 3 masked, yet its 4 masked
    // samples in a row still set `gap`.
    auto countInRange = [&](const std::vector<int>& indices) {
        return static_cast<int>(std::count_if(indices.begin(), indices.end(), [&](int index) {
            return settings.range.contains(whole[index].wavelength);
        }));
    };
    // Masked samples are those with NaN intensity; removed samples are not counted as masked but
    // still lower the valid count.
    EXPECT_EQ(line.maskedSamples, countInRange(row.masked));
    EXPECT_EQ(line.validSamples,
              reference.validSamples - countInRange(row.masked) - countInRange(row.removed));
    EXPECT_EQ(line.flags.has(MeasurementFlag::gap), row.gap);
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskedSamplesTest,
                         ::testing::Values(MaskCase{"scattered", {23, 30, 31, 40, 50}, {}, false},
                                           MaskCase{"twoInARow", {36, 37}, {}, false},
                                           MaskCase{"threeInARow", {36, 37, 38}, {}, true},
                                           MaskCase{"threeMissing", {}, {36, 37, 38}, true},
                                           MaskCase{"atTheRangeStart", {20, 21, 22, 23}, {}, true},
                                           MaskCase{"maskedAndMissing", {36, 37}, {38, 39}, true}),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

struct RefusalCase {
    std::string name;
    Interval range;
    ContinuumMode mode;
    std::vector<Interval> windows;
    std::vector<int> masked;
    QString message;
};

class RefusedRangeTest : public ::testing::TestWithParam<RefusalCase> {};

// The data run from 4980 to 5020 in steps of 0.5.
TEST_P(RefusedRangeTest, SaysWhy) {
    const RefusalCase& row = GetParam();
    std::vector<DataPoint> points = noisyTriangle();
    // On this grid, index k lies at 4980 + 0.5k. Index 80 is the last sample (5020), indices 30 to
    // 32 are 4995 to 4996, and 10 to 12 are 4985 to 4986.
    for (int index : row.masked) {
        points[index].intensity = nan;
    }
    LineMeasurementSettings settings;
    settings.range = row.range;
    settings.continuumMode = row.mode;
    settings.sidebandWindows = row.windows;
    const auto result = measureLine(points, settings);
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().message.toStdString(), row.message.toStdString());
}

const QString empty = QStringLiteral("The line range is empty.");
const QString beyond = QStringLiteral("The line range reaches beyond the data.");
const QString fewer = QStringLiteral("The line range holds fewer than 3 valid samples.");
const QString noWindow = QStringLiteral("Set a continuum window outside the line range.");
const QString emptyWindows = QStringLiteral("The continuum windows hold no valid samples.");

// Worked cases follow. belowTheData starts 0.1 below the first sample. beyondTheValidSamples masks
// 5020, so the data's valid extent ends at 5019.5. twoSamples holds 4995.5 and 4996.0, and
// betweenSamples holds none. mostlyMasked holds 4995 to 4997 (five samples), three of them masked,
// which leaves 2. windowInsideTheRange is expected to give emptyWindows, not noWindow.
// windowMasked covers exactly the three masked samples.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedRangeTest,
    ::testing::Values(
        RefusalCase{"reversed", {4999.0, 4995.0}, ContinuumMode::ends, {}, {}, empty},
        RefusalCase{"zeroWidth", {4995.0, 4995.0}, ContinuumMode::ends, {}, {}, empty},
        RefusalCase{"notANumber", {nan, 4995.0}, ContinuumMode::ends, {}, {}, empty},
        RefusalCase{"infinite", {4990.0, infinity}, ContinuumMode::ends, {}, {}, empty},
        RefusalCase{"belowTheData", {4979.9, 4995.0}, ContinuumMode::ends, {}, {}, beyond},
        RefusalCase{"aboveTheData", {5010.0, 5020.1}, ContinuumMode::ends, {}, {}, beyond},
        RefusalCase{"beyondTheValidSamples", {5010.0, 5020.0}, ContinuumMode::ends, {}, {80}, beyond},
        RefusalCase{"twoSamples", {4995.1, 4996.2}, ContinuumMode::ends, {}, {}, fewer},
        RefusalCase{"betweenSamples", {4995.1, 4995.3}, ContinuumMode::ends, {}, {}, fewer},
        RefusalCase{"mostlyMasked", {4994.9, 4997.1}, ContinuumMode::ends, {}, {30, 31, 32}, fewer},
        RefusalCase{"noWindow", {4990.0, 5005.0}, ContinuumMode::sidebands, {}, {}, noWindow},
        RefusalCase{"windowInsideTheRange",
                    {4990.0, 5005.0},
                    ContinuumMode::sidebands,
                    {{4992.0, 4998.0}},
                    {},
                    emptyWindows},
        RefusalCase{"windowBetweenSamples",
                    {4990.0, 5005.0},
                    ContinuumMode::sidebands,
                    {{4985.1, 4985.4}},
                    {},
                    emptyWindows},
        RefusalCase{"windowMasked",
                    {4990.0, 5005.0},
                    ContinuumMode::sidebands,
                    {{4984.9, 4986.1}},
                    {10, 11, 12},
                    emptyWindows}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// With no samples the expected message is `beyond`, not `fewer`: any range lies beyond empty data.
TEST(LineMeasurement, RefusesEverythingOnNoSamples) {
    LineMeasurementSettings settings;
    settings.range = {4990.0, 5000.0};
    const auto result = measureLine({}, settings);
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().message.toStdString(), beyond.toStdString());
}

} // namespace
