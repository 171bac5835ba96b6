#include "measure/GaussianFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace halvane;

namespace {

/// A Gaussian line's parameters: A·exp(−(x − μ)²/2s²).
struct Line {
    double amplitude;
    double centre;
    double sigma;

    double at(double x) const {
        const double u = (x - centre) / sigma;
        return amplitude * std::exp(-0.5 * u * u);
    }
};

/// n evenly spaced samples over [lo, hi].
std::vector<double> evenGrid(double lo, double hi, int n) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = lo + (hi - lo) * i / (n - 1);
    return x;
}

/// n samples over [lo, hi] whose spacing swings between a fifth and nine fifths of the mean, as in a
/// spectrum resampled from a curved dispersion relation.
std::vector<double> unevenGrid(double lo, double hi, int n) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / (n - 1);
        x[i] = lo + (hi - lo) * (t + 0.8 * std::sin(2.0 * std::numbers::pi * 3.0 * t) /
                                         (2.0 * std::numbers::pi * 3.0));
    }
    return x;
}

double medianSpacing(const std::vector<double>& x) {
    std::vector<double> steps;
    for (std::size_t i = 1; i < x.size(); ++i)
        steps.push_back(x[i] - x[i - 1]);
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    return steps[steps.size() / 2];
}

/// The problem measureLine would pose for residuals r on x over [lo, hi]: start at the extreme, with
/// the width of a Gaussian of that height and the trapezoid flux, clamped to [Δ/2, (b − a)/2].
GaussianFitProblem poseLikeTheMeasurement(const std::vector<double>& x, const std::vector<double>& r,
                                          Interval range, double noiseSigma) {
    GaussianFitProblem problem;
    problem.wavelengths = x;
    problem.residuals = r;
    problem.range = range;
    problem.medianSpacing = medianSpacing(x);
    problem.noiseSigma = noiseSigma;
    double flux = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i)
        flux += 0.5 * (r[i] + r[i - 1]) * (x[i] - x[i - 1]);
    std::size_t extreme = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (std::abs(flux >= 0 ? r[i] : -r[i]) > 0 && (flux >= 0 ? r[i] > r[extreme] : r[i] < r[extreme]))
            extreme = i;
    }
    problem.startAmplitude = r[extreme];
    problem.startCentre = x[extreme];
    const double width = std::abs(flux) / (std::abs(r[extreme]) * std::sqrt(2.0 * std::numbers::pi));
    problem.startSigma = std::clamp(width, 0.5 * problem.medianSpacing, 0.5 * range.span());
    problem.fluxSign = flux > 0 ? 1.0 : (flux < 0 ? -1.0 : 0.0);
    return problem;
}

std::vector<double> sampled(const Line& line, const std::vector<double>& x) {
    std::vector<double> r;
    for (double value : x)
        r.push_back(line.at(value));
    return r;
}

// Noise-free samples of a Gaussian: the generating parameters are the exact least-squares minimum
// (zero residual), so the fit must return them to within the iteration's step tolerance (1e-10 of
// the start's scales); 1e-7 relative leaves room for the Cholesky solve's rounding.
struct ExactCase {
    const char* name;
    Line line;
    double lo, hi;
    int samples;
    bool uneven;
};

class RecoversExactGaussian : public testing::TestWithParam<ExactCase> {};

