#pragma once

#include "spectrum/Interval.h"

#include <optional>
#include <span>

namespace halvane {

/// The speed of light, km/s.
inline constexpr double speedOfLightKmS = 299792.458;

/// λ0 for a line: a typed rest wavelength (positive and finite) wins; else the catalogue wavelength
/// nearest the centroid inside the range (the shorter of two equally near), if any.
std::optional<double> chooseRestWavelength(std::optional<double> typed, std::optional<double> centroid,
                                           const Interval& range, std::span<const double> catalogue);

/// z = x_c/λ0 − 1 and cz in km/s.
struct Redshift {
    double z = 0.0;
    double czKmS = 0.0;
};

/// The redshift of a centroid against a positive rest wavelength.
Redshift redshiftOf(double centroid, double rest);

} // namespace halvane
