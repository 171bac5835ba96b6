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

bool sameAxisMode(const PlotXAxisMode& a, const PlotXAxisMode& b) {
    if (a.kind != b.kind) {
        return false;
    }
    return !a.isVelocity() || (sameValue(a.referenceWavelength, b.referenceWavelength) &&
                               sameInterval(a.velocityDomainKmS, b.velocityDomainKmS));
}

bool sameOverlay(const VelocityOverlayEntry& a, const VelocityOverlayEntry& b) {
    return a.id == b.id && a.label == b.label && sameValue(a.referenceWavelength, b.referenceWavelength) &&
           sameInterval(a.velocityDomainKmS, b.velocityDomainKmS);
}

} // namespace

bool hasSameDrawnContent(const SpectrumChartInputs& a, const SpectrumChartInputs& b) {
    return a.dataVersion == b.dataVersion && sameInterval(a.xDomain, b.xDomain) &&
           sameInterval(a.sourceXDomain, b.sourceXDomain) &&
           sameAxisMode(a.view.xAxisMode, b.view.xAxisMode) &&
           std::equal(a.view.velocityOverlays.begin(), a.view.velocityOverlays.end(),
                      b.view.velocityOverlays.begin(), b.view.velocityOverlays.end(), sameOverlay) &&
           a.view.normaliseVelocityOverlays == b.view.normaliseVelocityOverlays &&
           sameValue(a.view.velocityOverlayYShift, b.view.velocityOverlayYShift) &&
           a.spectralLines == b.spectralLines && sameInterval(a.annotationXDomain, b.annotationXDomain);
}

} // namespace halvane