TEST_P(RecoversExactGaussian, returnsTheGeneratingParameters) {
    const ExactCase& c = GetParam();
    const std::vector<double> x =
        c.uneven ? unevenGrid(c.lo, c.hi, c.samples) : evenGrid(c.lo, c.hi, c.samples);
    const std::vector<double> r = sampled(c.line, x);
    const auto fit = fitGaussian(poseLikeTheMeasurement(x, r, Interval{c.lo, c.hi}, 0.0));
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->amplitude, c.line.amplitude, 1e-7 * std::abs(c.line.amplitude));
    EXPECT_NEAR(fit->centre, c.line.centre, 1e-7 * c.line.sigma);
    EXPECT_NEAR(fit->sigma, c.line.sigma, 1e-7 * c.line.sigma);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, RecoversExactGaussian,
    testing::Values(ExactCase{"emissionEven", {2.0, 5000.0, 1.5}, 4990.0, 5010.0, 201, false},
                    ExactCase{"absorptionEven", {-0.6, 5000.3, 0.8}, 4995.0, 5005.0, 101, false},
                    ExactCase{"emissionUneven", {2.0, 5001.0, 1.5}, 4990.0, 5010.0, 201, true},
                    ExactCase{"absorptionUneven", {-0.4, 4998.7, 2.5}, 4985.0, 5015.0, 151, true},
                    // Astronomical flux units and an Hα wavelength: the scales differ by 1e21.
                    ExactCase{"cgsFluxHalpha", {3.2e-17, 6562.8, 1.1}, 6550.0, 6575.0, 251, false},
                    // Barely sampled: four spacings per FWHM.
                    ExactCase{"narrowOnCoarseGrid", {5.0, 100.1, 0.85}, 90.0, 110.0, 41, false},
                    // The line's wing leaves the range on one side.
                    ExactCase{"offCentreInRange", {1.0, 1004.0, 2.0}, 995.0, 1006.0, 111, true}),
    [](const testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.name); });

TEST(GaussianFit, recoversTheLineFromAFarStart) {
    const Line line{1.0, 500.0, 2.0};
    const std::vector<double> x = evenGrid(480.0, 520.0, 401);
    const std::vector<double> r = sampled(line, x);
    GaussianFitProblem problem = poseLikeTheMeasurement(x, r, Interval{480.0, 520.0}, 0.0);
    problem.startAmplitude = 0.3;
    problem.startCentre = 503.0;
    problem.startSigma = 5.0;
    const auto fit = fitGaussian(problem);
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->amplitude, 1.0, 1e-7);
    EXPECT_NEAR(fit->centre, 500.0, 1e-7);
    EXPECT_NEAR(fit->sigma, 2.0, 1e-7);
}

// Started at the exact answer no step can lower the cost (it is zero): the fit has converged, not
// stalled, and must be accepted with its start unchanged.
TEST(GaussianFit, acceptsAStartThatIsAlreadyTheMinimum) {
    const Line line{1.5, 700.0, 1.25};
    const std::vector<double> x = evenGrid(690.0, 710.0, 161);
    const std::vector<double> r = sampled(line, x);
    GaussianFitProblem problem = poseLikeTheMeasurement(x, r, Interval{690.0, 710.0}, 0.0);
    problem.startAmplitude = line.amplitude;
    problem.startCentre = line.centre;
    problem.startSigma = line.sigma;
    const auto fit = fitGaussian(problem);
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->amplitude, line.amplitude, 1e-12);
    EXPECT_NEAR(fit->centre, line.centre, 1e-12 * line.centre);
    EXPECT_NEAR(fit->sigma, line.sigma, 1e-12);
}

TEST(GaussianFit, noiseFreeFitReportsAZeroCovarianceAndNoChiSquare) {
    const Line line{2.0, 5000.0, 1.5};
    const std::vector<double> x = evenGrid(4990.0, 5010.0, 201);
    const std::vector<double> r = sampled(line, x);
    const auto fit = fitGaussian(poseLikeTheMeasurement(x, r, Interval{4990.0, 5010.0}, 0.0));
    ASSERT_TRUE(fit.has_value());
    for (const auto& row : fit->covariance) {
        for (double value : row)
            EXPECT_EQ(value, 0.0);
    }
    EXPECT_FALSE(fit->reducedChiSquare.has_value());
}

/// Gaussian noise from a fixed seed, drawn by Box–Muller from the engine's raw output so that the
/// numbers are the same with every standard library.
std::vector<double> noise(std::size_t n, double sigma, std::uint32_t seed) {
    std::mt19937 engine(seed);
    const auto uniform = [&engine] { return (static_cast<double>(engine()) + 0.5) / 4294967296.0; };
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; i += 2) {
        const double radius = sigma * std::sqrt(-2.0 * std::log(uniform()));
        const double angle = 2.0 * std::numbers::pi * uniform();
        values[i] = radius * std::cos(angle);
        if (i + 1 < n)
            values[i + 1] = radius * std::sin(angle);
    }
    return values;
}

