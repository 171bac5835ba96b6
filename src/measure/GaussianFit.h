#pragma once

#include "spectrum/Interval.h"

#include <array>
#include <optional>
#include <span>

namespace halvane {

/// A Gaussian A·exp(−(x − μ)²/2s²) to fit to the residual r = f − C of a line's valid samples.
struct GaussianFitProblem {
    std::span<const double> wavelengths; ///< x of the valid samples inside the range, ascending (Å)
    std::span<const double> residuals;   ///< r = f − C at those samples
    Interval range;                      ///< the line range [a, b]
    double medianSpacing = 0.0;          ///< median sample spacing in the range (Å)
    double noiseSigma = 0.0;             ///< per-sample σ; 0 fits unweighted and reports a zero covariance
    double startAmplitude = 0.0;         ///< A at the start: the extreme of r
    double startCentre = 0.0;            ///< μ at the start: its wavelength
    double startSigma = 0.0;             ///< s at the start, already clamped by the caller
    double fluxSign = 1.0;               ///< sign(F); a fit whose amplitude has the other sign is refused
};

/// The accepted fit: parameters in the order amplitude, centre, sigma, and their covariance.
struct GaussianFitParameters {
    double amplitude = 0.0;
    double centre = 0.0;
    double sigma = 0.0;
    std::array<std::array<double, 3>, 3> covariance{}; ///< (JᵀWJ)⁻¹, scaled by the reduced χ²
    std::optional<double> reducedChiSquare;            ///< absent when fewer than 4 samples or σ = 0
};

/// Fits the Gaussian by weighted Levenberg–Marquardt. Returns nothing (the caller flags `fit`) unless
/// the fit converges with a < μ < b, s within [a quarter of the median spacing, b − a] and
/// sign(A) = fluxSign. Never returns NaN.
std::optional<GaussianFitParameters> fitGaussian(const GaussianFitProblem& problem);

} // namespace halvane
