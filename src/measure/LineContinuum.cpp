/*
 * Builds the straight continuum under a line in one of three modes and returns it both as numbers
 * and as linear forms over the sample intensities. estimateContinuum picks the mode. `ends` reads
 * the two interpolant nodes at the range's ends, `sidebands` fits least squares to the sideband
 * samples, and `normalised` holds a fixed level. Because each coefficient is a weighted sum of
 * intensities, callers can carry its noise into every result.
 */
#include "LineContinuum.h"

#include <cmath>

namespace halvane {

namespace {

ContinuumEstimate throughRangeEnds(const LineSamples& samples, const InterpolantNodes& nodes,
                                   const Interval& range, double pivot) {
    const std::size_t count = samples.wavelengths.size();
    ContinuumEstimate estimate;
    estimate.offset = SampleForm::constantOver(count, 0.0);
    // Half of each end value gives the line's value at the midpoint pivot; ends of 4 and 6 give c0
    // = 5.
    addNodeValue(estimate.offset, nodes.front(), 0.5);
    addNodeValue(estimate.offset, nodes.back(), 0.5);
    estimate.slope = SampleForm::constantOver(count, 0.0);
    // c1 = (C(b) − C(a))/(b − a); ends of 4 and 6 across a 2 Å range give 1 per Å.
    addNodeValue(estimate.slope, nodes.back(), 1.0 / range.span());
    addNodeValue(estimate.slope, nodes.front(), -1.0 / range.span());
    estimate.line = {estimate.offset.valueAt(samples.intensities),
                     estimate.slope.valueAt(samples.intensities), pivot};
    return estimate;
}

ContinuumEstimate throughSidebands(const LineSamples& samples, double pivot) {
    const std::size_t count = samples.wavelengths.size();
    const std::vector<std::size_t>& chosen = samples.sidebandSamples;
    const double n = static_cast<double>(chosen.size());
    double meanOffset = 0.0;
    for (std::size_t i : chosen) {
        meanOffset += samples.wavelengths[i] - pivot;
    }
    // n comes from the precondition that the sidebands hold at least one sample; with none this
    // divides by zero.
    meanOffset /= n;
    double spread = 0.0;
    for (std::size_t i : chosen) {
        const double centred = samples.wavelengths[i] - pivot - meanOffset;
        spread += centred * centred;
    }

    ContinuumEstimate estimate;
    estimate.offset = SampleForm::constantOver(count, 0.0);
    estimate.slope = SampleForm::constantOver(count, 0.0);
    // A slope needs both sides of the line and enough samples to leave a scatter; without spread in x
    // there is no slope to find.
    const bool fitsSlope = samples.windowsWithSamples >= 2 && chosen.size() >= 3 && spread > 0.0;
    // One window holding five samples gives fitsSlope false, so one parameter, and the continuum
    // is the samples' mean.
    estimate.parameters = fitsSlope ? 2 : 1;
    // Least squares in the centred basis (1, u − ū), moved back to the pivot: c1 = Σ(u − ū) f / S and
    // c0 = f̄ − ū·c1, both linear in the sideband samples.
    for (std::size_t i : chosen) {
        const double centred = samples.wavelengths[i] - pivot - meanOffset;
        const double slopeWeight = fitsSlope ? centred / spread : 0.0;
        estimate.slope.weights[i] = slopeWeight;
        // With no slope, slopeWeight is 0 and each weight is 1/n, the plain mean.
        estimate.offset.weights[i] = 1.0 / n - meanOffset * slopeWeight;
    }
    estimate.line = {estimate.offset.valueAt(samples.intensities),
                     estimate.slope.valueAt(samples.intensities), pivot};

    // Noise needs a degree of freedom: three samples fitted with a line leave one, so σ =
    // sqrt(RSS/1); one sample with a constant leaves none and sidebandNoise stays absent.
    if (chosen.size() > static_cast<std::size_t>(estimate.parameters)) {
        const std::size_t freedom = chosen.size() - static_cast<std::size_t>(estimate.parameters);
        double squares = 0.0;
        for (std::size_t i : chosen) {
            const double residual = samples.intensities[i] - estimate.line.at(samples.wavelengths[i]);
            squares += residual * residual;
        }
        estimate.sidebandNoise = std::sqrt(squares / static_cast<double>(freedom));
    }
    return estimate;
}

} // namespace

ContinuumEstimate estimateContinuum(const LineSamples& samples, const InterpolantNodes& nodes,
                                    const LineMeasurementSettings& settings, double unitLevel) {
    // The pivot is the midpoint in every mode, so `ends` may average its two end values to get c0.
    const double pivot = 0.5 * (settings.range.lo + settings.range.hi);
    switch (settings.continuumMode) {
    case ContinuumMode::ends:
        return throughRangeEnds(samples, nodes, settings.range, pivot);
    case ContinuumMode::sidebands:
        return throughSidebands(samples, pivot);
    case ContinuumMode::normalised:
        break;
    }
    const std::size_t count = samples.wavelengths.size();
    // Zero parameters and no sideband noise: at() gives unitLevel at every wavelength.
    return {ContinuumLine{unitLevel, 0.0, pivot}, SampleForm::constantOver(count, unitLevel),
            SampleForm::constantOver(count, 0.0), 0, std::nullopt};
}

} // namespace halvane
