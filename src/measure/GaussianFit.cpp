#include "GaussianFit.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multilarge_nlinear.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace halvane {

namespace {

constexpr std::size_t parameterCount = 3;
constexpr std::size_t maximumIterations = 200;
// Steps below this fraction of the parameters, or a gradient this small, end the iteration. The
// parameters are scaled to order one (see NormalisedProblem), so the tolerances are absolute in effect.
constexpr double stepTolerance = 1e-10;
constexpr double gradientTolerance = 1e-10;

/// GSL's default error handler aborts the process on any failure, including the ones a fit meets in
/// ordinary use (a singular Jacobian, no progress). Every GSL call in this library checks its status,
/// so the handler is switched off. The handler is process-wide and GSL keeps no per-thread copy:
/// swapping it around each call and restoring it would race between fits on different threads, so it
/// is switched off once, on the first fit. Only this library links GSL.
void silenceGslErrorHandlerOnce() {
    [[maybe_unused]] static const bool silenced = [] {
        gsl_set_error_handler_off();
        return true;
    }();
}

/// The fit in units of order one: x' = (x − x0)/L and r' = r/K with x0, L and K the start's centre,
/// sigma and |amplitude|, so that the parameters start near (±1, 0, 1) whatever the data's units
/// (astronomical fluxes of 1e-17 and wavelengths of 1e4 would otherwise leave the normal equations
/// badly scaled and the tolerances meaningless). Least squares is unchanged by this affine change.
/// One σ serves every sample, so the weighted minimum (weights 1/σ²) is the unweighted one: σ enters
/// only the covariance and χ², which fitGaussian scales back analytically, keeping huge or tiny σ
/// out of the iteration. x' and r' are formed on the fly: copies would cost two more passes and
/// their memory.
struct NormalisedProblem {
    std::span<const double> x;
    std::span<const double> r;
    double centreOrigin = 0.0;
    double inverseLength = 1.0;
    double inverseAmplitude = 1.0;
    // exp(−u²/2) at the parameters of the last residual evaluation: the trust-region method asks for
    // the Jacobian at the point whose residual it just accepted, so the exponentials are reused. Left
    // uninitialised: every evaluation overwrites all of it, and zeroing would cost a pass.
    std::unique_ptr<double[]> shape;
    std::array<double, parameterCount> shapeParameters{};
    bool shapeValid = false;
};

/// u = (x' − centre)/sigma as x·scale − offset, with x' = (x − x0)·(1/L) folded into one multiply-add.
struct StandardisedPosition {
    double scale = 0.0;
    double offset = 0.0;
};

/// The map from wavelength to u for the parameters (amplitude, centre, sigma), or nothing for a sigma
/// that cannot describe a Gaussian (zero, or so small that its inverse overflows).
std::optional<StandardisedPosition> standardisedPosition(const NormalisedProblem& problem,
                                                         const gsl_vector* parameters) {
    const double centre = gsl_vector_get(parameters, 1);
    const double sigma = gsl_vector_get(parameters, 2);
    const double inverseSigma = 1.0 / sigma;
    if (!std::isfinite(centre) || !std::isfinite(inverseSigma) || !std::isfinite(sigma))
        return std::nullopt;
    return StandardisedPosition{problem.inverseLength * inverseSigma,
                                (problem.centreOrigin * problem.inverseLength + centre) * inverseSigma};
}

void rememberShapeParameters(NormalisedProblem& problem, const gsl_vector* parameters) {
    for (std::size_t k = 0; k < parameterCount; ++k)
        problem.shapeParameters[k] = gsl_vector_get(parameters, k);
    problem.shapeValid = true;
}

/// Fills `shape` for the parameters; false when they cannot describe a Gaussian.
bool evaluateShape(NormalisedProblem& problem, const gsl_vector* parameters) {
    problem.shapeValid = false;
    const auto position = standardisedPosition(problem, parameters);
    if (!position)
        return false;
    const std::size_t n = problem.x.size();
    const double* x = problem.x.data();
    double* shape = problem.shape.get();
    for (std::size_t i = 0; i < n; ++i) {
        const double u = x[i] * position->scale - position->offset;
        shape[i] = std::exp(-0.5 * u * u);
    }
    rememberShapeParameters(problem, parameters);
    return true;
}

bool shapeMatches(const NormalisedProblem& problem, const gsl_vector* parameters) {
    if (!problem.shapeValid)
        return false;
    for (std::size_t k = 0; k < parameterCount; ++k) {
        if (problem.shapeParameters[k] != gsl_vector_get(parameters, k))
            return false;
    }
    return true;
}

/// The residual vector model − r', with the exponentials kept for the Jacobian in the same pass. A
/// non-finite value stops the iteration with an error status.
int residualFunction(const gsl_vector* parameters, void* context, gsl_vector* residual) {
    auto& problem = *static_cast<NormalisedProblem*>(context);
    problem.shapeValid = false;
    const double amplitude = gsl_vector_get(parameters, 0);
    const auto position = standardisedPosition(problem, parameters);
    if (!std::isfinite(amplitude) || !position)
        return GSL_EDOM;
    const std::size_t n = problem.x.size();
    const double* x = problem.x.data();
    const double* r = problem.r.data();
    double* shape = problem.shape.get();
    const double inverseAmplitude = problem.inverseAmplitude;
    double* out = residual->data;
    const std::size_t stride = residual->stride;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double u = x[i] * position->scale - position->offset;
        const double value = std::exp(-0.5 * u * u);
        shape[i] = value;
        const double difference = amplitude * value - r[i] * inverseAmplitude;
        out[i * stride] = difference;
        sum += difference;
    }
    rememberShapeParameters(problem, parameters);
    // One NaN or infinity anywhere makes the sum non-finite: a check per value would cost a pass.
    return std::isfinite(sum) ? GSL_SUCCESS : GSL_EDOM;
}

