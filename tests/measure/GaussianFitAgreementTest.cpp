// fitGaussian hands GSL the normal equations summed in one pass over the samples instead of the n×3
// Jacobian. Here it is held against the plain way of posing the same fit: the whole Jacobian stored
// and swept by GSL's own linear algebra, JᵀJ for the covariance formed from it by BLAS. On seeded
// random lines over grids with ties, gaps and lonely samples both must accept the same fits and
// agree on every reported value to rounding.
#include "measure/GaussianFit.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace halvane;

namespace {

/// The residual model·K⁻¹ − r·K⁻¹ in the start's units (x' = (x − x0)/L, r' = r/K), stored whole.
struct PlainProblem {
    const GaussianFitProblem* problem = nullptr;
    double amplitudeScale = 1.0;
};

double standardised(const PlainProblem& plain, double x, const gsl_vector* parameters) {
    const GaussianFitProblem& p = *plain.problem;
    const double xPrime = (x - p.startCentre) / p.startSigma;
    return (xPrime - gsl_vector_get(parameters, 1)) / gsl_vector_get(parameters, 2);
}

int plainResidual(const gsl_vector* parameters, void* context, gsl_vector* residual) {
    const auto& plain = *static_cast<const PlainProblem*>(context);
    const GaussianFitProblem& p = *plain.problem;
    for (std::size_t i = 0; i < p.wavelengths.size(); ++i) {
        const double u = standardised(plain, p.wavelengths[i], parameters);
        const double value =
            gsl_vector_get(parameters, 0) * std::exp(-0.5 * u * u) - p.residuals[i] / plain.amplitudeScale;
        if (!std::isfinite(value))
            return GSL_EDOM;
        gsl_vector_set(residual, i, value);
    }
    return GSL_SUCCESS;
}

int plainJacobian(const gsl_vector* parameters, void* context, gsl_matrix* jacobian) {
    const auto& plain = *static_cast<const PlainProblem*>(context);
    const GaussianFitProblem& p = *plain.problem;
    const double amplitude = gsl_vector_get(parameters, 0);
    const double sigma = gsl_vector_get(parameters, 2);
    for (std::size_t i = 0; i < p.wavelengths.size(); ++i) {
        const double u = standardised(plain, p.wavelengths[i], parameters);
        const double shape = std::exp(-0.5 * u * u);
        const double slope = shape == 0.0 ? 0.0 : amplitude * shape * u / sigma;
        gsl_matrix_set(jacobian, i, 0, shape);
        gsl_matrix_set(jacobian, i, 1, slope);
        gsl_matrix_set(jacobian, i, 2, shape == 0.0 ? 0.0 : slope * u);
    }
    return GSL_SUCCESS;
}

struct PlainWorkspaceDeleter {
    void operator()(gsl_multifit_nlinear_workspace* workspace) const { gsl_multifit_nlinear_free(workspace); }
};

double signOf(double value) {
    return value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);
}

