// Input already in measurement order skips the sort and finds its slices by binary search; the samples
// it picks must be exactly those a shuffled or descending copy of the same input sorts to.

#include "measure/LineSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace halvane;

namespace {

// Non-finite values play two parts below: as intensities they mark a sample as masked, and as
// wavelengths they break the order.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct OrderCase {
    const char* name;
    std::vector<DataPoint> samples;
    bool ordered;
};

// Going by these rows, input counts as already ordered when its wavelengths are finite and never
// fall. At a tied wavelength the finite intensities must ascend, and masked ones must come after
// them, in either order among themselves. Empty input and a single sample count as ordered.
TEST(LineSamplesOrder, KnowsWhichInputNeedsNoSort) {
    const std::vector<OrderCase> cases = {
        {"empty", {}, true},
        {"one sample", {{1.0, 2.0}}, true},
        {"ascending", {{1.0, 5.0}, {2.0, 1.0}, {3.0, 4.0}}, true},
        {"descending", {{3.0, 4.0}, {2.0, 1.0}, {1.0, 5.0}}, false},
        {"tie ascending in intensity", {{1.0, 1.0}, {1.0, 2.0}, {2.0, 0.0}}, true},
        {"tie descending in intensity", {{1.0, 2.0}, {1.0, 1.0}, {2.0, 0.0}}, false},
        {"tie with the masked sample last", {{1.0, 3.0}, {1.0, nan}, {2.0, 0.0}}, true},
        {"tie with the masked sample first", {{1.0, nan}, {1.0, 3.0}, {2.0, 0.0}}, false},
        {"tie of two masked samples", {{1.0, infinity}, {1.0, nan}, {2.0, 0.0}}, true},
        {"equal samples", {{1.0, 3.0}, {1.0, 3.0}}, true},
        {"not a number for a wavelength", {{1.0, 3.0}, {nan, 3.0}, {2.0, 0.0}}, false},
        {"infinite wavelength at the end", {{1.0, 3.0}, {2.0, 0.0}, {infinity, 1.0}}, false},
        {"infinite wavelength at the start", {{-infinity, 1.0}, {1.0, 3.0}}, false},
        {"one step back at the end", {{1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}, {2.5, 0.0}}, false},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(inMeasurementOrder(c.samples), c.ordered) << c.name;
    }
}

// The order the measurement sorts to, written out independently: ascending wavelength, ties by
// ascending intensity with masked samples last.
bool sortsBefore(const DataPoint& left, const DataPoint& right) {
    if (left.wavelength != right.wavelength) {
        return left.wavelength < right.wavelength;
    }
    // A masked (non-finite) intensity sorts after every valid one at the same wavelength.
    const bool leftValid = std::isfinite(left.intensity);
    const bool rightValid = std::isfinite(right.intensity);
    if (leftValid != rightValid) {
        return leftValid;
    }
    // Two masked samples compare equal either way, so std::sort may leave them in any order, just
    // as the "tie of two masked samples" row accepts infinity before nan.
    return leftValid && left.intensity < right.intensity;
}

// Every field of the selection must agree; when both inputs are refused, only the error text has
// to match.
void expectSameSelection(const Result<LineSamples, MeasurementError>& expected,
                         const Result<LineSamples, MeasurementError>& actual) {
    ASSERT_EQ(expected.hasValue(), actual.hasValue());
    if (!expected) {
        EXPECT_EQ(expected.error().message, actual.error().message);
        return;
    }
    EXPECT_EQ(expected->wavelengths, actual->wavelengths);
    EXPECT_EQ(expected->intensities, actual->intensities);
    EXPECT_EQ(expected->rangeFirst, actual->rangeFirst);
    EXPECT_EQ(expected->rangeLast, actual->rangeLast);
    EXPECT_EQ(expected->sidebandSamples, actual->sidebandSamples);
    EXPECT_EQ(expected->windowsWithSamples, actual->windowsWithSamples);
    EXPECT_EQ(expected->validInRange, actual->validInRange);
    EXPECT_EQ(expected->maskedInRange, actual->maskedInRange);
    EXPECT_EQ(expected->medianSpacing, actual->medianSpacing);
    EXPECT_EQ(expected->gap, actual->gap);
}

/// A random series in measurement order: a grid with ties, masked samples and runs, gaps, lonely
/// samples far from the rest, and settings whose bounds often fall exactly on samples.
struct RandomCase {
    std::vector<DataPoint> ascending;
    LineMeasurementSettings settings;
};

