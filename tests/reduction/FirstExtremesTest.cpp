/*
 * Checks the two first-extremes kernels, firstExtremesOf and firstExtremesOfShortRun, against a
 * plain in-order fold that keeps the indices of the first strictly lowest and the first strictly
 * highest intensity. Random lists of four intensity shapes are compared index for index at every
 * length up to maximumShortRunLength. Beyond that length only firstExtremesOf is compared. Hand
 * cases pin the tie and signed-zero rules, and a NaN test only requires the indices to stay within
 * the list.
 */
#include "reduction/FirstExtremes.h"
#include "reduction/ShortRunExtremes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace halvane;

namespace {

// The rule itself: a fold in list order in which only a strictly lower or higher sample replaces
// the one kept.
FirstExtremes plainFirstExtremes(const PointList& samples) {
    FirstExtremes kept;
    // Strict comparisons mean a later equal value never replaces the kept one. Since -0.0 < 0.0 is
    // false, the earlier of two zeros stays.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i].intensity < samples[kept.lowest].intensity) {
            kept.lowest = i;
        }
        if (samples[i].intensity > samples[kept.highest].intensity) {
            kept.highest = i;
        }
    }
    return kept;
}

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

PointList shapedSamples(IntensityShape shape, std::size_t count, std::mt19937_64& random) {
    // Both zeros are among only six values, so ties between 0.0 and -0.0 are frequent.
    const double few[] = {-0.0, 0.0, 1.0, -1.0, 2.5, -2.5};
    PointList samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        double intensity = 0.0;
        switch (shape) {
        case IntensityShape::fewValuesWithBothZeros:
            intensity = few[random() % 6];
            break;
        case IntensityShape::spread:
            // Integers -1000..1000 scaled by 2^-20 up to 2^19: many distinct magnitudes, yet some
            // ties.
            intensity = std::ldexp(double(random() % 2001) - 1000.0, int(random() % 40) - 20);
            break;
        case IntensityShape::longEqualRuns:
            // Seven samples in eight repeat the previous intensity; the rest draw 0, 1 or 2.
            intensity = i > 0 && random() % 8 != 0 ? samples[i - 1].intensity : double(random() % 3);
            break;
        case IntensityShape::extremesAtPairEdges:
            // Odd positions and the last sample hold -2.5 or 2.5 and even ones hold 0, so the
            // extremes sit on the second sample of a pair or on an odd last one.
            intensity = i % 2 == 1 || i + 1 == count ? double(random() % 2) * 5.0 - 2.5 : 0.0;
            break;
        }
        samples[i] = DataPoint{4000.0 + 0.01 * double(i), intensity};
    }
    return samples;
}

const IntensityShape allShapes[] = {IntensityShape::fewValuesWithBothZeros, IntensityShape::spread,
                                    IntensityShape::longEqualRuns, IntensityShape::extremesAtPairEdges};

// Both kernels answer the same question; the short-run one only for runs up to
// maximumShortRunLength samples.
struct Kernel {
    const char* name;
    FirstExtremes (*find)(std::span<const DataPoint>);
    std::size_t longestRun;
};
const Kernel kernels[] = {
    {"firstExtremesOf", firstExtremesOf, 3000},
    {"firstExtremesOfShortRun", firstExtremesOfShortRun, maximumShortRunLength},
};

TEST(FirstExtremesTest, PicksTheSameSamplesAsTheFoldForEveryShortLengthAndShape) {
    // Every length from a lonely sample to the longest short run, odd and even, under every shape:
    // chunk and pair edges, remainders and a single chunk.
    for (const Kernel& kernel : kernels) {
        for (std::size_t count = 1; count <= maximumShortRunLength; ++count) {
            for (const IntensityShape shape : allShapes) {
                for (std::uint64_t trial = 0; trial < 40; ++trial) {
                    // The seed is unique for each length, trial and shape, since trial * 10 +
                    // shape stays below 1000.
                    const std::uint64_t seed = count * 1000 + trial * 10 + std::uint64_t(shape);
                    std::mt19937_64 random(seed);
                    const PointList samples = shapedSamples(shape, count, random);
                    const FirstExtremes expected = plainFirstExtremes(samples);
                    const FirstExtremes actual = kernel.find(samples);
                    ASSERT_EQ(actual.lowest, expected.lowest) << kernel.name << ", seed " << seed << ", "
                                                              << count << " samples, " << shapeName(shape);
                    ASSERT_EQ(actual.highest, expected.highest) << kernel.name << ", seed " << seed << ", "
                                                                << count << " samples, " << shapeName(shape);
                }
            }
        }
    }
}

