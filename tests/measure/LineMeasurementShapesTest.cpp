// measureLine against lines whose results are known in closed form.

#include "measure/LineMeasurement.h"

#include "LineSpectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace halvane;
using namespace halvane::line_spectra;

namespace {

// The factor the results are defined with; 2·√(2 ln 2) = 2.35482004503 differs by 2e-8 relative,
// far inside the direct width's tolerance.
constexpr double fwhmPerSigma = 2.354820;

LineMeasurement measured(const std::vector<DataPoint>& points, const LineMeasurementSettings& settings) {
    const Result<LineMeasurement, MeasurementError> result = measureLine(points, settings);
    EXPECT_TRUE(result.hasValue()) << (result.hasValue() ? "" : result.error().message.toStdString());
    return result.hasValue() ? result.value() : LineMeasurement{};
}

struct GaussianCase {
    std::string name;
    ContinuumMode mode;
    double depth; ///< > 0 absorbs
    double sigma;
    double step;
    double jitter; ///< fraction of the step each sample may move
};

class GaussianLineTest : public ::testing::TestWithParam<GaussianCase> {};

// A Gaussian of depth d and width s on C = 1, over ±8s: W = d·s·√(2π)·erf(8/√2) (erf(8/√2) differs
// from 1 by 1e-15), F = −W, and both FWHMs are 2·√(2 ln 2)·s.
TEST_P(GaussianLineTest, MatchesTheAnalyticWidthsAndIntegrals) {
    const GaussianCase& row = GetParam();
    const double centre = 5000.0;
    const std::vector<double> positions =
        grid(centre - 10 * row.sigma, centre + 10 * row.sigma, row.step, row.jitter);
    const std::vector<DataPoint> points = sampled(positions, gaussianLine(centre, row.sigma, row.depth));
    LineMeasurementSettings settings;
    settings.range = {centre - 8 * row.sigma, centre + 8 * row.sigma};
    settings.continuumMode = row.mode;
    if (row.mode == ContinuumMode::sidebands) {
        settings.sidebandWindows = {{centre - 10 * row.sigma, centre - 8 * row.sigma},
                                    {centre + 8 * row.sigma, centre + 10 * row.sigma}};
    }
    const LineMeasurement line = measured(points, settings);

    const double width = row.depth * row.sigma * sqrtTwoPi * std::erf(8.0 / std::sqrt(2.0));
    double largestStep = 0.0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        largestStep = std::max(largestStep, positions[i] - positions[i - 1]);
    }
    // On an even grid the trapezoid's error is only its endpoint terms (Euler–Maclaurin), which vanish
    // with the line's wings at ±8s, and its aliasing term exp(−2π²s²/h²) < 1e-300: rounding is left.
    // On an uneven grid the classical bound (b − a)·h²·max|r''|/12 holds, with max|r''| = |d|/s².
    const double integralTolerance = row.jitter == 0.0
                                         ? 1e-9 * std::abs(width)
                                         : 16 * row.sigma * largestStep * largestStep * std::abs(row.depth) /
                                               (row.sigma * row.sigma) / 12.0;
    ASSERT_TRUE(line.equivalentWidth.has_value());
    EXPECT_NEAR(*line.equivalentWidth, width, integralTolerance);
    EXPECT_NEAR(line.flux, -width, integralTolerance);
    // σ_m is the second moment of the interpolant, not of the samples: each sample's hat function
    // (half-width h) adds its variance h²/6, so on an even grid σ_m² = s² + h²/6 up to rounding. On an
    // uneven grid the hats differ; the bound takes the largest, plus the integrals' own error.
    ASSERT_TRUE(line.momentFWHM.has_value());
    if (row.jitter == 0.0) {
        const double expected = fwhmPerSigma * std::sqrt(row.sigma * row.sigma + row.step * row.step / 6.0);
        EXPECT_NEAR(*line.momentFWHM, expected, 1e-8 * expected);
    } else {
        const double hats =
            fwhmPerSigma * (std::sqrt(row.sigma * row.sigma + largestStep * largestStep / 6.0) - row.sigma);
        EXPECT_NEAR(*line.momentFWHM, fwhmPerSigma * row.sigma,
                    hats + fwhmPerSigma * row.sigma * 2.0 * integralTolerance / std::abs(width));
    }
    // A crossing interpolated linearly misses by at most (h²/8)·max|r''| / |r'| at half the depth,
    // |r'| = 0.5887·|d|/s there, so the width by at most 2·h²/(4.71·s).
    ASSERT_TRUE(line.fwhm.has_value());
    EXPECT_NEAR(*line.fwhm, fwhmPerSigma * row.sigma, 2.0 * largestStep * largestStep / (4.71 * row.sigma));
    ASSERT_TRUE(line.centroid.has_value());
    EXPECT_NEAR(*line.centroid, centre, row.jitter == 0.0 ? 1e-9 : largestStep);
    // The fitted Gaussian is the line itself, found to the fit's step tolerance (1e-10 of each
    // parameter's scale); 1e-7 leaves room for the conditioning of the 3×3 normal equations.
    ASSERT_TRUE(line.gaussian.has_value());
    EXPECT_NEAR(line.gaussian->fwhm, fwhmPerSigma * row.sigma, 1e-7 * row.sigma);
    EXPECT_NEAR(line.gaussian->centre, centre, 1e-7 * row.sigma);
    EXPECT_NEAR(line.gaussian->amplitude, -row.depth, 1e-7 * std::abs(row.depth));
    const double fullWidth = row.depth * row.sigma * sqrtTwoPi;
    EXPECT_NEAR(line.gaussian->flux, -fullWidth, 1e-7 * std::abs(fullWidth));
    ASSERT_TRUE(line.gaussian->equivalentWidth.has_value());
    EXPECT_NEAR(*line.gaussian->equivalentWidth, fullWidth, 1e-7 * std::abs(fullWidth));
    EXPECT_FALSE(line.flags.has(MeasurementFlag::fit));
    EXPECT_NEAR(line.extreme, -row.depth,
                std::abs(row.depth) * 0.5 * (largestStep / row.sigma) * (largestStep / row.sigma));
    EXPECT_FALSE(line.flags.has(MeasurementFlag::unresolved));
    EXPECT_FALSE(line.flags.has(MeasurementFlag::continuum));
    EXPECT_FALSE(line.flags.has(MeasurementFlag::gap));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GaussianLineTest,
    ::testing::Values(
        GaussianCase{"absorptionEndsEven", ContinuumMode::ends, 0.6, 1.5, 0.15, 0.0},
        GaussianCase{"absorptionNormalisedEven", ContinuumMode::normalised, 0.6, 1.5, 0.15, 0.0},
        GaussianCase{"emissionEndsEven", ContinuumMode::ends, -0.8, 2.0, 0.1, 0.0},
        GaussianCase{"emissionSidebandsEven", ContinuumMode::sidebands, -0.8, 2.0, 0.1, 0.0},
        GaussianCase{"absorptionEndsUneven", ContinuumMode::ends, 0.6, 1.5, 0.15, 0.3},
        GaussianCase{"emissionNormalisedUneven", ContinuumMode::normalised, -0.5, 1.0, 0.1, 0.4}),
    [](const ::testing::TestParamInfo<GaussianCase>& info) { return info.param.name; });

