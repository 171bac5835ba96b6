/*
 * Chooses a line's rest wavelength and converts a centroid into a redshift. A usable typed value
 * skips the catalogue search entirely.
 */
#include "RestWavelength.h"

#include <cmath>

namespace halvane {

std::optional<double> chooseRestWavelength(std::optional<double> typed, std::optional<double> centroid,
                                           const Interval& range, std::span<const double> catalogue) {
    if (typed && std::isfinite(*typed) && *typed > 0.0) {
        return typed;
    }
    if (!centroid) {
        return std::nullopt;
    }
    std::optional<double> nearest;
    for (double wavelength : catalogue) {
        // Written as !(wavelength > 0.0) so that NaN entries are skipped too.
        if (!range.contains(wavelength) || !(wavelength > 0.0)) {
            continue;
        }
        const double distance = std::abs(wavelength - *centroid);
        // Take a centroid of 5000 with entries 4990 and 5010: the distances are equal, so 4990
        // wins in either catalogue order.
        if (!nearest || distance < std::abs(*nearest - *centroid) ||
            (distance == std::abs(*nearest - *centroid) && wavelength < *nearest)) {
            nearest = wavelength;
        }
    }
    return nearest;
}

Redshift redshiftOf(double centroid, double rest) {
    const double z = centroid / rest - 1.0;
    return {z, speedOfLightKmS * z};
}

} // namespace halvane