// The covariance of a Gaussian fit with white noise σ on an even grid of spacing Δ, from the Fisher
// matrix σ⁻²·JᵀJ with the sums replaced by integrals (∫g² = s√π, ∫g²u² = s√π/2, ∫g²u⁴ = 3s√π/4):
//   var A = σ²·3Δ/(2s√π),  var μ = var s = σ²·2sΔ/(A²√π),  cov(A, s) = −σ²·Δ/(A√π),  cov(A, μ) = cov(μ, s) =
//   0.
// The fit scales (JᵀWJ)⁻¹ by χ²/(N − 3), so the reported covariance follows the true noise whatever σ
// the caller passes, while the reduced χ² is (σ_true/σ_given)². With N = 2001 samples χ²/(N − 3)
// scatters by √(2/N) ≈ 3 %, so variances are checked to 10 % and the reduced χ² to 10 % of its value.
struct NoiseCase {
    const char* name;
    double givenOverTrue;
};

class PropagatesNoise : public testing::TestWithParam<NoiseCase> {};

TEST_P(PropagatesNoise, covarianceFollowsTheScatterAndChiSquareTheRatio) {
    const Line line{1.0, 5000.0, 2.0};
    const double trueSigma = 0.05;
    const std::vector<double> x = evenGrid(4980.0, 5020.0, 2001);
    const double spacing = x[1] - x[0];
    std::vector<double> r = sampled(line, x);
    const std::vector<double> scatter = noise(x.size(), trueSigma, 20261217);
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] += scatter[i];
    const double given = trueSigma * GetParam().givenOverTrue;
    const auto fit = fitGaussian(poseLikeTheMeasurement(x, r, Interval{4980.0, 5020.0}, given));
    ASSERT_TRUE(fit.has_value());

    const double root = std::sqrt(std::numbers::pi);
    const double variance = trueSigma * trueSigma;
    const double varA = variance * 3.0 * spacing / (2.0 * line.sigma * root);
    const double varCentre = variance * 2.0 * line.sigma * spacing / (line.amplitude * line.amplitude * root);
    const double covAS = -variance * spacing / (line.amplitude * root);
    EXPECT_NEAR(fit->covariance[0][0], varA, 0.1 * varA);
    EXPECT_NEAR(fit->covariance[1][1], varCentre, 0.1 * varCentre);
    EXPECT_NEAR(fit->covariance[2][2], varCentre, 0.1 * varCentre);
    EXPECT_NEAR(fit->covariance[0][2], covAS, 0.1 * std::abs(covAS));
    EXPECT_EQ(fit->covariance[0][2], fit->covariance[2][0]);
    // The odd moments vanish: well below the product of the standard deviations.
    EXPECT_LT(std::abs(fit->covariance[0][1]), 0.1 * std::sqrt(varA * varCentre));
    EXPECT_LT(std::abs(fit->covariance[1][2]), 0.1 * varCentre);

    ASSERT_TRUE(fit->reducedChiSquare.has_value());
    const double expectedChiSquare = 1.0 / (GetParam().givenOverTrue * GetParam().givenOverTrue);
    EXPECT_NEAR(*fit->reducedChiSquare, expectedChiSquare, 0.1 * expectedChiSquare);
    // Parameters within four standard deviations of the truth.
    EXPECT_NEAR(fit->amplitude, line.amplitude, 4.0 * std::sqrt(varA));
    EXPECT_NEAR(fit->centre, line.centre, 4.0 * std::sqrt(varCentre));
    EXPECT_NEAR(fit->sigma, line.sigma, 4.0 * std::sqrt(varCentre));
}

INSTANTIATE_TEST_SUITE_P(NoiseEstimates, PropagatesNoise,
                         testing::Values(NoiseCase{"exact", 1.0}, NoiseCase{"overestimated", 3.0},
                                         NoiseCase{"underestimated", 0.5}),
                         [](const testing::TestParamInfo<NoiseCase>& info) {
                             return std::string(info.param.name);
                         });

