#pragma once

namespace halvane {

/// The medium a wavelength is measured in.
enum class Medium { air, vacuum, unknown };

/// Wavelengths below this (Å) are the same in air and vacuum by convention: air absorbs there, so
/// catalogues quote vacuum values in both.
inline constexpr double airVacuumLowerLimitAngstroms = 2000.0;

/// The refractive index of standard air at a vacuum wavelength in ångströms (Morton 2000, ApJS 130,
/// 403, eq. 8, the IAU standard).
double refractiveIndexOfAir(double vacuumAngstroms);

/// A vacuum wavelength (Å) in standard air; unchanged below 2000 Å.
double airFromVacuum(double vacuumAngstroms);

/// An air wavelength (Å) in vacuum, inverting airFromVacuum by iteration to 1e-10 relative;
/// unchanged below 2000 Å.
double vacuumFromAir(double airAngstroms);

/// A wavelength (Å) of a series in `seriesMedium` as shown in `displayMedium`; unchanged when the two
/// agree or either is unknown (a medium nobody declared is never guessed).
double wavelengthInDisplayMedium(double angstroms, Medium seriesMedium, Medium displayMedium);

} // namespace halvane
