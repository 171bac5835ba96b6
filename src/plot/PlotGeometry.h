#pragma once

/// The speed of light in km/s.
inline constexpr double speedOfLight = 299792.458;

/// Radial velocity in km/s of a wavelength relative to a reference wavelength (same unit).
double wavelengthToVelocity(double wavelength, double referenceWavelength);

/// The wavelength seen at a radial velocity in km/s relative to a reference wavelength.
double velocityToWavelength(double velocityKmS, double referenceWavelength);
