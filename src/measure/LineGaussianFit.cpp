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
class FitErrorPropagation {
public:
    FitErrorPropagation(const LineSamples& samples, const ScratchVector<std::size_t>& fitted,
                        const ContinuumEstimate& continuum, const GaussianFitParameters& fit,
                        double noiseSigma)
        : m_samples(samples)
        , m_fitted(fitted)
        , m_continuum(continuum)
        , m_covariance(fit.covariance)
        , m_noiseSigma(noiseSigma) {
        ScratchVector<Vector3> jacobian;
        jacobian.reserve(fitted.size());
        Matrix3 normal{};
        for (std::size_t i : fitted) {
            const double offset = samples.wavelengths[i] - fit.centre;
            const double shape = std::exp(-0.5 * offset * offset / (fit.sigma * fit.sigma));
            const Vector3 row = {shape, fit.amplitude * shape * offset / (fit.sigma * fit.sigma),
                                 fit.amplitude * shape * offset * offset /
                                     (fit.sigma * fit.sigma * fit.sigma)};
            jacobian.push_back(row);
            for (int j = 0; j < 3; ++j) {
                for (int k = 0; k < 3; ++k) {
                    normal[j][k] += row[j] * row[k];
                }
            }
        }
        if (const std::optional<Matrix3> normalInverse = inverse(normal)) {
            m_projection.reserve(jacobian.size());
            for (const Vector3& row : jacobian) {
                Vector3 column{};
                for (int j = 0; j < 3; ++j) {
                    for (int k = 0; k < 3; ++k) {
                        column[j] += (*normalInverse)[j][k] * row[k];
                    }
                }
                m_projection.push_back(column);
            }
        }
    }

    /// The error of a quantity with gradient `perParameter` in (A, μ, s) and `perContinuum` in (c0, c1).
    double error(const Vector3& perParameter, const std::array<double, 2>& perContinuum = {0.0, 0.0}) const {
        double variance = 0.0;
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                variance += perParameter[j] * m_covariance[j][k] * perParameter[k];
            }
        }
        if (!m_projection.empty() && m_noiseSigma > 0.0) {
            // w = Pᵀa: how each fitted residual moves the quantity through the fit. Its entries and
            // those of v below are recomputed where needed rather than stored: each costs a few
            // products, a vector of them a fresh allocation of every sample per quantity.
            auto throughFit = [&](std::size_t n) {
                double weight = 0.0;
                for (int j = 0; j < 3; ++j) {
                    weight += perParameter[j] * m_projection[n][j];
                }
                return weight;
            };
            std::array<double, 2> viaContinuum = perContinuum;
            for (std::size_t n = 0; n < m_fitted.size(); ++n) {
                const double weight = throughFit(n);
                viaContinuum[0] -= weight;
                viaContinuum[1] -= weight * (m_samples.wavelengths[m_fitted[n]] - m_continuum.line.pivot);
            }
            // v = G_cᵀ·(b − XᵀPᵀa): the quantity's dependence on each sample through the continuum.
            auto continuumPart = [&](std::size_t i) {
                return viaContinuum[0] * m_continuum.offset.weights[i] +
                       viaContinuum[1] * m_continuum.slope.weights[i];
            };
            const std::size_t count = m_samples.wavelengths.size();
            double squares = 0.0;
            for (std::size_t i = 0; i < count; ++i) {
                const double part = continuumPart(i);
                squares += part * part;
            }
            double cross = 0.0;
            for (std::size_t n = 0; n < m_fitted.size(); ++n) {
                cross += throughFit(n) * continuumPart(m_fitted[n]);
            }
            variance += m_noiseSigma * m_noiseSigma * (2.0 * cross + squares);
        }
        return std::sqrt(std::max(0.0, variance));
    }

private:
    const LineSamples& m_samples;
    const ScratchVector<std::size_t>& m_fitted;
    const ContinuumEstimate& m_continuum;
    Matrix3 m_covariance;
    double m_noiseSigma;
    ScratchVector<Vector3> m_projection; ///< columns of Pᵀ, one per fitted sample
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
    ScratchVector<std::size_t> fitted;
    ScratchVector<double> wavelengths;
    ScratchVector<double> residuals;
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
