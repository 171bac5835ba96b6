// The direct width and the moments of a residual, on node values worked by hand.

#include "measure/LineWidths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace halvane;

namespace {

struct WidthCase {
    std::string name;
    std::vector<double> residuals; ///< at wavelengths 0, 1, 2, …
    double sign;
    std::size_t peak;           ///< the extreme expected
    std::optional<double> fwhm; ///< absent: unresolved
};

class DirectWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DirectWidthTest, WalksOutwardsFromTheExtreme) {
    const WidthCase& row = GetParam();
    std::vector<double> wavelengths;
    for (std::size_t i = 0; i < row.residuals.size(); ++i) {
        wavelengths.push_back(static_cast<double>(i));
    }
    const std::size_t peak = extremeNode(row.residuals, row.sign);
    EXPECT_EQ(peak, row.peak);
    const DirectWidth width = directFwhm(wavelengths, row.residuals, row.sign, peak);
    EXPECT_EQ(width.unresolved, !row.fwhm.has_value());
    ASSERT_EQ(width.fwhm.has_value(), row.fwhm.has_value());
    if (row.fwhm) {
        EXPECT_NEAR(*width.fwhm, *row.fwhm, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, DirectWidthTest,
    ::testing::Values(
        // Half of 1.0 is crossed at 1 + 0.3/0.8 = 1.375 and 3 − 0.3/0.8 = 2.625: 1.25. The second peak
        // (0.8 at 4) lies beyond the first crossing and must not widen the line.
        WidthCase{"stopsAtTheFirstCrossing", {0.0, 0.2, 1.0, 0.2, 0.8, 0.1, 0.0}, 1.0, 2, 1.25},
        WidthCase{"absorption", {0.0, -0.2, -1.0, -0.2, -0.8, -0.1, 0.0}, -1.0, 2, 1.25},
        // A node exactly at half is the crossing: 1 to 3.
        WidthCase{"nodeAtHalf", {0.0, 0.5, 1.0, 0.5, 0.0}, 1.0, 2, 2.0},
        // Equal extremes: the first is the peak; crossings at 0.5 and 2.5.
        WidthCase{"tiedPeaks", {0.0, 1.0, 1.0, 0.0}, 1.0, 1, 2.0},
        WidthCase{"peakAtTheEdge", {1.0, 0.8, 0.3}, 1.0, 0, std::nullopt},
        WidthCase{"neverFalls", {0.3, 0.8, 1.0, 0.9, 0.6}, 1.0, 2, std::nullopt},
        WidthCase{"nothingOfTheSign", {-0.1, -0.5, -0.2}, 1.0, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

struct MomentCase {
    std::string name;
    double flux;
    double first;
    double second;
    std::optional<double> offset;
    std::optional<double> sigma;
};

class LineMomentsTest : public ::testing::TestWithParam<MomentCase> {};

TEST_P(LineMomentsTest, GivesTheCentroidAndWidthWhereDefined) {
    const MomentCase& row = GetParam();
    const LineMoments moments = lineMoments(row.flux, row.first, row.second);
    ASSERT_EQ(moments.centroidOffset.has_value(), row.offset.has_value());
    ASSERT_EQ(moments.sigma.has_value(), row.sigma.has_value());
    if (row.offset) {
        EXPECT_NEAR(*moments.centroidOffset, *row.offset, 1e-15);
    }
    if (row.sigma) {
        EXPECT_NEAR(*moments.sigma, *row.sigma, 1e-15);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, LineMomentsTest,
                         ::testing::Values(
                             // offset 1/2, σ² = 4.5/2 − 0.25 = 2.
                             MomentCase{"emission", 2.0, 1.0, 4.5, 0.5, std::sqrt(2.0)},
                             // The same line in absorption: every moment changes sign, the ratios do not.
                             MomentCase{"absorption", -2.0, -1.0, -4.5, 0.5, std::sqrt(2.0)},
                             // Noise can make ∫u²r/F smaller than the squared offset: no width then.
                             MomentCase{"negativeVariance", 2.0, 0.0, -1.0, 0.0, std::nullopt},
                             MomentCase{"noFlux", 0.0, 1.0, 1.0, std::nullopt, std::nullopt}),
                         [](const ::testing::TestParamInfo<MomentCase>& info) { return info.param.name; });

} // namespace