struct TriangleCase {
    std::string name;
    ContinuumMode mode;
    double left;
    double bottom;
    double right;
    double depth;
};

class TriangleLineTest : public ::testing::TestWithParam<TriangleCase> {};

// A "V" whose corners lie on samples of an uneven grid: the interpolant is the V itself, so every
// integral is exact. By hand, for corners 4990, 4992, 4997 and depth 0.5: W = 0.5·7/2 = 1.75 Å,
// x_c = (4990 + 4992 + 4997)/3 = 4993, σ_m² = (p² + q² + r² − pq − pr − qr)/18 = 39/18 Å², and the
// half-depth crossings at 4991 and 4994.5 give FWHM = 3.5 Å. Only rounding is left (1e-9).
TEST_P(TriangleLineTest, IsMeasuredExactly) {
    const TriangleCase& row = GetParam();
    const std::vector<double> positions =
        withPositions(grid(4970.0, 5020.0, 0.37, 0.35, 11), {row.left, row.bottom, row.right});
    const std::vector<DataPoint> points =
        sampled(positions, vLine(row.left, row.bottom, row.right, row.depth));
    LineMeasurementSettings settings;
    settings.range = {4985.3, 5003.1};
    settings.continuumMode = row.mode;
    if (row.mode == ContinuumMode::sidebands) {
        settings.sidebandWindows = {{4975.0, 4985.3}, {5003.1, 5015.0}};
    }
    const LineMeasurement line = measured(points, settings);

    const TriangleMoments exact = triangleMoments(row.left, row.bottom, row.right, row.depth);
    ASSERT_TRUE(line.equivalentWidth.has_value());
    EXPECT_NEAR(*line.equivalentWidth, exact.area, 1e-9);
    EXPECT_NEAR(line.flux, -exact.area, 1e-9);
    ASSERT_TRUE(line.centroid.has_value());
    EXPECT_NEAR(*line.centroid, exact.centroid, 1e-9);
    ASSERT_TRUE(line.momentSigma.has_value());
    EXPECT_NEAR(*line.momentSigma, std::sqrt(exact.variance), 1e-8);
    ASSERT_TRUE(line.fwhm.has_value());
    EXPECT_NEAR(*line.fwhm, (row.right - row.left) / 2.0, 1e-9);
    EXPECT_NEAR(line.extreme, -row.depth, 1e-12);
    EXPECT_EQ(line.extremeWavelength, row.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriangleLineTest,
    ::testing::Values(TriangleCase{"byHand", ContinuumMode::ends, 4990.0, 4992.0, 4997.0, 0.5},
                      TriangleCase{"leaningLeft", ContinuumMode::ends, 4988.0, 4999.5, 5001.0, 0.9},
                      TriangleCase{"emission", ContinuumMode::ends, 4990.0, 4995.0, 4996.0, -2.0},
                      TriangleCase{"normalised", ContinuumMode::normalised, 4990.0, 4992.0, 4997.0, 0.5},
                      TriangleCase{"sidebands", ContinuumMode::sidebands, 4990.0, 4992.0, 4997.0, 0.5}),
    [](const ::testing::TestParamInfo<TriangleCase>& info) { return info.param.name; });

TEST(LineMeasurement, ByHandTriangleHasTheValuesWorkedOut) {
    // The row "byHand" above, with its numbers written out, so a shared slip in the helper's formulas
    // cannot hide.
    const TriangleMoments exact = triangleMoments(4990.0, 4992.0, 4997.0, 0.5);
    EXPECT_DOUBLE_EQ(exact.area, 1.75);
    EXPECT_DOUBLE_EQ(exact.centroid, 4993.0);
    EXPECT_NEAR(exact.variance, 39.0 / 18.0, 1e-6);
}

// A line multiplying a sloped continuum, f = C(x)·V(x): W is ∫(1 − V) exactly, because each sample is
// divided by the continuum under it. Dividing F by one continuum value instead (at the centroid or at
// the range's middle) misses by far more than the tolerance here, which the last checks make sure of.
TEST(LineMeasurement, SlopedContinuumMultiplyingTheLineKeepsItsEquivalentWidth) {
    const double left = 4992.0;
    const double bottom = 4996.0;
    const double right = 5001.0;
    const double depth = 0.6;
    auto continuum = [](double x) { return 2.0 + 0.08 * (x - 4990.0); };
    const auto shape = vLine(left, bottom, right, depth);
    const std::vector<double> positions =
        withPositions(grid(4970.0, 5020.0, 0.25, 0.3, 5), {left, bottom, right});
    const std::vector<DataPoint> points =
        sampled(positions, [&](double x) { return continuum(x) * shape(x); });
    const TriangleMoments exact = triangleMoments(left, bottom, right, depth);

    for (const ContinuumMode mode : {ContinuumMode::ends, ContinuumMode::sidebands}) {
        SCOPED_TRACE(mode == ContinuumMode::ends ? "ends" : "sidebands");
        LineMeasurementSettings settings;
        settings.range = {4985.0, 5003.0};
        settings.continuumMode = mode;
        settings.sidebandWindows = {{4975.0, 4985.0}, {5003.0, 5015.0}};
        const LineMeasurement line = measured(points, settings);
        // Rounding only: the normalised samples are the V itself.
        const double tolerance = 1e-9;
        ASSERT_TRUE(line.equivalentWidth.has_value());
        EXPECT_NEAR(*line.equivalentWidth, exact.area, tolerance);
        EXPECT_NEAR(line.continuum.c1, 0.08, 1e-12);
        // F = −∫C·(1 − V) = −area·C(triangle's centroid) as C is straight; f is quadratic between the
        // samples inside the line, so the trapezoid is off by at most (r − l)·h²·max|f''|/12 with
        // |f''| = 2·|C'|·depth / (shorter side).
        const double largestStep = 0.25 * 1.6;
        EXPECT_NEAR(line.flux, -exact.area * continuum(exact.centroid),
                    (right - left) * largestStep * largestStep * 2 * 0.08 * depth / (bottom - left) / 12.0);

        ASSERT_TRUE(line.centroid.has_value());
        const double atCentroid = -line.flux / line.continuum.at(*line.centroid);
        const double atMiddle = -line.flux / line.continuum.at(0.5 * (settings.range.lo + settings.range.hi));
        EXPECT_GT(std::abs(atCentroid - exact.area), 1000 * tolerance);
        EXPECT_GT(std::abs(atMiddle - exact.area), 1000 * tolerance);
    }
}

} // namespace
