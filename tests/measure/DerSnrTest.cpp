// DER_SNR (Stoehr et al. 2008) on sequences worked by hand and on white noise of known σ.

#include "measure/DerSnr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace halvane;

namespace {

constexpr double perCurvature = 1.482602 / 2.449489742783178; // 1.482602/√6 = 0.6052697...

struct DerSnrCase {
    std::string name;
    std::vector<double> intensities;
    std::optional<double> noise;
    std::optional<double> snr;
};

class DerSnrTest : public ::testing::TestWithParam<DerSnrCase> {};

TEST_P(DerSnrTest, MatchesTheHandWorkedValue) {
    const DerSnrCase& row = GetParam();
    const DerSnrEstimate estimate = estimateDerSnr(row.intensities);
    ASSERT_EQ(estimate.noise.has_value(), row.noise.has_value());
    ASSERT_EQ(estimate.snr.has_value(), row.snr.has_value());
    if (row.noise) {
        EXPECT_NEAR(*estimate.noise, *row.noise, 1e-12);
    }
    if (row.snr) {
        EXPECT_NEAR(*estimate.snr, *row.snr, 1e-12);
    }
}

// |2fᵢ − fᵢ₋₂ − fᵢ₊₂| for i = 2 … n−3, worked out in each comment.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DerSnrTest,
    ::testing::Values(
        // Too short for a single term.
        DerSnrCase{"fourSamples", {1.0, 2.0, 3.0, 4.0}, std::nullopt, std::nullopt},
        // A straight ramp has no curvature: zero noise, and no finite SNR.
        DerSnrCase{"ramp", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}, 0.0, std::nullopt},
        // Terms 2, 0, 1: median 1; signal median 1.
        DerSnrCase{"oneBump", {1.0, 1.0, 2.0, 1.0, 1.0, 1.0, 1.0}, perCurvature, 1.0 / perCurvature},
        // Terms 4, 0: an even count takes the mean of the middle two, 2; signal median 0.
        DerSnrCase{"evenCount", {0.0, 0.0, 0.0, 0.0, 4.0, 0.0}, 2.0 * perCurvature, 0.0},
        // Terms |6 − 1 − 5| = 0, |4 − 2 − 4| = 2, |10 − 3 − 6| = 1, |8 − 2 − 2| = 4: median 1.5; the
        // signal is the median of {1, 2, 3, 2, 5, 4, 6, 2}, (2 + 3)/2.
        DerSnrCase{"mixed",
                   {1.0, 2.0, 3.0, 2.0, 5.0, 4.0, 6.0, 2.0},
                   1.5 * perCurvature,
                   2.5 / (1.5 * perCurvature)}),
    [](const ::testing::TestParamInfo<DerSnrCase>& info) { return info.param.name; });

// On white noise the estimate is σ; with 20000 samples its spread is about 1 % (a median's standard
// error, 1.25·σ/√n, over correlated terms), so 4 % is a fault, not bad luck.
TEST(DerSnr, EstimatesTheNoiseOfWhiteNoise) {
    std::mt19937_64 random(17);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<double> intensities;
    for (int i = 0; i < 20000; ++i) {
        intensities.push_back(10.0 + noise(random));
    }
    const DerSnrEstimate estimate = estimateDerSnr(intensities);
    ASSERT_TRUE(estimate.noise && estimate.snr);
    EXPECT_NEAR(*estimate.noise, 0.3, 0.04 * 0.3);
    EXPECT_NEAR(*estimate.snr, 10.0 / 0.3, 0.04 * 10.0 / 0.3);
}

} // namespace
