/*
 * Measures one line from raw samples to finished values. It selects and rescales the samples,
 * estimates the continuum and the noise, then derives flux, equivalent width, moments, the direct
 * width, a Gaussian fit and a redshift, and finally restores the input's intensity units. Most
 * quantities are SampleForm linear forms over the scaled intensities, so one form yields both a
 * value (valueAt) and its propagated error. The scale is applied before any form is evaluated and
 * undone only after every intensity-dependent result is set.
 */
#include "LineMeasurement.h"

#include "DerSnr.h"
#include "EquivalentWidth.h"
#include "FiniteMeasurement.h"
#include "IntensityScaling.h"
#include "InterpolantIntegrals.h"
#include "LineContinuum.h"
#include "LineGaussianFit.h"
#include "LineSamples.h"
#include "LineUncertainties.h"
#include "LineWidths.h"
#include "RestWavelength.h"

#include <cmath>
#include <utility>

namespace halvane {

namespace {

// Non-finite values become absent, so an optional here only ever holds a finite number.
std::optional<double> finiteOrNothing(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Only samples inside [a, b] are kept, so the bracketing neighbours and sideband samples never
// reach DER_SNR.
std::vector<double> intensitiesInRange(const LineSamples& samples, const Interval& range) {
    std::vector<double> inside;
    inside.reserve(samples.rangeLast - samples.rangeFirst + 1);
    for (std::size_t i = samples.rangeFirst; i <= samples.rangeLast; ++i) {
        if (range.contains(samples.wavelengths[i])) {
            inside.push_back(samples.intensities[i]);
        }
    }
    return inside;
}

} // namespace

Result<LineMeasurement, MeasurementError> measureLine(std::span<const DataPoint> samples,
                                                      const LineMeasurementSettings& settings,
                                                      std::span<const double> catalogueWavelengths) {
    Result<LineSamples, MeasurementError> selection = selectLineSamples(samples, settings);
    if (!selection) {
        return selection.error();
    }
    LineSamples selected = std::move(selection).value();
    // Every intensity is divided by one scale, and scaleIntensityUnits undoes it at the end, so
    // intermediate sums stay in a moderate range.
    const double scale = intensityScale(selected.intensities);
    for (double& intensity : selected.intensities) {
        intensity /= scale;
    }
    const std::span<const double> f = selected.intensities;
    const std::size_t count = f.size();
    const Interval range = settings.range;
    const double width = range.span();
    const double pivot = 0.5 * (range.lo + range.hi);

    LineMeasurement result;
    result.settings = settings;
    result.validSamples = selected.validInRange;
    result.maskedSamples = selected.maskedInRange;
    if (selected.gap) {
        result.flags.set(MeasurementFlag::gap);
    }

    const InterpolantNodes nodes = interpolantNodes(selected, range);
    // 1/scale is the unit level in scaled intensities, so a `normalised` continuum is 1 in the
    // original units.
    const ContinuumEstimate continuum = estimateContinuum(selected, nodes, settings, 1.0 / scale);
    result.continuum = continuum.line;

    const DerSnrEstimate derSnr = estimateDerSnr(intensitiesInRange(selected, range));
    result.derSNR = derSnr.snr ? finiteOrNothing(*derSnr.snr) : std::nullopt;
    std::optional<double> noise = derSnr.noise;
    // Sideband scatter replaces DER_SNR only when the sideband fit left a degree of freedom; the
    // source is recorded with it.
    if (continuum.sidebandNoise) {
        noise = continuum.sidebandNoise;
        result.noiseSource = NoiseSource::sidebands;
    }
    if (noise) {
        // Intensities near the largest double can overflow the estimate; without a finite σ there is
        // nothing to propagate.
        noise = std::isfinite(*noise) ? std::optional<double>(noiseAboveRounding(*noise, f)) : std::nullopt;
    }
    // A missing σ is stored as 0, which the Gaussian seed reads as an unweighted fit.
    result.noiseSigma = noise.value_or(0.0);
    // Each error is absent when there is no noise estimate or the propagated value is not finite.
    auto errorOf = [&](const SampleForm& form) -> std::optional<double> {
        if (!noise) {
            return std::nullopt;
        }
        return finiteOrNothing(propagatedError(form, *noise));
    };

    // Since C is straight and u = x − pivot runs symmetrically over [a, b]: ∫ C dx = c0·(b − a),
    // ∫ u C dx = c1·(b − a)³/12 and ∫ u² C dx = c0·(b − a)³/12.
    const double cubeTwelfth = width * width * width / 12.0;
    InterpolantMoments moments = interpolantMoments(nodes, pivot, count);
    SampleForm fluxForm = std::move(moments.zeroth);
    // With a 2 Å range and c0 = 5, the continuum takes 10 off ∫ f dx.
    fluxForm.addScaled(continuum.offset, -width);
    SampleForm firstMoment = std::move(moments.first);
    // For a 2 Å range, cubeTwelfth = 8/12 ≈ 0.667, which weights c1 in the first moment and c0 in
    // the second.
    firstMoment.addScaled(continuum.slope, -cubeTwelfth);
    SampleForm secondMoment = std::move(moments.second);
    secondMoment.addScaled(continuum.offset, -cubeTwelfth);

    result.flux = fluxForm.valueAt(f);
    result.fluxError = errorOf(fluxForm);

    // When no form comes back, W stays absent and the continuum flag records why.
    if (const std::optional<SampleForm> equivalentWidth = equivalentWidthForm(nodes, continuum, f)) {
        result.equivalentWidth = finiteOrNothing(equivalentWidth->valueAt(f));
        if (result.equivalentWidth) {
            result.equivalentWidthError = errorOf(*equivalentWidth);
        }
    } else {
        result.flags.set(MeasurementFlag::continuum);
    }

    const LineMoments lineShape = lineMoments(result.flux, firstMoment.valueAt(f), secondMoment.valueAt(f));
    if (lineShape.centroidOffset) {
        result.centroid = pivot + *lineShape.centroidOffset;
        // The centroid error comes from linearising first moment over flux; when that quotient has
        // no form, the error stays absent.
        if (const std::optional<SampleForm> offset = linearisedQuotient(firstMoment, fluxForm, f)) {
            result.centroidError = errorOf(*offset);
        }
        result.continuumAtCentroid = finiteOrNothing(continuum.line.at(*result.centroid));
    }
    if (lineShape.sigma) {
        result.momentSigma = lineShape.sigma;
        result.momentFWHM = gaussianFwhmPerSigma * *lineShape.sigma;
    }

    std::vector<double> nodeWavelengths;
    std::vector<double> nodeResiduals;
    nodeWavelengths.reserve(nodes.size());
    nodeResiduals.reserve(nodes.size());
    for (const InterpolantNode& node : nodes) {
        nodeWavelengths.push_back(node.wavelength);
        nodeResiduals.push_back(node.valueAt(f) - continuum.line.at(node.wavelength));
    }
    // The flux sign picks the peak for emission or the deepest point for absorption; zero flux
    // counts as emission.
    const double sign = result.flux >= 0.0 ? 1.0 : -1.0;
    const std::size_t peak = extremeNode(nodeResiduals, sign);
    result.extreme = nodeResiduals[peak];
    result.extremeWavelength = nodeWavelengths[peak];
    const DirectWidth direct = directFwhm(nodeWavelengths, nodeResiduals, sign, peak);
    result.fwhm = direct.fwhm;
    if (direct.unresolved) {
        result.flags.set(MeasurementFlag::unresolved);
    }

    // The Gaussian fit starts from the direct results: flux, extreme, its wavelength and the
    // per-sample σ.
    const GaussianFitSeed seed{result.flux, result.extreme, result.extremeWavelength, result.noiseSigma};
    result.gaussian = fitLineGaussian(selected, range, continuum, seed);
    if (!result.gaussian) {
        result.flags.set(MeasurementFlag::fit);
    }

    // Redshift needs both a rest wavelength (typed, or chosen from the catalogue near the
    // centroid) and a centroid.
    result.rest = chooseRestWavelength(settings.restWavelength, result.centroid, range, catalogueWavelengths);
    if (result.rest && result.centroid) {
        const Redshift redshift = redshiftOf(*result.centroid, *result.rest);
        result.z = finiteOrNothing(redshift.z);
        result.czKmS = finiteOrNothing(redshift.czKmS);
    }
    // Runs after every intensity-dependent value is set, so each one is returned in the input's
    // units.
    scaleIntensityUnits(result, scale);
    return withFiniteValues(std::move(result));
}

} // namespace halvane