/// The same Levenberg–Marquardt fit, acceptance rules and covariance, posed the plain way. Only for
/// problems that pass fitGaussian's input checks (the generator below makes no others).
std::optional<GaussianFitParameters> plainFit(const GaussianFitProblem& p) {
    gsl_set_error_handler_off();
    const std::size_t n = p.wavelengths.size();
    PlainProblem plain{&p, std::abs(p.startAmplitude)};
    gsl_multifit_nlinear_fdf model{};
    model.f = plainResidual;
    model.df = plainJacobian;
    model.n = n;
    model.p = 3;
    model.params = &plain;
    gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
    settings.trs = gsl_multifit_nlinear_trs_lm;
    settings.solver = gsl_multifit_nlinear_solver_cholesky;
    settings.scale = gsl_multifit_nlinear_scale_levenberg;
    std::unique_ptr<gsl_multifit_nlinear_workspace, PlainWorkspaceDeleter> workspace(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, n, 3));
    double start[3] = {signOf(p.startAmplitude), 0.0, 1.0};
    gsl_vector_view startView = gsl_vector_view_array(start, 3);
    if (gsl_multifit_nlinear_init(&startView.vector, &model, workspace.get()) != GSL_SUCCESS)
        return std::nullopt;
    int info = 0;
    const int status =
        gsl_multifit_nlinear_driver(200, 1e-10, 1e-10, 0.0, nullptr, nullptr, &info, workspace.get());
    bool converged = status == GSL_SUCCESS;
    if (status == GSL_EMAXITER && info == GSL_ENOPROG) {
        int testInfo = 0;
        converged = gsl_multifit_nlinear_test(0.0, 1e-10, 0.0, &testInfo, workspace.get()) == GSL_SUCCESS &&
                    testInfo == 2;
    }
    if (!converged)
        return std::nullopt;

    const gsl_vector* solution = gsl_multifit_nlinear_position(workspace.get());
    GaussianFitParameters result;
    result.amplitude = gsl_vector_get(solution, 0) * plain.amplitudeScale;
    result.centre = p.startCentre + gsl_vector_get(solution, 1) * p.startSigma;
    const double signedSigma = gsl_vector_get(solution, 2) * p.startSigma;
    result.sigma = std::abs(signedSigma);
    if (!(p.range.lo < result.centre && result.centre < p.range.hi) ||
        result.sigma < 0.25 * p.medianSpacing || result.sigma > p.range.span() ||
        signOf(result.amplitude) != p.fluxSign)
        return std::nullopt;
    if (p.noiseSigma == 0.0)
        return result;

    // In data units: J_data = J'·diag(1/K, 1/L, ±1/L)·K, so (J_dataᵀJ_data)⁻¹ = D·(J'ᵀJ')⁻¹·D/K² with
    // D = diag(K, L, ±L); times σ² when no degree of freedom is left, else times Σr²/(N − 3).
    double covarianceValues[9] = {};
    gsl_matrix_view covariance = gsl_matrix_view_array(covarianceValues, 3, 3);
    if (gsl_blas_dsyrk(CblasLower, CblasTrans, 1.0, gsl_multifit_nlinear_jac(workspace.get()), 0.0,
                       &covariance.matrix) != GSL_SUCCESS ||
        gsl_linalg_cholesky_decomp1(&covariance.matrix) != GSL_SUCCESS ||
        gsl_linalg_cholesky_invert(&covariance.matrix) != GSL_SUCCESS)
        return std::nullopt;
    double squares = 0.0;
    gsl_blas_ddot(gsl_multifit_nlinear_residual(workspace.get()),
                  gsl_multifit_nlinear_residual(workspace.get()), &squares);
    const double K = plain.amplitudeScale;
    double factor = (p.noiseSigma / K) * (p.noiseSigma / K);
    if (n > 3) {
        factor = squares / static_cast<double>(n - 3);
        result.reducedChiSquare =
            squares * K * K / (p.noiseSigma * p.noiseSigma) / static_cast<double>(n - 3);
    }
    const double scale[3] = {K, p.startSigma, signedSigma < 0.0 ? -p.startSigma : p.startSigma};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            result.covariance[row][column] =
                gsl_matrix_get(&covariance.matrix, row, column) * factor * scale[row] * scale[column];
    }
    return result;
}

/// A random line and grid: even or jittered spacing, repeated wavelengths, a gap cut out of the
/// range, a lonely sample far out in it; units from 1e-17 to 1e3 in flux; lines narrow, wide, off
/// centre or partly outside the range; with or without noise.
struct RandomCase {
    std::vector<double> x;
    std::vector<double> r;
    GaussianFitProblem problem;
};

RandomCase randomCase(std::mt19937_64& engine) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    RandomCase c;
    const double lo = 1000.0 + 9000.0 * unit(engine);
    const double span = 5.0 + 100.0 * unit(engine);
    const int count = 4 + static_cast<int>(std::pow(unit(engine), 2.0) * 3000.0);
    const double spacing = span / (count - 1);
    for (int i = 0; i < count; ++i) {
        double x = lo + spacing * i;
        if (unit(engine) < 0.5)
            x += 0.4 * spacing * (unit(engine) - 0.5);
        c.x.push_back(std::clamp(x, lo, lo + span));
        if (unit(engine) < 0.05)
            c.x.push_back(c.x.back()); // a tie
    }
    if (unit(engine) < 0.4) {
        // A gap over a fifth of the range, leaving one lonely sample in its middle.
        const double gapLo = lo + span * unit(engine) * 0.8;
        const double gapHi = gapLo + 0.2 * span;
        const double lonely = 0.5 * (gapLo + gapHi);
        std::erase_if(c.x, [&](double x) { return x > gapLo && x < gapHi; });
        c.x.push_back(lonely);
    }
    std::sort(c.x.begin(), c.x.end());

    const double fluxUnit = std::pow(10.0, -17.0 + 20.0 * unit(engine));
    const double amplitude = (unit(engine) < 0.5 ? -1.0 : 1.0) * fluxUnit * (0.2 + unit(engine));
    const double centre = lo - 0.1 * span + 1.2 * span * unit(engine);
    const double sigma = spacing * std::pow(10.0, -0.5 + 3.0 * unit(engine));
    const double noise = unit(engine) < 0.3 ? 0.0 : std::abs(amplitude) * 0.2 * unit(engine);
    std::normal_distribution<double> scatter(0.0, 1.0);
    for (const double x : c.x) {
        const double u = (x - centre) / sigma;
        c.r.push_back(amplitude * std::exp(-0.5 * u * u) + noise * scatter(engine));
    }

    GaussianFitProblem& p = c.problem;
    p.wavelengths = c.x;
    p.residuals = c.r;
    p.range = Interval{lo, lo + span};
    p.medianSpacing = spacing;
    // Noise-free samples are fitted unweighted: with a σ their covariance would be scaled by the
    // residual left by the iteration's tolerance, which no two ways of iterating share.
    p.noiseSigma = noise * (0.5 + unit(engine));
    const bool emission = amplitude > 0.0;
    const auto extreme =
        emission ? std::max_element(c.r.begin(), c.r.end()) : std::min_element(c.r.begin(), c.r.end());
    p.startAmplitude = *extreme;
    p.startCentre = c.x[extreme - c.r.begin()];
    p.startSigma = std::clamp(sigma * (0.5 + unit(engine)), 0.5 * spacing, 0.5 * span);
    p.fluxSign = emission ? 1.0 : -1.0;
    return c;
}

