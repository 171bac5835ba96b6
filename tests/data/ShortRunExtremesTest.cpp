/*
 * Checks that firstExtremesOfShortRun picks the same lowest and highest sample positions as a
 * plain fold in list order, then pins the tie and signed-zero cases by hand. The first test covers
 * every run length from one sample up to maximumShortRunLength. Each length is tried under four
 * generated intensity shapes with 40 seeded trials each. A failure prints its seed, length and
 * shape, so that single case can be rerun. The second test lists small runs whose expected
 * positions are worked out by hand.
 */
#include "data/ShortRunExtremes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace halvane;

namespace {

// The rule itself: a fold in list order in which only a strictly lower or higher sample replaces
// the one kept.
FirstExtremes plainFirstExtremes(const std::vector<DataPoint>& samples) {
    // The loop starts at position 1 and reads samples[kept.lowest] at once, so the default
    // FirstExtremes must already point at a valid sample, which is the first one; a lonely sample
    // therefore gives 0 for both.
    FirstExtremes kept;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // The comparison is strict, so an equal value never replaces the one kept and the first of
        // equal extremes wins; since -0.0 < 0.0 is false, whichever zero comes first also stays.
        if (samples[i].intensity < samples[kept.lowest].intensity) {
            kept.lowest = i;
        }
        if (samples[i].intensity > samples[kept.highest].intensity) {
            kept.highest = i;
        }
    }
    return kept;
}

// Each shape stresses a different case: ties and signed zeros, widely spread magnitudes, long runs
// of equal values, and extremes placed at the odd positions and in a last unpaired sample.
enum class IntensityShape { fewValuesWithBothZeros, spread, longEqualRuns, extremesAtPairEdges };

const char* shapeName(IntensityShape shape) {
    switch (shape) {
    case IntensityShape::fewValuesWithBothZeros:
        return "few values with both zeros";
    case IntensityShape::spread:
        return "spread";
    case IntensityShape::longEqualRuns:
        return "long equal runs";
    case IntensityShape::extremesAtPairEdges:
        return "extremes at pair edges";
    }
    return "?";
}

std::vector<DataPoint> shapedSamples(IntensityShape shape, std::size_t count, std::mt19937_64& random) {
    const double few[] = {-0.0, 0.0, 1.0, -1.0, 2.5, -2.5};
    std::vector<DataPoint> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        double intensity = 0.0;
        switch (shape) {
        case IntensityShape::fewValuesWithBothZeros:
            intensity = few[random() % 6];
            break;
        case IntensityShape::spread:
            // The mantissa runs from -1000 to 1000 and the power of two from -20 to 19; for
            // example, draws of 1500 and 25 give 500 · 2^5 = 16000.
            intensity = std::ldexp(double(random() % 2001) - 1000.0, int(random() % 40) - 20);
            break;
        case IntensityShape::longEqualRuns:
            // The first sample always draws a fresh value from 0, 1 or 2; after that, 7 draws in 8
            // repeat the previous intensity, which builds long equal runs.
            intensity = i > 0 && random() % 8 != 0 ? samples[i - 1].intensity : double(random() % 3);
            break;
        case IntensityShape::extremesAtPairEdges:
            // Odd positions and the last sample get -2.5 or 2.5, and the others get 0; with an odd
            // count the last sample is the only unpaired one.
            intensity = i % 2 == 1 || i + 1 == count ? double(random() % 2) * 5.0 - 2.5 : 0.0;
            break;
        }
        // Only the intensity decides the extremes; the wavelength just climbs steadily from 4000.
        samples[i] = DataPoint{4000.0 + 0.01 * double(i), intensity};
    }
    return samples;
}

TEST(ShortRunExtremesTest, PicksTheSameSamplesAsTheFoldForEveryLengthAndShape) {
    // Every length from a lonely sample to the longest run, odd and even, under every shape.
    for (std::size_t count = 1; count <= maximumShortRunLength; ++count) {
        for (const IntensityShape shape :
             {IntensityShape::fewValuesWithBothZeros, IntensityShape::spread, IntensityShape::longEqualRuns,
              IntensityShape::extremesAtPairEdges}) {
            for (std::uint64_t trial = 0; trial < 40; ++trial) {
                // trial · 10 + shape stays below 1000, so every combination of length, trial and
                // shape has its own seed; for example, 7 samples, trial 3 and the spread shape
                // give seed 7031.
                const std::uint64_t seed = count * 1000 + trial * 10 + std::uint64_t(shape);
                std::mt19937_64 random(seed);
                const std::vector<DataPoint> samples = shapedSamples(shape, count, random);
                const FirstExtremes expected = plainFirstExtremes(samples);
                const FirstExtremes actual = firstExtremesOfShortRun(samples);
                ASSERT_EQ(actual.lowest, expected.lowest)
                    << "seed " << seed << ", " << count << " samples, " << shapeName(shape);
                ASSERT_EQ(actual.highest, expected.highest)
                    << "seed " << seed << ", " << count << " samples, " << shapeName(shape);
            }
        }
    }
}

TEST(ShortRunExtremesTest, KeepsTheEarlierOfMinusZeroAndZeroAndTheFirstOfEqualExtremes) {
    struct Case {
        const char* name;
        std::vector<double> intensities;
        std::size_t lowest;
        std::size_t highest;
    };
    // Worked case "zero first, minus zero later": -0.0 at position 2 does not undercut 0.0, and -1
    // at 3 does, while the -1 at 4 only ties it, so lowest is 3. The 1 at 5 ties the 1 at 1, so
    // highest stays 1.
    const Case cases[] = {
        {"minus zero first", {-0.0, 0.0, 0.0, -0.0, 0.0}, 0, 0},
        {"zero first, minus zero later", {0.0, 1.0, -0.0, -1.0, -1.0, 1.0}, 3, 1},
        {"equal extremes in the odd last sample", {2.0, 3.0, 1.0, 3.0, 1.0}, 2, 1},
        {"extreme only in the odd last sample", {2.0, 3.0, 2.0, 3.0, -7.0}, 4, 1},
        {"lonely sample", {5.0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DataPoint> samples;
        for (const double intensity : c.intensities) {
            // The wavelength is the sample's own position, taken from the size before the push.
            samples.push_back({double(samples.size()), intensity});
        }
        const FirstExtremes extremes = firstExtremesOfShortRun(samples);
        EXPECT_EQ(extremes.lowest, c.lowest);
        EXPECT_EQ(extremes.highest, c.highest);
    }
}

} // namespace