/// Sums over the samples that the normal equations need: g = Jᵀu and the lower triangle of JᵀJ, with
/// J the analytic Jacobian of the residual with respect to (amplitude, centre, sigma). Each row of J
/// is (e, A·e·u/s, A·e·u²/s) with e = exp(−u²/2), so one pass over the cached exponentials replaces
/// the stored n×3 matrix and the BLAS passes over it. `u` may be null when only JᵀJ is wanted.
struct NormalSums {
    std::array<double, parameterCount> gradient{};
    std::array<double, 6> normal{}; // (0,0), (1,0), (2,0), (1,1), (2,1), (2,2)
};

/// Two lanes of doubles: the sums run over even and odd samples side by side, which the compiler maps
/// onto one SSE2 register per sum; nine dependent chains of additions would otherwise bound the pass.
using LanePair = double __attribute__((vector_size(2 * sizeof(double))));

/// The normal sums over the samples, with the gradient when `withGradient` (u then is the residual).
template <bool withGradient>
NormalSums sumNormalEquationsInLanes(const NormalisedProblem& problem, double slopeFactor, double scale,
                                     double offset, const double* u, std::size_t uStride) {
    const std::size_t n = problem.x.size();
    const double* x = problem.x.data();
    const double* shapes = problem.shape.get();
    // Far in the wings u² may overflow; a zero exponential stands for a zero row, not 0·∞, so its
    // position is taken as zero.
    const auto positionAt = [&](std::size_t i) { return shapes[i] == 0.0 ? 0.0 : x[i] * scale - offset; };
    LanePair g0{}, g1{}, g2{};
    LanePair n00{}, n10{}, n20{}, n11{}, n21{}, n22{};
    const auto accumulate = [&](LanePair shape, LanePair position, LanePair weight) {
        const LanePair slope = slopeFactor * shape * position;
        const LanePair widthSlope = slope * position;
        n00 += shape * shape;
        n10 += slope * shape;
        n20 += widthSlope * shape;
        n11 += slope * slope;
        n21 += widthSlope * slope;
        n22 += widthSlope * widthSlope;
        if constexpr (withGradient) {
            g0 += shape * weight;
            g1 += slope * weight;
            g2 += widthSlope * weight;
        }
    };
    std::size_t i = 0;
    for (; i + 1 < n; i += 2) {
        const LanePair shape{shapes[i], shapes[i + 1]};
        const LanePair position{positionAt(i), positionAt(i + 1)};
        LanePair weight{};
        if constexpr (withGradient)
            weight = LanePair{u[i * uStride], u[(i + 1) * uStride]};
        accumulate(shape, position, weight);
    }
    if (i < n) {
        LanePair weight{};
        if constexpr (withGradient)
            weight = LanePair{u[i * uStride], 0.0};
        accumulate(LanePair{shapes[i], 0.0}, LanePair{positionAt(i), 0.0}, weight);
    }
    const auto total = [](LanePair lanes) { return lanes[0] + lanes[1]; };
    return {{total(g0), total(g1), total(g2)},
            {total(n00), total(n10), total(n20), total(n11), total(n21), total(n22)}};
}