// The sample count is 1 to 120 and the first wavelength a whole number from 0 to 20. Intensities
// lie on a quarter grid from −3 to 7, and masked runs switch on or off with a chance of 0.1 at
// each sample.
RandomCase randomCase(std::mt19937_64& random, int trial) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto chance = [&](double p) { return unit(random) < p; };
    RandomCase made;
    const int count = 1 + static_cast<int>(unit(random) * 120.0);
    double x = std::round(unit(random) * 20.0);
    bool maskedRun = false;
    for (int i = 0; i < count; ++i) {
        if (chance(0.1)) {
            maskedRun = !maskedRun;
        }
        double intensity = std::round((unit(random) - 0.3) * 40.0) / 4.0;
        if (maskedRun || chance(0.08)) {
            intensity = chance(0.5) ? nan : (chance(0.5) ? infinity : -infinity);
        }
        made.ascending.push_back({x, intensity});
        // Most steps are 0.5 or 1.0; one in twenty jumps 5 to 25, leaving a gap.
        if (!chance(0.2)) { // otherwise the next sample ties with this one
            x +=
                chance(0.05) ? 5.0 + std::round(unit(random) * 20.0) : 0.5 * (1.0 + std::round(unit(random)));
        }
    }
    if (chance(0.3)) { // a lonely sample far beyond the rest
        made.ascending.push_back({x + 50.0 + std::round(unit(random) * 50.0), 1.0});
    }
    // Sorting with the written-out order arranges the ties, so the series passes
    // inMeasurementOrder, which the test then asserts.
    std::sort(made.ascending.begin(), made.ascending.end(), sortsBefore);

    // Bounds not taken from a sample lie on a quarter grid from −2 up to 8 past the last sample,
    // so some fall outside the data. The index scaled from unit() stays below the sample count
    // because unit() never returns 1.
    const double last = made.ascending.back().wavelength + 10.0;
    auto bound = [&] {
        if (chance(0.4)) { // exactly on a sample
            return made.ascending[static_cast<std::size_t>(unit(random) * made.ascending.size())].wavelength;
        }
        return std::round(unit(random) * last * 4.0) / 4.0 - 2.0;
    };
    made.settings.range = {bound(), bound()};
    // About one reversed range in five is kept, so refusals get exercised too.
    if (made.settings.range.lo > made.settings.range.hi && chance(0.8)) {
        std::swap(made.settings.range.lo, made.settings.range.hi);
    }
    // Trials cycle the continuum mode through the enum's values 0 to 2 and the window count
    // through 0 to 4.
    made.settings.continuumMode = static_cast<ContinuumMode>(trial % 3);
    const int windows = trial % 5;
    for (int w = 0; w < windows; ++w) {
        Interval window{bound(), bound()};
        if (window.lo > window.hi && chance(0.7)) {
            std::swap(window.lo, window.hi);
        }
        // Windows sometimes get a nan or infinite bound, so the selection must handle unusable
        // windows the same way on every path.
        if (chance(0.05)) {
            window.lo = nan;
        }
        if (chance(0.05)) {
            window.hi = chance(0.5) ? nan : infinity;
        }
        made.settings.sidebandWindows.push_back(window);
    }
    return made;
}

TEST(LineSamplesOrder, OrderedInputPicksWhatShuffledAndDescendingInputSortTo) {
    // A fixed seed lets a failure be reproduced from the trial number in the trace.
    std::mt19937_64 random(20261217);
    int picked = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const RandomCase c = randomCase(random, trial);
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        ASSERT_TRUE(inMeasurementOrder(c.ascending));

        std::vector<DataPoint> descending(c.ascending.rbegin(), c.ascending.rend());
        std::vector<DataPoint> shuffled = c.ascending;
        std::shuffle(shuffled.begin(), shuffled.end(), random);

        const auto fromOrdered = selectLineSamples(c.ascending, c.settings);
        expectSameSelection(selectLineSamples(shuffled, c.settings), fromOrdered);
        // A reversed copy that is still in order, such as one sample or equal samples, would take
        // the ordered path again and test nothing new.
        if (!inMeasurementOrder(descending)) {
            expectSameSelection(selectLineSamples(descending, c.settings), fromOrdered);
        }
        // picked counts the trials whose selection was accepted rather than refused.
        picked += fromOrdered.hasValue() ? 1 : 0;
    }
    // Enough trials must get past the refusals for the comparison to mean something.
    EXPECT_GT(picked, 800);
}

} // namespace