// With exactly three samples no degree of freedom is left: the covariance is σ²(JᵀJ)⁻¹ unscaled and
// there is no reduced χ². Three samples and three parameters make J square, so (JᵀJ)⁻¹ = J⁻¹J⁻ᵀ;
// here J is taken by central differences of the model, independently of the fit's analytic Jacobian.
TEST(GaussianFit, threeSamplesGiveTheUnscaledCovariance) {
    const Line line{2.0, 10.2, 1.0};
    const std::vector<double> x{9.0, 10.0, 11.0};
    const std::vector<double> r = sampled(line, x);
    const double sigma = 0.1;
    const auto fit = fitGaussian(poseLikeTheMeasurement(x, r, Interval{9.0, 11.0}, sigma));
    ASSERT_TRUE(fit.has_value());
    EXPECT_FALSE(fit->reducedChiSquare.has_value());
    EXPECT_NEAR(fit->centre, line.centre, 1e-7);

    double jacobian[3][3];
    const double parameters[3] = {line.amplitude, line.centre, line.sigma};
    for (int k = 0; k < 3; ++k) {
        const double h = 1e-6;
        double up[3] = {parameters[0], parameters[1], parameters[2]};
        double down[3] = {parameters[0], parameters[1], parameters[2]};
        up[k] += h;
        down[k] -= h;
        for (int i = 0; i < 3; ++i)
            jacobian[i][k] =
                (Line{up[0], up[1], up[2]}.at(x[i]) - Line{down[0], down[1], down[2]}.at(x[i])) / (2 * h);
    }
    // J⁻¹ by cofactors.
    const auto& m = jacobian;
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    double inverse[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int r0 = (column + 1) % 3, r1 = (column + 2) % 3, c0 = (row + 1) % 3, c1 = (row + 2) % 3;
            inverse[row][column] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double expected = 0.0;
            for (int k = 0; k < 3; ++k)
                expected += inverse[row][k] * inverse[column][k];
            expected *= sigma * sigma;
            EXPECT_NEAR(fit->covariance[row][column], expected, 1e-5 * std::abs(expected) + 1e-12)
                << "row " << row << " column " << column;
        }
    }
}

// The acceptance rules at their edges: each refused line has an accepted neighbour that differs only
// in the one quantity tested, so a refusal cannot come from something else. Every line is sampled
// every 0.05 over [0, 10], fine enough for the fit to converge on the generating parameters.
struct AcceptanceCase {
    const char* name;
    Line line;
    double fluxSignOverride; // 0 keeps the sign of the measured flux
    double ruleSpacing;      // the median spacing the width rule is held against; 0 is the grid's
    bool accepted;
};

class AppliesTheAcceptanceRules : public testing::TestWithParam<AcceptanceCase> {};

