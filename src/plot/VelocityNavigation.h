#pragma once

#include "PlotAxisMode.h"
#include "spectrum/Interval.h"

#include <optional>

namespace halvane {

/// The wavelengths (Å) of the velocities `velocitiesKmS` about the reference wavelength
/// `referenceWavelength`: λ0·(1 + lo/c) .. λ0·(1 + hi/c). A velocity plot's wavelength zoom.
Interval wavelengthWindowOfVelocities(double referenceWavelength, const Interval& velocitiesKmS);

/// The velocity (km/s) of the wavelength `wavelength` (Å) about the reference wavelength: the
/// inverse of velocityToWavelength. The pointer layer works in wavelengths even in a velocity plot.
double velocityOfWavelength(double wavelength, double referenceWavelength);

/// The velocity width (km/s) a wavelength width (Å) spans at the reference wavelength. 0 when the
/// reference wavelength is not a finite positive number.
double velocityWidthOfWavelengthWidth(double wavelengthWidth, double referenceWavelength);

/// The velocity domain a velocity plot shows after zooming by `factor` (greater than 1 zooms in)
/// about the velocity `anchorKmS` (the centre when absent), by the rule of zoomedXDomain: zooming
/// in stops at `minimumWidthKmS`, zooming out stops at the full view the plot was set up with, and
/// the result lies inside that full view. `mode` must be a velocity mode.
Interval zoomedVelocityDomain(const PlotXAxisMode& mode, std::optional<double> anchorKmS, double factor,
                              double minimumWidthKmS);

/// The velocity domain after panning by `fractionOfWidth` of the shown width (positive: towards
/// higher velocities), kept inside the full view with its width unchanged. `mode` must be a
/// velocity mode.
Interval pannedVelocityDomain(const PlotXAxisMode& mode, double fractionOfWidth);

} // namespace halvane
