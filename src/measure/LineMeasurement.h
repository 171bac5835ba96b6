#pragma once

#include "MeasurementFlags.h"
#include "spectrum/Interval.h"
#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace halvane {

/// How the continuum under a line is found.
enum class ContinuumMode {
    ends,       ///< the straight line through the data's linear interpolant at the range's two ends
    sidebands,  ///< a least-squares line through the valid samples of windows outside the range
    normalised, ///< C = 1: the spectrum is already divided by its continuum
};

/// The continuum as a straight line C(x) = c0 + c1·(x − pivot), x in Å, pivot the range's midpoint,
/// c0 in intensity units and c1 in intensity units per Å.
struct ContinuumLine {
    double c0 = 1.0;
    double c1 = 0.0;
    double pivot = 0.0;

    double at(double wavelength) const { return c0 + c1 * (wavelength - pivot); }
    bool operator==(const ContinuumLine&) const = default;
};

/// What to measure, in plotted wavelengths (Å, shifts included).
struct LineMeasurementSettings {
    Interval range; ///< the line range [a, b], a < b
    ContinuumMode continuumMode = ContinuumMode::ends;
    std::vector<Interval> sidebandWindows; ///< `sidebands` only: one or two windows outside the range
    std::optional<double> restWavelength;  ///< λ0 typed by the user (Å); absent lets the catalogue choose

    bool operator==(const LineMeasurementSettings&) const = default;
};

/// Where the per-sample noise σ of a measurement came from.
enum class NoiseSource {
    sidebands, ///< the scatter of the sideband samples about their fitted line, sqrt(RSS / (N − p))
    derSnr,    ///< DER_SNR's noise estimate over the line range
};

/// A Gaussian A·exp(−(x − μ)²/2s²) fitted to f − C, with values derived from it. Each error is one
/// standard deviation from the fit's covariance.
struct GaussianLineFit {
    double centre = 0.0; ///< μ, Å
    double centreError = 0.0;
    double sigma = 0.0; ///< s, Å
    double sigmaError = 0.0;
    double fwhm = 0.0; ///< 2.354820·s, Å
    double fwhmError = 0.0;
    double amplitude = 0.0; ///< A, intensity units; positive for emission
    double amplitudeError = 0.0;
    double flux = 0.0; ///< √(2π)·A·s, intensity·Å
    double fluxError = 0.0;
    std::optional<double> equivalentWidth; ///< −flux / C(μ), Å; absent where C(μ) ≤ 0
    std::optional<double> equivalentWidthError;
    std::optional<double> reducedChiSquare; ///< absent when no degree of freedom is left

    bool operator==(const GaussianLineFit&) const = default;
};

/// Everything measured on one line. Every value that can be undefined is optional; an error is
/// present exactly where its value is and an uncertainty can be derived.
struct LineMeasurement {
    LineMeasurementSettings settings;
    ContinuumLine continuum;
    int validSamples = 0;  ///< samples inside the range with a finite intensity
    int maskedSamples = 0; ///< samples inside the range without one
    double flux = 0.0;     ///< F = ∫ (f − C) dx, intensity·Å, emission positive
    std::optional<double> fluxError;
    std::optional<double> equivalentWidth; ///< W = ∫ (1 − f/C) dx, Å, absorption positive
    std::optional<double> equivalentWidthError;
    std::optional<double> centroid; ///< ∫ x (f − C) dx / F, Å
    std::optional<double> centroidError;
    std::optional<double> momentSigma; ///< second-moment width σ_m, Å
    std::optional<double> momentFWHM;  ///< 2.354820·σ_m, Å
    std::optional<double> fwhm;        ///< direct width at half the extreme, Å
    double extreme = 0.0;              ///< the extreme of f − C (the peak, or the deepest point)
    double extremeWavelength = 0.0;    ///< where it lies, Å
    std::optional<double> continuumAtCentroid;
    std::optional<double> derSNR;
    std::optional<double> rest; ///< λ0 used for z, Å
    std::optional<double> z;
    std::optional<double> czKmS;
    std::optional<GaussianLineFit> gaussian;
    NoiseSource noiseSource = NoiseSource::derSnr;
    double noiseSigma = 0.0; ///< the per-sample σ the uncertainties were propagated from
    MeasurementFlags flags;

    bool operator==(const LineMeasurement&) const = default;
};

/// Why a line could not be measured; the message is the user-facing text.
struct MeasurementError {
    QString message;
    bool operator==(const MeasurementError&) const = default;
};

/// Measures one line on one series' samples (plotted wavelengths and intensities), which may be in
/// ascending or descending wavelength order; the result is the same for either. A sample is valid
/// when its intensity is finite. `catalogueWavelengths` are the enabled catalogue lines (Å): when no
/// rest wavelength is typed, the one nearest the centroid inside the range is λ0.
Result<LineMeasurement, MeasurementError> measureLine(std::span<const DataPoint> samples,
                                                      const LineMeasurementSettings& settings,
                                                      std::span<const double> catalogueWavelengths = {});

} // namespace halvane