NormalSums sumNormalEquations(const NormalisedProblem& problem, double amplitude, double centre, double sigma,
                              const double* u, std::size_t uStride) {
    const double inverseSigma = 1.0 / sigma;
    const double scale = problem.inverseLength * inverseSigma;
    const double offset = (problem.centreOrigin * problem.inverseLength + centre) * inverseSigma;
    const double slopeFactor = amplitude * inverseSigma;
    if (u != nullptr)
        return sumNormalEquationsInLanes<true>(problem, slopeFactor, scale, offset, u, uStride);
    return sumNormalEquationsInLanes<false>(problem, slopeFactor, scale, offset, nullptr, 0);
}

/// The Jacobian's products for the large-problem driver: v = Jᵀu and JᵀJ. Levenberg–Marquardt with the
/// Cholesky solver asks only for these, at the point whose residual it just accepted, so the
/// exponentials of that residual are reused. The untransposed product J·v is refused rather than
/// carried as code no fit runs: a driver that wanted it would fail every fit, not return a wrong one.
int jacobianProducts(CBLAS_TRANSPOSE_t transpose, const gsl_vector* parameters, const gsl_vector* u,
                     void* context, gsl_vector* v, gsl_matrix* normalMatrix) {
    auto& problem = *static_cast<NormalisedProblem*>(context);
    const double amplitude = gsl_vector_get(parameters, 0);
    if (!std::isfinite(amplitude))
        return GSL_EDOM;
    if (!shapeMatches(problem, parameters) && !evaluateShape(problem, parameters))
        return GSL_EDOM;
    const double centre = gsl_vector_get(parameters, 1);
    const double sigma = gsl_vector_get(parameters, 2);
    if (transpose != CblasTrans && v != nullptr)
        return GSL_EINVAL;
    const bool wantsGradient = v != nullptr && u != nullptr;
    const NormalSums sums = sumNormalEquations(
        problem, amplitude, centre, sigma, wantsGradient ? u->data : nullptr, wantsGradient ? u->stride : 0);
    double total = 0.0;
    if (wantsGradient) {
        for (std::size_t k = 0; k < parameterCount; ++k) {
            gsl_vector_set(v, k, sums.gradient[k]);
            total += sums.gradient[k];
        }
    }
    if (normalMatrix != nullptr) {
        const auto& m = sums.normal;
        const double full[parameterCount][parameterCount] = {
            {m[0], m[1], m[2]}, {m[1], m[3], m[4]}, {m[2], m[4], m[5]}};
        for (std::size_t row = 0; row < parameterCount; ++row) {
            for (std::size_t column = 0; column < parameterCount; ++column)
                gsl_matrix_set(normalMatrix, row, column, full[row][column]);
        }
        for (const double value : m)
            total += value;
    }
    return std::isfinite(total) ? GSL_SUCCESS : GSL_EDOM;
}

struct WorkspaceDeleter {
    void operator()(gsl_multilarge_nlinear_workspace* workspace) const {
        gsl_multilarge_nlinear_free(workspace);
    }
};

