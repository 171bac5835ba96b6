/*
 * Computes the factors that scale each series so that its mean intensity over the plotted
 * wavelength range equals that of the first series. meanIntensityInSelection averages the points
 * inside the range after undoing the series' horizontal shift. normalizationScales uses it for the
 * reference and for every series. It returns the first failing case as a NormalizationError
 * instead of partial scales.
 */
#include "Normalization.h"

#include "reduction/SpectrumReduction.h"
#include "support/UpperVectorState.h"

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// The scaled extremes must stay drawable: the same test the readers apply to fresh samples, so a
// normalised series can never push the axis arithmetic past the largest double.
bool isPlottableAfterScaling(const SeriesRange& range, double scale) {
    // The extremes are scaled separately and reordered below, since a negative scale (means of
    // opposite sign) swaps them.
    const double a = range.minIntensity * scale;
    const double b = range.maxIntensity * scale;
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return false;
    }
    const Interval padded = paddedIntensityInterval(std::min(a, b), std::max(a, b));
    return std::isfinite(std::max(a, b) - std::min(a, b)) && std::isfinite(padded.lo) &&
           std::isfinite(padded.hi);
}

} // namespace

std::optional<double> meanIntensityInSelection(const SeriesEntry& series, Interval plottedWavelengthRange) {
    // The plotted range is moved back by xShift to reach the stored wavelengths: 6560 to 6570 with
    // a shift of 2 reads 6558 to 6568.
    const double lo = plottedWavelengthRange.lo - series.xShift;
    const double hi = plottedWavelengthRange.hi - series.xShift;
    if (std::isnan(lo) || std::isnan(hi) || !series.points) {
        return std::nullopt;
    }
    const std::span<const DataPoint> inside = pointsInRange(*series.points, lo, hi);
    if (inside.empty()) {
        return std::nullopt;
    }
    clearUpperVectorState();
    double sum = 0.0;
    for (const DataPoint& point : inside) {
        sum += point.intensity;
    }
    // A sum that overflows gives infinity here, which normalizationScales rejects as an invalid
    // mean.
    return sum / static_cast<double>(inside.size());
}

Result<std::vector<double>, NormalizationError> normalizationScales(std::span<const SeriesEntry> series,
                                                                    Interval plottedWavelengthRange) {
    std::vector<double> scales;
    if (series.empty()) {
        return scales;
    }
    // The reference is also the first series in the loop, so its own scale comes out as 1.
    const SeriesEntry& reference = series.front();
    const std::optional<double> referenceMean = meanIntensityInSelection(reference, plottedWavelengthRange);
    if (!referenceMean) {
        return NormalizationError::missingReference();
    }
    if (*referenceMean == 0.0) {
        return NormalizationError::zeroReference();
    }
    if (!std::isfinite(*referenceMean)) {
        return NormalizationError::invalidMean(reference.name);
    }

    scales.reserve(series.size());
    for (const SeriesEntry& entry : series) {
        const std::optional<double> mean = meanIntensityInSelection(entry, plottedWavelengthRange);
        if (!mean) {
            return NormalizationError::missingData(entry.name);
        }
        if (*mean == 0.0 || !std::isfinite(*mean)) {
            return NormalizationError::invalidMean(entry.name);
        }
        // A reference mean of 200 and a series mean of 50 give a scale of 4.
        const double scale = *referenceMean / *mean;
        // A scale that underflows to zero would flatten the series onto the axis: refuse it like
        // one that overflows.
        if (!std::isfinite(scale) || scale == 0.0) {
            return NormalizationError::invalidScale(entry.name);
        }
        // A series without a range skips only this check.
        if (entry.range && !isPlottableAfterScaling(*entry.range, scale)) {
            return NormalizationError::invalidScale(entry.name);
        }
        scales.push_back(scale);
    }
    return scales;
}

} // namespace halvane
