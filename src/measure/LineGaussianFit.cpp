#include "LineGaussianFit.h"

#include "GaussianFit.h"
#include "LineWidths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace halvane {

namespace {

constexpr double sqrtTwoPi = 2.5066282746310002;

using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<std::array<double, 3>, 3>;

std::optional<Matrix3> inverse(const Matrix3& m) {
    Matrix3 adjugate{};
    adjugate[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    adjugate[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    adjugate[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    adjugate[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    adjugate[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    adjugate[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    adjugate[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    adjugate[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    adjugate[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double determinant = m[0][0] * adjugate[0][0] + m[0][1] * adjugate[1][0] + m[0][2] * adjugate[2][0];
    if (determinant == 0.0 || !std::isfinite(determinant)) {
        return std::nullopt;
    }
    for (auto& row : adjugate) {
        for (double& value : row) {
            value /= determinant;
        }
    }
    return adjugate;
}

// The fitted parameters θ = (A, μ, s) move with the residuals as δθ = P·δr, P = (JᵀJ)⁻¹Jᵀ (equal
// weights), and δr = δf − δC. The fit's covariance already holds the δf part (from its own scatter);
// the continuum adds δθ_C = −P·X·δc with X = [1, x − pivot], and δc depends on samples that may also
// be in the fit (for `ends`, the samples beside a and b), hence the cross term.
//
// For a quantity with gradient a in θ and b in c = (c0, c1), with G_c the continuum's weights per
// sample, the added variance is σ²·(2·aᵀP·G_cᵀ·v + ‖G_cᵀ·v‖²), v = b − (PX)ᵀa. Every sum over the
// samples in it is one of three small matrices: PX (3×2), P·G_cᵀ restricted to the fitted samples
// (3×2) and G_c·G_cᵀ (2×2). They are summed once here, so each quantity's error costs no pass.
class FitErrorPropagation {
public:
    FitErrorPropagation(const LineSamples& samples, const std::vector<std::size_t>& fitted,
                        const ContinuumEstimate& continuum, const GaussianFitParameters& fit,
                        double noiseSigma)
        : m_covariance(fit.covariance)
        , m_noiseSigma(noiseSigma) {
        if (!(noiseSigma > 0.0)) {
            return;
        }
        // One pass over the fitted samples: JᵀJ, and the sums of the Jacobian rows times the basis
        // [1, x − pivot] and times the continuum weights; P's column for a sample is (JᵀJ)⁻¹ times
        // its Jacobian row, so (JᵀJ)⁻¹ is applied to the two sums afterwards.
        const double sigmaSquared = fit.sigma * fit.sigma;
        Matrix3 normal{};
        std::array<std::array<double, 2>, 3> jacobianByBasis{};
        std::array<std::array<double, 2>, 3> jacobianByWeights{};
        for (std::size_t i : fitted) {
            const Vector3 row = jacobianRow(samples.wavelengths[i], fit, sigmaSquared);
            const double basis[2] = {1.0, samples.wavelengths[i] - continuum.line.pivot};
            const double weights[2] = {continuum.offset.weights[i], continuum.slope.weights[i]};
            for (int j = 0; j < 3; ++j) {
                for (int k = 0; k < 3; ++k) {
                    normal[j][k] += row[j] * row[k];
                }
                for (int c = 0; c < 2; ++c) {
                    jacobianByBasis[j][c] += row[j] * basis[c];
                    jacobianByWeights[j][c] += row[j] * weights[c];
                }
            }
        }
        const std::optional<Matrix3> normalInverse = inverse(normal);
        if (!normalInverse) {
            return;
        }
        for (int j = 0; j < 3; ++j) {
            for (int c = 0; c < 2; ++c) {
                for (int k = 0; k < 3; ++k) {
                    m_projectedBasis[j][c] += (*normalInverse)[j][k] * jacobianByBasis[k][c];
                    m_projectedWeights[j][c] += (*normalInverse)[j][k] * jacobianByWeights[k][c];
                }
            }
        }
        const std::size_t count = samples.wavelengths.size();
        for (std::size_t i = 0; i < count; ++i) {
            const double weights[2] = {continuum.offset.weights[i], continuum.slope.weights[i]};
            for (int c = 0; c < 2; ++c) {
                for (int d = 0; d < 2; ++d) {
                    m_weightProducts[c][d] += weights[c] * weights[d];
                }
            }
        }
        m_includesContinuum = true;
    }

    /// The error of a quantity with gradient `perParameter` in (A, μ, s) and `perContinuum` in (c0, c1).
    double error(const Vector3& perParameter, const std::array<double, 2>& perContinuum = {0.0, 0.0}) const {
        double variance = 0.0;
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                variance += perParameter[j] * m_covariance[j][k] * perParameter[k];
            }
        }
        if (m_includesContinuum) {
            // v = b − (PX)ᵀa: the quantity's dependence on the continuum's two coefficients.
            std::array<double, 2> viaContinuum = perContinuum;
            for (int c = 0; c < 2; ++c) {
                for (int j = 0; j < 3; ++j) {
                    viaContinuum[c] -= perParameter[j] * m_projectedBasis[j][c];
                }
            }
            double squares = 0.0;
            double cross = 0.0;
            for (int c = 0; c < 2; ++c) {
                for (int d = 0; d < 2; ++d) {
                    squares += viaContinuum[c] * m_weightProducts[c][d] * viaContinuum[d];
                }
                for (int j = 0; j < 3; ++j) {
                    cross += perParameter[j] * m_projectedWeights[j][c] * viaContinuum[c];
                }
            }
            variance += m_noiseSigma * m_noiseSigma * (2.0 * cross + squares);
        }
        return std::sqrt(std::max(0.0, variance));
    }

private:
    static Vector3 jacobianRow(double wavelength, const GaussianFitParameters& fit, double sigmaSquared) {
        const double offset = wavelength - fit.centre;
        const double shape = std::exp(-0.5 * offset * offset / sigmaSquared);
        return {shape, fit.amplitude * shape * offset / sigmaSquared,
                fit.amplitude * shape * offset * offset / (sigmaSquared * fit.sigma)};
    }

    Matrix3 m_covariance;
    double m_noiseSigma;
    bool m_includesContinuum = false;
    std::array<std::array<double, 2>, 3> m_projectedBasis{};   ///< P·X: Σ_n P[:, n]·[1, x_n − pivot]
    std::array<std::array<double, 2>, 3> m_projectedWeights{}; ///< Σ_n P[:, n]·[w0, w1] at sample n
    std::array<std::array<double, 2>, 2> m_weightProducts{};   ///< Σ_i [w0, w1]ᵢ ⊗ [w0, w1]ᵢ
};

} // namespace

double startingSigma(double flux, double amplitude, double medianSpacing, const Interval& range) {
    const double lowest = 0.5 * medianSpacing;
    const double highest = 0.5 * range.span();
    const double sigma = std::abs(flux) / (std::abs(amplitude) * sqrtTwoPi);
    if (!std::isfinite(sigma)) {
        return highest;
    }
    return std::clamp(sigma, std::min(lowest, highest), highest);
}

std::optional<GaussianLineFit> fitLineGaussian(const LineSamples& samples, const Interval& range,
                                               const ContinuumEstimate& continuum,
                                               const GaussianFitSeed& seed) {
    std::vector<std::size_t> fitted;
    std::vector<double> wavelengths;
    std::vector<double> residuals;
    const std::size_t bracketed = samples.rangeLast - samples.rangeFirst + 1;
    fitted.reserve(bracketed);
    wavelengths.reserve(bracketed);
    residuals.reserve(bracketed);
    for (std::size_t i = samples.rangeFirst; i <= samples.rangeLast; ++i) {
        const double x = samples.wavelengths[i];
        if (range.contains(x)) {
            fitted.push_back(i);
            wavelengths.push_back(x);
            residuals.push_back(samples.intensities[i] - continuum.line.at(x));
        }
    }
    GaussianFitProblem problem;
    problem.wavelengths = wavelengths;
    problem.residuals = residuals;
    problem.range = range;
    problem.medianSpacing = samples.medianSpacing;
    problem.noiseSigma = seed.noiseSigma;
    problem.startAmplitude = seed.extreme;
    problem.startCentre = seed.extremeWavelength;
    problem.startSigma = startingSigma(seed.flux, seed.extreme, samples.medianSpacing, range);
    problem.fluxSign = seed.flux >= 0.0 ? 1.0 : -1.0;
    const std::optional<GaussianFitParameters> parameters = fitGaussian(problem);
    if (!parameters) {
        return std::nullopt;
    }
    const GaussianFitParameters& p = *parameters;
    const FitErrorPropagation errors(samples, fitted, continuum, p, seed.noiseSigma);

    GaussianLineFit fit;
    fit.amplitude = p.amplitude;
    fit.amplitudeError = errors.error({1.0, 0.0, 0.0});
    fit.centre = p.centre;
    fit.centreError = errors.error({0.0, 1.0, 0.0});
    fit.sigma = p.sigma;
    fit.sigmaError = errors.error({0.0, 0.0, 1.0});
    fit.fwhm = gaussianFwhmPerSigma * p.sigma;
    fit.fwhmError = gaussianFwhmPerSigma * fit.sigmaError;
    fit.flux = sqrtTwoPi * p.amplitude * p.sigma;
    fit.fluxError = errors.error({sqrtTwoPi * p.sigma, 0.0, sqrtTwoPi * p.amplitude});
    fit.reducedChiSquare = p.reducedChiSquare;
    const double continuumAtCentre = continuum.line.at(p.centre);
    if (continuumAtCentre > 0.0) {
        const double squared = continuumAtCentre * continuumAtCentre;
        fit.equivalentWidth = -fit.flux / continuumAtCentre;
        fit.equivalentWidthError =
            errors.error({-sqrtTwoPi * p.sigma / continuumAtCentre, fit.flux * continuum.line.c1 / squared,
                          -sqrtTwoPi * p.amplitude / continuumAtCentre},
                         {fit.flux / squared, fit.flux * (p.centre - continuum.line.pivot) / squared});
    }
    const bool allFinite = std::isfinite(fit.amplitude) && std::isfinite(fit.centre) &&
                           std::isfinite(fit.sigma) && std::isfinite(fit.amplitudeError) &&
                           std::isfinite(fit.centreError) && std::isfinite(fit.sigmaError) &&
                           std::isfinite(fit.fluxError) &&
                           (!fit.equivalentWidthError || std::isfinite(*fit.equivalentWidthError));
    if (!allFinite) {
        return std::nullopt;
    }
    return fit;
}

} // namespace halvane
