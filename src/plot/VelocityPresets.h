#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace halvane {

/// The speed of light (km/s) of the velocity conversion.
inline constexpr double speedOfLightKmS = 299792.458;

/// The id of the last preset row, "Custom", which stands for a typed wavelength.
QString customVelocityWavelengthPresetId();

/// One row of the rest wavelength picker.
struct VelocityWavelengthPreset {
    QString id;    ///< the wavelength with three decimals, or "custom"
    QString label; ///< the id, a space and the ion in parentheses; "Custom" for the last row
    std::optional<double> wavelength; ///< Å; absent for "Custom"
};

/// The 41 rows of the picker in display order: 40 common emission and absorption lines by
/// wavelength, then "Custom".
const std::vector<VelocityWavelengthPreset>& velocityWavelengthPresets();

/// The preset row with `id`, or null.
const VelocityWavelengthPreset* velocityPresetWithId(const QString& id);

/// The first row whose wavelength lies within 0.0005 Å of `wavelength`, or null.
const VelocityWavelengthPreset* velocityPresetNear(double wavelength);

} // namespace halvane
