/*
 * Implements the chart's redraw rule by comparing, field by field, the parts of two chart inputs
 * that change the picture. A base helper compares doubles while treating NaN as equal to NaN, and
 * the other helpers build on it for intervals, axis modes, overlays, fits and optional values.
 * hasSameDrawnContent chains these checks with &&, so it stops at the first difference.
 */
#include "SpectrumChartInputs.h"

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// Equal values, or both not a number: a domain broken by an overflow stays "the same" domain.
bool sameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameInterval(const Interval& a, const Interval& b) {
    return sameValue(a.lo, b.lo) && sameValue(a.hi, b.hi);
}

// The velocity-only fields are compared only in velocity mode, so two wavelength modes with
// different leftover reference wavelengths still compare equal. The full velocity domain is never
// compared.
bool sameAxisMode(const PlotXAxisMode& a, const PlotXAxisMode& b) {
    if (a.kind != b.kind) {
        return false;
    }
    return !a.isVelocity() || (sameValue(a.referenceWavelength, b.referenceWavelength) &&
                               sameInterval(a.velocityDomainKmS, b.velocityDomainKmS));
}

// Id and label are compared as well, so renaming an overlay or giving it a new id forces a redraw
// even when its numbers are the same.
bool sameOverlay(const VelocityOverlayEntry& a, const VelocityOverlayEntry& b) {
    return a.id == b.id && a.label == b.label && sameValue(a.referenceWavelength, b.referenceWavelength) &&
           sameInterval(a.velocityDomainKmS, b.velocityDomainKmS);
}

bool sameContinuum(const ContinuumLine& a, const ContinuumLine& b) {
    return sameValue(a.c0, b.c0) && sameValue(a.c1, b.c1) && sameValue(a.pivot, b.pivot);
}

bool sameGaussian(const GaussianCurve& a, const GaussianCurve& b) {
    return sameValue(a.amplitude, b.amplitude) && sameValue(a.centre, b.centre) &&
           sameValue(a.sigma, b.sigma);
}

// Two absent values are equal and one absent value always differs. The && keeps *b from being read
// unless both values are present.
template <typename T, typename Same>
bool sameOptional(const std::optional<T>& a, const std::optional<T>& b, Same same) {
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

bool sameMeasurementOverlay(const std::optional<MeasurementOverlay>& a,
                            const std::optional<MeasurementOverlay>& b) {
    return sameOptional(a, b, [](const MeasurementOverlay& x, const MeasurementOverlay& y) {
        // The four-iterator std::equal also compares lengths, so window lists of different sizes
        // always differ.
        return std::equal(x.sidebandWindows.begin(), x.sidebandWindows.end(), y.sidebandWindows.begin(),
                          y.sidebandWindows.end(), sameInterval) &&
               std::equal(x.continuumWindows.begin(), x.continuumWindows.end(), y.continuumWindows.begin(),
                          y.continuumWindows.end(), sameInterval) &&
               sameOptional(x.lineRange, y.lineRange, sameInterval) &&
               sameOptional(x.continuum, y.continuum, sameContinuum) &&
               sameOptional(x.gaussian, y.gaussian, sameGaussian) && x.color == y.color;
    });
}

} // namespace

// dataVersion, an integer compare, is checked first. spectralLines uses the entry type's own ==
// rather than the NaN-aware helpers here.
bool hasSameDrawnContent(const SpectrumChartInputs& a, const SpectrumChartInputs& b) {
    return a.dataVersion == b.dataVersion && sameInterval(a.xDomain, b.xDomain) &&
           sameInterval(a.sourceXDomain, b.sourceXDomain) &&
           sameAxisMode(a.view.xAxisMode, b.view.xAxisMode) &&
           std::equal(a.view.velocityOverlays.begin(), a.view.velocityOverlays.end(),
                      b.view.velocityOverlays.begin(), b.view.velocityOverlays.end(), sameOverlay) &&
           a.view.normaliseVelocityOverlays == b.view.normaliseVelocityOverlays &&
           sameValue(a.view.velocityOverlayYShift, b.view.velocityOverlayYShift) &&
           a.spectralLines == b.spectralLines && sameInterval(a.annotationXDomain, b.annotationXDomain) &&
           sameMeasurementOverlay(a.measurementOverlay, b.measurementOverlay);
}

} // namespace halvane
