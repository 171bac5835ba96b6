#pragma once

#include "LineContinuum.h"
#include "LineSamples.h"

#include <optional>

namespace halvane {

/// What the Gaussian fit of a line starts from: the direct results it is seeded with.
struct GaussianFitSeed {
    double flux = 0.0;              ///< F, whose sign the fitted amplitude must share
    double extreme = 0.0;           ///< the extreme of r: the starting amplitude
    double extremeWavelength = 0.0; ///< its wavelength: the starting centre, Å
    double noiseSigma = 0.0;        ///< per-sample σ; 0 fits unweighted
};

/// The starting s: |F| / (|A|·√(2π)), the σ of a Gaussian with that flux and amplitude, clamped to
/// [half the median spacing, (b − a)/2].
double startingSigma(double flux, double amplitude, double medianSpacing, const Interval& range);

/// Fits A·exp(−(x − μ)²/2s²) to the residual r = f − C of the valid samples in the range (through
/// fitGaussian) and derives FWHM, flux √(2π)·A·s and W = −flux/C(μ). Each error comes from the fit's
/// covariance plus the continuum's uncertainty carried through the fit, so a continuum that moves with
/// the noise widens the amplitude's and the flux's errors. Absent when the fit fails or is refused.
std::optional<GaussianLineFit> fitLineGaussian(const LineSamples& samples, const Interval& range,
                                               const ContinuumEstimate& continuum,
                                               const GaussianFitSeed& seed);

} // namespace halvane
