#include "data/FirstExtremes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace halvane;

namespace {

// The rule itself: a fold in list order in which only a strictly lower or higher sample replaces
// the one kept.
FirstExtremes plainFirstExtremes(const std::vector<DataPoint>& samples) {
    FirstExtremes kept;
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

// Intensities drawn from a handful of values (many ties, both zeros) or spread widely, with the
// extremes placed at chunk edges, at the ends or repeated across chunks.
std::vector<DataPoint> randomSamples(std::mt19937_64& random, std::size_t count) {
    std::vector<DataPoint> samples(count);
    const double few[] = {-0.0, 0.0, 1.0, -1.0, 2.5, -2.5};
    const int shape = int(random() % 4);
    for (std::size_t i = 0; i < count; ++i) {
        double intensity = 0.0;
        switch (shape) {
        case 0:
            intensity = few[random() % 6];
            break;
        case 1:
            intensity = std::ldexp(double(random() % 2001) - 1000.0, int(random() % 40) - 20);
            break;
        case 2:
            intensity = double(random() % 3); // long runs of equal values
            break;
        default:
            intensity = i % 8 == 7 || i % 8 == 0 ? double(random() % 2) * 5.0 - 2.5 : 0.0;
            break;
        }
        samples[i] = DataPoint{double(i), intensity};
    }
    return samples;
}

TEST(FirstExtremesTest, PicksTheSameSamplesAsTheFoldOnSeededAwkwardLists) {
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        std::mt19937_64 random(seed);
        const std::size_t count = seed % 10 == 0 ? 1 + random() % 3000 : 1 + random() % 70;
        const std::vector<DataPoint> samples = randomSamples(random, count);
        const FirstExtremes expected = plainFirstExtremes(samples);
        const FirstExtremes actual = firstExtremesOf(samples);
        ASSERT_EQ(actual.lowest, expected.lowest) << "seed " << seed << ", " << count << " samples";
        ASSERT_EQ(actual.highest, expected.highest) << "seed " << seed << ", " << count << " samples";
    }
}

TEST(FirstExtremesTest, KeepsTheEarlierOfMinusZeroAndZero) {
    // The first zero of either sign is both the lowest and the highest; later zeros of the other
    // sign, in later chunks, do not replace it.
    std::vector<DataPoint> samples(20, DataPoint{0.0, 0.0});
    samples[3].intensity = -0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i].wavelength = double(i);
    }
    samples[0].intensity = 0.0;
    samples[12].intensity = -0.0;
    const FirstExtremes extremes = firstExtremesOf(samples);
    EXPECT_EQ(extremes.lowest, 0u);
    EXPECT_EQ(extremes.highest, 0u);
}

TEST(FirstExtremesTest, StaysInsideTheListWhenAnIntensityIsNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t count : {1u, 7u, 8u, 9u, 33u}) {
        for (std::size_t nanAt = 0; nanAt < count; ++nanAt) {
            std::vector<DataPoint> samples(count, DataPoint{0.0, 1.0});
            samples[nanAt].intensity = nan;
            const FirstExtremes extremes = firstExtremesOf(samples);
            EXPECT_LT(extremes.lowest, count) << count << " samples, NaN at " << nanAt;
            EXPECT_LT(extremes.highest, count) << count << " samples, NaN at " << nanAt;
        }
    }
}

} // namespace