/// (JᵀJ)⁻¹ of the normalised fit into `inverse` (3×3); false when JᵀJ is not positive definite. The
/// normal matrix is the one the solver factorised at the solution, inverted by Cholesky as it does:
/// with the parameters scaled to order one it is well conditioned.
bool invertNormalMatrix(const gsl_matrix* normalMatrix, gsl_matrix* inverse) {
    if (gsl_matrix_memcpy(inverse, normalMatrix) != GSL_SUCCESS)
        return false;
    if (gsl_linalg_cholesky_decomp1(inverse) != GSL_SUCCESS)
        return false;
    return gsl_linalg_cholesky_invert(inverse) == GSL_SUCCESS;
}

double sign(double value) {
    return value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);
}

bool allFinite(std::span<const double> values) {
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

/// Whether the problem can be posed at all: enough finite samples and a usable start.
bool isPosable(const GaussianFitProblem& problem) {
    const double scalars[] = {problem.range.lo,   problem.range.hi,       problem.medianSpacing,
                              problem.noiseSigma, problem.startAmplitude, problem.startCentre,
                              problem.startSigma, problem.fluxSign};
    return problem.wavelengths.size() == problem.residuals.size() &&
           problem.wavelengths.size() >= parameterCount && allFinite(scalars) &&
           problem.range.lo < problem.range.hi && problem.medianSpacing > 0.0 && problem.noiseSigma >= 0.0 &&
           problem.startAmplitude != 0.0 && problem.startSigma > 0.0 && allFinite(problem.wavelengths) &&
           allFinite(problem.residuals);
}

/// Whether the driver's outcome is a converged fit. GSL reports "no progress" when not a single step
/// lowers the cost from the start; that is convergence when the start already is the minimum, which
/// the gradient test tells apart from a stuck iteration.
bool converged(int status, int info, const gsl_multilarge_nlinear_workspace* workspace) {
    if (status == GSL_SUCCESS)
        return true;
    if (status != GSL_EMAXITER || info != GSL_ENOPROG)
        return false;
    int testInfo = 0;
    const int testStatus = gsl_multilarge_nlinear_test(0.0, gradientTolerance, 0.0, &testInfo, workspace);
    return testStatus == GSL_SUCCESS && testInfo == 2;
}

} // namespace

