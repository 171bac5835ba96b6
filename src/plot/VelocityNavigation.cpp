/*
 * Converts between wavelengths and velocities with the Doppler relation v = (λ/λ0 − 1)·c. It also
 * adapts the shared wavelength zoom and pan rules to velocity plots: the shown velocity domain is
 * handed over in their "absent means full view" form, and the full velocity domain is used
 * whenever they return nothing.
 */
#include "VelocityNavigation.h"

#include "NavigationRules.h"
#include "PlotGeometry.h"

#include <cmath>

namespace halvane {

namespace {

// The wavelength rules treat "no zoom" as the full view, so the shown domain is handed to them that
// way when it is the full one.
OptionalInterval shownPartOf(const PlotXAxisMode& mode) {
    // An exact comparison, so only a domain identical to the full one counts as "no zoom".
    if (mode.velocityDomainKmS == mode.fullVelocityDomainKmS) {
        return std::nullopt;
    }
    return mode.velocityDomainKmS;
}

} // namespace

Interval wavelengthWindowOfVelocities(double referenceWavelength, const Interval& velocitiesKmS) {
    // Example: a velocity of c/1000 maps to λ0 × 1.001, and −c/1000 maps to λ0 × 0.999.
    return Interval{referenceWavelength * (1.0 + velocitiesKmS.lo / speedOfLight),
                    referenceWavelength * (1.0 + velocitiesKmS.hi / speedOfLight)};
}

double velocityOfWavelength(double wavelength, double referenceWavelength) {
    return (wavelength / referenceWavelength - 1.0) * speedOfLight;
}

double velocityWidthOfWavelengthWidth(double wavelengthWidth, double referenceWavelength) {
    // Written with !(x > 0) so that NaN is rejected along with zero and negative values.
    if (!std::isfinite(referenceWavelength) || !(referenceWavelength > 0.0)) {
        return 0.0;
    }
    return wavelengthWidth / referenceWavelength * speedOfLight;
}

Interval zoomedVelocityDomain(const PlotXAxisMode& mode, std::optional<double> anchorKmS, double factor,
                              double minimumWidthKmS) {
    // When the rule gives no domain, the full velocity domain is used instead.
    return zoomedXDomain(shownPartOf(mode), mode.fullVelocityDomainKmS, anchorKmS, factor, minimumWidthKmS)
        .value_or(mode.fullVelocityDomainKmS);
}

Interval pannedVelocityDomain(const PlotXAxisMode& mode, double fractionOfWidth) {
    return pannedXDomain(shownPartOf(mode), mode.fullVelocityDomainKmS, fractionOfWidth)
        .value_or(mode.fullVelocityDomainKmS);
}

} // namespace halvane