// Only firstExtremesOf runs past maximumShortRunLength, at up to 3000 samples beyond it.
TEST(FirstExtremesTest, PicksTheSameSamplesAsTheFoldOnLongRuns) {
    // The extremes of a long run first appear in any of many chunks, and again in later ones.
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        std::mt19937_64 random(seed);
        const IntensityShape shape = allShapes[seed % 4];
        const std::size_t count = maximumShortRunLength + 1 + random() % 3000;
        const PointList samples = shapedSamples(shape, count, random);
        const FirstExtremes expected = plainFirstExtremes(samples);
        const FirstExtremes actual = firstExtremesOf(samples);
        ASSERT_EQ(actual.lowest, expected.lowest)
            << "seed " << seed << ", " << count << " samples, " << shapeName(shape);
        ASSERT_EQ(actual.highest, expected.highest)
            << "seed " << seed << ", " << count << " samples, " << shapeName(shape);
    }
}

TEST(FirstExtremesTest, KeepsTheEarlierOfMinusZeroAndZeroAndTheFirstOfEqualExtremes) {
    struct Case {
        const char* name;
        std::vector<double> intensities;
        std::size_t lowest;
        std::size_t highest;
    };
    // Twenty zeros with minus zero at 3 and 12; both indices stay 0 because no later zero is
    // strictly lower or higher than the first.
    std::vector<double> zerosAcrossChunks(20, 0.0);
    zerosAcrossChunks[3] = -0.0;
    zerosAcrossChunks[12] = -0.0;
    const Case cases[] = {
        {"minus zero first", {-0.0, 0.0, 0.0, -0.0, 0.0}, 0, 0},
        {"zero first, minus zero later", {0.0, 1.0, -0.0, -1.0, -1.0, 1.0}, 3, 1},
        {"zeros of both signs across chunks", zerosAcrossChunks, 0, 0},
        {"equal extremes in the odd last sample", {2.0, 3.0, 1.0, 3.0, 1.0}, 2, 1},
        {"extreme only in the odd last sample", {2.0, 3.0, 2.0, 3.0, -7.0}, 4, 1},
        {"lonely sample", {5.0}, 0, 0},
    };
    for (const Kernel& kernel : kernels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kernel.name) + ": " + c.name);
            PointList samples;
            for (const double intensity : c.intensities) {
                samples.push_back({double(samples.size()), intensity});
            }
            const FirstExtremes extremes = kernel.find(samples);
            EXPECT_EQ(extremes.lowest, c.lowest);
            EXPECT_EQ(extremes.highest, c.highest);
        }
    }
}

TEST(FirstExtremesTest, StaysInsideTheListWhenAnIntensityIsNotANumber) {
    // Only firstExtremesOf is offered lists with NaN (the short-run kernel's callers rule them out).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Every NaN position in lists of 1, 7, 8, 9 and 33 samples. The fold's answer is undefined
    // with NaN, so only the bounds are checked.
    for (std::size_t count : {1u, 7u, 8u, 9u, 33u}) {
        for (std::size_t nanAt = 0; nanAt < count; ++nanAt) {
            PointList samples(count, DataPoint{0.0, 1.0});
            samples[nanAt].intensity = nan;
            const FirstExtremes extremes = firstExtremesOf(samples);
            EXPECT_LT(extremes.lowest, count) << count << " samples, NaN at " << nanAt;
            EXPECT_LT(extremes.highest, count) << count << " samples, NaN at " << nanAt;
        }
    }
}

} // namespace