std::optional<GaussianFitParameters> fitGaussian(const GaussianFitProblem& problem) {
    if (!isPosable(problem))
        return std::nullopt;
    silenceGslErrorHandlerOnce();

    const std::size_t n = problem.wavelengths.size();
    const double centreOrigin = problem.startCentre;
    const double lengthScale = problem.startSigma;
    const double amplitudeScale = std::abs(problem.startAmplitude);

    const double inverseLength = 1.0 / lengthScale;
    const double inverseAmplitude = 1.0 / amplitudeScale;
    if (!std::isfinite(inverseLength) || !std::isfinite(inverseAmplitude))
        return std::nullopt;
    NormalisedProblem normalised;
    normalised.x = problem.wavelengths;
    normalised.r = problem.residuals;
    normalised.centreOrigin = centreOrigin;
    normalised.inverseLength = inverseLength;
    normalised.inverseAmplitude = inverseAmplitude;
    normalised.shape = std::make_unique_for_overwrite<double[]>(n);

    gsl_multilarge_nlinear_fdf model{};
    model.f = residualFunction;
    model.df = jacobianProducts;
    model.fvv = nullptr;
    model.n = n;
    model.p = parameterCount;
    model.params = &normalised;

    gsl_multilarge_nlinear_parameters settings = gsl_multilarge_nlinear_default_parameters();
    settings.trs = gsl_multilarge_nlinear_trs_lm;
    // Three parameters and up to hundreds of thousands of samples: the callback hands over Jᵀf and
    // JᵀJ (3×3) from one pass over the samples, so no n×3 Jacobian is stored or swept by BLAS, and
    // the scaling above keeps the normal equations well conditioned for Cholesky.
    settings.solver = gsl_multilarge_nlinear_solver_cholesky;
    // The parameters are already of order one, so the damping needs no rescaling by the diagonal of
    // JᵀJ (Moré's scaling).
    settings.scale = gsl_multilarge_nlinear_scale_levenberg;

    std::unique_ptr<gsl_multilarge_nlinear_workspace, WorkspaceDeleter> workspace(
        gsl_multilarge_nlinear_alloc(gsl_multilarge_nlinear_trust, &settings, n, parameterCount));
    if (!workspace)
        return std::nullopt;

    double start[parameterCount] = {sign(problem.startAmplitude), 0.0, 1.0};
    gsl_vector_view startView = gsl_vector_view_array(start, parameterCount);
    if (gsl_multilarge_nlinear_init(&startView.vector, &model, workspace.get()) != GSL_SUCCESS)
        return std::nullopt;
    int info = 0;
    const int status = gsl_multilarge_nlinear_driver(maximumIterations, stepTolerance, gradientTolerance, 0.0,
                                                     nullptr, nullptr, &info, workspace.get());
    if (!converged(status, info, workspace.get()))
        return std::nullopt;

    const gsl_vector* solution = gsl_multilarge_nlinear_position(workspace.get());
    const double amplitude = gsl_vector_get(solution, 0) * amplitudeScale;
    const double centre = centreOrigin + gsl_vector_get(solution, 1) * lengthScale;
    // The model depends on s² only: a negative s is the same Gaussian.
    const double signedSigma = gsl_vector_get(solution, 2) * lengthScale;
    const double sigma = std::abs(signedSigma);
    if (!std::isfinite(amplitude) || !std::isfinite(centre) || !std::isfinite(sigma))
        return std::nullopt;

    const bool centreInside = problem.range.lo < centre && centre < problem.range.hi;
    const bool widthPlausible = sigma >= 0.25 * problem.medianSpacing && sigma <= problem.range.span();
    const bool signAgrees = sign(amplitude) == problem.fluxSign && amplitude != 0.0;
    if (!centreInside || !widthPlausible || !signAgrees)
        return std::nullopt;

    GaussianFitParameters result;
    result.amplitude = amplitude;
    result.centre = centre;
    result.sigma = sigma;

    if (problem.noiseSigma > 0.0) {
        double normalisedCovarianceValues[parameterCount * parameterCount] = {};
        gsl_matrix_view normalisedCovarianceView =
            gsl_matrix_view_array(normalisedCovarianceValues, parameterCount, parameterCount);
        gsl_matrix* normalisedCovariance = &normalisedCovarianceView.matrix;
        if (!invertNormalMatrix(workspace->JTJ, normalisedCovariance))
            return std::nullopt;

        double normalisedResidualSquares = 0.0;
        gsl_blas_ddot(gsl_multilarge_nlinear_residual(workspace.get()),
                      gsl_multilarge_nlinear_residual(workspace.get()), &normalisedResidualSquares);
        // With weights 1/σ² and residuals in units of K: (JᵀWJ)⁻¹ = (σ/K)²·D·C'·D, D = diag(K, L, L),
        // C' = (J'ᵀJ')⁻¹ of the normalised fit, and χ² = (K/σ)²·Σ r'². Scaled by χ²/(N − 3), σ cancels.
        const double noiseRatio = problem.noiseSigma * inverseAmplitude;
        double covarianceScale = noiseRatio * noiseRatio;
        if (n > parameterCount) {
            const double degreesOfFreedom = static_cast<double>(n - parameterCount);
            covarianceScale = normalisedResidualSquares / degreesOfFreedom;
            const double reducedChiSquare =
                normalisedResidualSquares / (noiseRatio * noiseRatio) / degreesOfFreedom;
            if (std::isfinite(reducedChiSquare))
                result.reducedChiSquare = reducedChiSquare;
        }
        const double parameterScale[parameterCount] = {amplitudeScale, lengthScale,
                                                       signedSigma < 0.0 ? -lengthScale : lengthScale};
        for (std::size_t row = 0; row < parameterCount; ++row) {
            for (std::size_t column = 0; column < parameterCount; ++column) {
                const double value = gsl_matrix_get(normalisedCovariance, row, column) * covarianceScale *
                                     parameterScale[row] * parameterScale[column];
                if (!std::isfinite(value))
                    return std::nullopt;
                result.covariance[row][column] = value;
            }
        }
    }
    return result;
}

} // namespace halvane