/// |a − b| within `relative` of the larger magnitude, or both below `floor`.
bool agrees(double a, double b, double relative, double floor) {
    return std::abs(a - b) <= relative * std::max({std::abs(a), std::abs(b)}) + floor;
}

TEST(GaussianFitAgreement, acceptsAndReportsWhatThePlainFitDoes) {
    std::mt19937_64 engine(20261217);
    int accepted = 0;
    constexpr int cases = 400;
    for (int k = 0; k < cases; ++k) {
        const RandomCase c = randomCase(engine);
        const GaussianFitProblem& p = c.problem;
        const auto fast = fitGaussian(p);
        const auto plain = plainFit(p);
        SCOPED_TRACE(testing::Message() << "case " << k << ": " << p.wavelengths.size() << " samples over ["
                                        << p.range.lo << ", " << p.range.hi << "]");
        ASSERT_EQ(fast.has_value(), plain.has_value());
        if (!fast)
            continue;
        ++accepted;
        // The iteration stops once a step falls below 1e-10 of the parameters; how far that leaves it
        // from the minimum depends on how well the samples pin the line down, so two ways of summing
        // stop a little apart. Both must stop far inside the parameters' own standard errors (a
        // thousandth of one), or within 1e-6 of the value where there is no noise to set that scale (a line
        // barely sampled is pinned down no better than that even without noise).
        const double values[3][2] = {{fast->amplitude, plain->amplitude},
                                     {fast->centre - p.startCentre, plain->centre - p.startCentre},
                                     {fast->sigma, plain->sigma}};
        const double sizes[3] = {std::abs(plain->amplitude), plain->sigma, plain->sigma};
        for (int k = 0; k < 3; ++k) {
            const double standardError = std::sqrt(plain->covariance[k][k]);
            EXPECT_TRUE(agrees(values[k][0], values[k][1], 0.0, 1e-6 * sizes[k] + 1e-3 * standardError))
                << "parameter " << k << ": " << values[k][0] << " vs " << values[k][1] << " (standard error "
                << standardError << ")";
        }
        ASSERT_EQ(fast->reducedChiSquare.has_value(), plain->reducedChiSquare.has_value());
        if (fast->reducedChiSquare) {
            // χ² is stationary at the minimum: the small difference in where the fits stop barely moves it.
            EXPECT_TRUE(agrees(*fast->reducedChiSquare, *plain->reducedChiSquare, 1e-7, 0.0))
                << *fast->reducedChiSquare << " vs " << *plain->reducedChiSquare;
        }
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // JᵀJ is taken where each fit stopped, and a poorly constrained line (narrower than its
                // samples, or mostly outside the range) lets that move it by up to a percent. Terms are
                // held against the scale of their diagonal neighbours.
                const double scale =
                    std::sqrt(std::abs(plain->covariance[row][row] * plain->covariance[column][column]));
                EXPECT_TRUE(
                    agrees(fast->covariance[row][column], plain->covariance[row][column], 0.0, 1e-2 * scale))
                    << "covariance " << row << ", " << column << ": " << fast->covariance[row][column]
                    << " vs " << plain->covariance[row][column];
            }
        }
    }
    // The generator must pose enough fits that succeed for the comparison to mean something.
    EXPECT_GT(accepted, cases / 4);
}

} // namespace