TEST_P(AppliesTheAcceptanceRules, acceptsOrRefuses) {
    const AcceptanceCase& c = GetParam();
    const std::vector<double> x = evenGrid(0.0, 10.0, 201);
    const std::vector<double> r = sampled(c.line, x);
    GaussianFitProblem problem = poseLikeTheMeasurement(x, r, Interval{0.0, 10.0}, 0.01);
    if (c.fluxSignOverride != 0.0)
        problem.fluxSign = c.fluxSignOverride;
    if (c.ruleSpacing != 0.0)
        problem.medianSpacing = c.ruleSpacing;
    const auto fit = fitGaussian(problem);
    EXPECT_EQ(fit.has_value(), c.accepted);
    if (fit) {
        EXPECT_NEAR(fit->centre, c.line.centre, 1e-6 * c.line.sigma);
        EXPECT_NEAR(fit->sigma, c.line.sigma, 1e-6 * c.line.sigma);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, AppliesTheAcceptanceRules,
    testing::Values(AcceptanceCase{"signAgrees", {1.0, 5.0, 0.5}, 0.0, 0.0, true},
                    AcceptanceCase{"signDisagrees", {1.0, 5.0, 0.5}, -1.0, 0.0, false},
                    AcceptanceCase{"absorptionSignDisagrees", {-1.0, 5.0, 0.5}, 1.0, 0.0, false},
                    // A line whose peak lies past the range's end: the samples show only one wing.
                    AcceptanceCase{"centreJustInside", {1.0, 9.8, 1.0}, 0.0, 0.0, true},
                    AcceptanceCase{"centreOutside", {1.0, 10.6, 1.0}, 0.0, 0.0, false},
                    AcceptanceCase{"centreBeforeStart", {1.0, -0.4, 1.0}, 0.0, 0.0, false},
                    // s against a quarter of a median spacing of 1.0.
                    AcceptanceCase{"sigmaAboveAQuarterSpacing", {1.0, 5.0, 0.3}, 0.0, 1.0, true},
                    AcceptanceCase{"sigmaBelowAQuarterSpacing", {1.0, 5.0, 0.2}, 0.0, 1.0, false},
                    // s against the range's width, 10.
                    AcceptanceCase{"sigmaBelowTheRange", {1.0, 5.0, 8.0}, 0.0, 0.0, true},
                    AcceptanceCase{"sigmaBeyondTheRange", {1.0, 5.0, 12.0}, 0.0, 0.0, false}),
    [](const testing::TestParamInfo<AcceptanceCase>& info) { return std::string(info.param.name); });

// Problems that must be refused without a fit: nothing to fit, or nothing a Gaussian can converge
// to, or input that is not finite. None may abort the process through GSL's error handler.
struct RefusalCase {
    const char* name;
    void (*spoil)(GaussianFitProblem&, std::vector<double>& x, std::vector<double>& r);
};

class RefusesUnfittableProblems : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusesUnfittableProblems, returnsNothing) {
    std::vector<double> x = evenGrid(0.0, 10.0, 101);
    std::vector<double> r = sampled(Line{1.0, 5.0, 1.0}, x);
    GaussianFitProblem problem = poseLikeTheMeasurement(x, r, Interval{0.0, 10.0}, 0.01);
    GetParam().spoil(problem, x, r);
    problem.wavelengths = x;
    problem.residuals = r;
    EXPECT_FALSE(fitGaussian(problem).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Problems, RefusesUnfittableProblems,
    testing::Values(
        // A constant offset: the best Gaussian widens without end.
        RefusalCase{"flatResidual",
                    [](GaussianFitProblem& p, std::vector<double>&, std::vector<double>& r) {
                        std::fill(r.begin(), r.end(), 0.7);
                        p.startAmplitude = 0.7;
                        p.startSigma = 5.0;
                    }},
        // A straight slope: no peak inside the range to converge on.
        RefusalCase{"slopedResidual",
                    [](GaussianFitProblem& p, std::vector<double>& x, std::vector<double>& r) {
                        for (std::size_t i = 0; i < r.size(); ++i)
                            r[i] = 0.1 * x[i];
                        p.startAmplitude = 1.0;
                        p.startCentre = 10.0;
                        p.startSigma = 5.0;
                    }},
        RefusalCase{"zeroResidual",
                    [](GaussianFitProblem& p, std::vector<double>&, std::vector<double>& r) {
                        std::fill(r.begin(), r.end(), 0.0);
                        p.startAmplitude = 0.0;
                    }},
        RefusalCase{"twoSamples",
                    [](GaussianFitProblem&, std::vector<double>& x, std::vector<double>& r) {
                        x = {4.0, 6.0};
                        r = {0.5, 0.5};
                    }},
        RefusalCase{"mismatchedLengths",
                    [](GaussianFitProblem&, std::vector<double>&, std::vector<double>& r) { r.pop_back(); }},
        RefusalCase{"notANumberResidual", [](GaussianFitProblem&, std::vector<double>&,
                                             std::vector<double>& r) { r[50] = std::nan(""); }},
        RefusalCase{"infiniteWavelength", [](GaussianFitProblem&, std::vector<double>& x,
                                             std::vector<double>&) { x[3] = INFINITY; }},
        RefusalCase{"notANumberNoise", [](GaussianFitProblem& p, std::vector<double>&,
                                          std::vector<double>&) { p.noiseSigma = std::nan(""); }},
        RefusalCase{"negativeNoise", [](GaussianFitProblem& p, std::vector<double>&,
                                        std::vector<double>&) { p.noiseSigma = -1.0; }},
        RefusalCase{"zeroStartSigma", [](GaussianFitProblem& p, std::vector<double>&,
                                         std::vector<double>&) { p.startSigma = 0.0; }},
        RefusalCase{"denormalStartSigma", [](GaussianFitProblem& p, std::vector<double>&,
                                             std::vector<double>&) { p.startSigma = 4e-320; }},
        RefusalCase{"zeroFluxSign", [](GaussianFitProblem& p, std::vector<double>&,
                                       std::vector<double>&) { p.fluxSign = 0.0; }}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
