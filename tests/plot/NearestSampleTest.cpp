/*
 * Tests nearestSampleIndex on DataPoint samples, and nearestPointIndex on PlotPoints copied from
 * the same samples, and requires the two to agree. The rules the cases pin down are these. The
 * target must lie within the first and last wavelength, both ends included. The nearest wavelength
 * wins, and the lower one wins a tie. Within a run of equal wavelengths the first finite intensity
 * is returned. When the nearest wavelength has no finite intensity the answer is none, with no
 * fallback to a farther sample. A second test compares against a brute-force scan on random
 * spectra.
 */
#include "plot/NearestSample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace halvane;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The samples of each case are in ascending wavelength, which both the search and nearestByScan
// take for granted.
struct NearestCase {
    std::string name;
    std::vector<DataPoint> samples;
    double wavelength;
    std::optional<std::size_t> expected;
};

// Four evenly spaced samples at 10, 20, 30, 40 Å.
const std::vector<DataPoint> even{{10.0, 1.0}, {20.0, 2.0}, {30.0, 3.0}, {40.0, 4.0}};

TEST(NearestSampleTest, FindsTheNearestSampleOrNone) {
    const std::vector<NearestCase> cases{
        {"exactly on a sample", even, 30.0, 2},
        {"nearer the upper neighbour", even, 26.0, 2},
        {"nearer the lower neighbour", even, 24.0, 1},
        {"halfway takes the lower one", even, 25.0, 1},
        {"first sample, edge included", even, 10.0, 0},
        {"last sample, edge included", even, 40.0, 3},
        {"just below the range", even, 9.999, std::nullopt},
        {"just above the range", even, 40.001, std::nullopt},
        {"far outside", even, -infinity, std::nullopt},
        {"not a number", even, nan, std::nullopt},
        {"no samples", {}, 10.0, std::nullopt},
        {"single sample, on it", {{5.0, 7.0}}, 5.0, 0},
        {"single sample, beside it", {{5.0, 7.0}}, 5.1, std::nullopt},
        {"gap: nearest sample has no value", {{10.0, 1.0}, {20.0, nan}, {30.0, 3.0}}, 21.0, std::nullopt},
        {"gap: a valued sample nearer than the gap", {{10.0, 1.0}, {20.0, nan}, {30.0, 3.0}}, 26.0, 2},
        {"infinite intensity counts as a gap", {{10.0, 1.0}, {20.0, infinity}}, 19.0, std::nullopt},
        {"tie in x: the first of the run", {{10.0, 1.0}, {20.0, 2.0}, {20.0, 5.0}, {30.0, 3.0}}, 19.0, 1},
        {"tie in x reached from above", {{10.0, 1.0}, {20.0, 2.0}, {20.0, 5.0}, {30.0, 3.0}}, 22.0, 1},
        {"tie in x: a gap first, then a value",
         {{10.0, 1.0}, {20.0, nan}, {20.0, 5.0}, {30.0, 3.0}},
         21.0,
         2},
        {"tie in x: all of the run are gaps",
         {{10.0, 1.0}, {20.0, nan}, {20.0, nan}, {30.0, 3.0}},
         20.0,
         std::nullopt},
        {"all samples at one wavelength", {{5.0, 1.0}, {5.0, 2.0}, {5.0, 3.0}}, 5.0, 0},
        {"uneven spacing", {{1.0, 1.0}, {1.5, 1.0}, {9.0, 1.0}, {9.1, 1.0}}, 5.0, 1},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nearestSampleIndex(c.samples, c.wavelength), c.expected);
        // Each sample becomes a point with the wavelength as x and the intensity as y, NaN and
        // infinity included, so the gap rules are tested on drawn points too.
        std::vector<PlotPoint> points;
        for (const DataPoint& sample : c.samples) {
            points.push_back({sample.wavelength, sample.intensity});
        }
        EXPECT_EQ(nearestPointIndex(points, c.wavelength), c.expected) << "drawn points follow the same rule";
    }
}

// The plain rule, by looking at every sample: the smallest distance, the lower wavelength on a tie,
// the first valued sample at that wavelength.
std::optional<std::size_t> nearestByScan(const std::vector<DataPoint>& samples, double wavelength) {
    // front and back are the extremes only because the samples are ascending.
    if (samples.empty() || wavelength < samples.front().wavelength ||
        wavelength > samples.back().wavelength) {
        return std::nullopt;
    }
    // Holds the wavelength of the nearest sample found so far, not its index, so that a run of
    // equal wavelengths is settled in the second pass.
    std::optional<double> best;
    for (const DataPoint& sample : samples) {
        const double distance = std::abs(sample.wavelength - wavelength);
        const double bestDistance = best ? std::abs(*best - wavelength) : infinity;
        // At an equal distance the lower wavelength is kept, which makes the halfway target 25
        // pick 20.
        if (distance < bestDistance || (distance == bestDistance && sample.wavelength < *best)) {
            best = sample.wavelength;
        }
    }
    // The first sample at the chosen wavelength with a finite intensity, or none if every sample
    // in that run is a gap.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].wavelength == *best && std::isfinite(samples[i].intensity)) {
            return i;
        }
    }
    return std::nullopt;
}

// Each of the 40 seeds gives 1..60 samples rising from 1000 Å in steps of 0, 0.25, 0.5 or 0.75 Å.
// About 15 % of the intensities are NaN. The targets run from 1 Å outside each end in steps of
// 1/16 Å. These are exact binary fractions, so midpoints such as 0.125 between samples 0.25 apart
// are hit exactly and test the tie rule.
TEST(NearestSampleTest, AgreesWithAScanOverEverySampleOnRandomSpectra) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> step(0, 3); // 0 repeats a wavelength
        std::uniform_int_distribution<int> percent(0, 99);
        std::vector<DataPoint> samples;
        double wavelength = 1000.0;
        const int count = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            wavelength += 0.25 * step(random);
            // Only the chosen branch is evaluated, so the second percent draw is taken only for a
            // valued sample.
            samples.push_back({wavelength, percent(random) < 15 ? nan : 0.01 * percent(random)});
        }
        const double lo = samples.front().wavelength - 1.0;
        const double hi = samples.back().wavelength + 1.0;
        for (double target = lo; target <= hi; target += 0.0625) {
            ASSERT_EQ(nearestSampleIndex(samples, target), nearestByScan(samples, target)) << "at " << target;
        }
    }
}

} // namespace
