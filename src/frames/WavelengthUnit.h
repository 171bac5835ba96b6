#pragma once

#include <QString>

#include <optional>

namespace halvane {

/// The wavelength units a file can declare.
enum class WavelengthUnitKind { none, angstrom, nanometre, micrometre, metre, centimetre, unknown };

/// The unit a file declares for its wavelengths (CUNIT1 or TUNITn), as read.
struct WavelengthUnit {
    WavelengthUnitKind kind = WavelengthUnitKind::none;
    QString declaredText; ///< the keyword's text exactly as written; empty when the keyword is missing

    bool operator==(const WavelengthUnit&) const = default;
};

/// Reads a FITS unit text into a wavelength unit, ignoring case and surrounding blanks. A missing or
/// blank text gives `none` (the values stay as they are); a text that names no wavelength unit gives
/// `unknown`, keeping the text.
WavelengthUnit parseWavelengthUnit(const std::optional<QString>& declaredText);

/// How many ångströms one of the unit is; nothing for `none` and `unknown`, which cannot be converted.
std::optional<double> angstromsPerUnit(WavelengthUnitKind kind);

/// A wavelength in the declared unit, in ångströms; unchanged when the unit is `none` or `unknown`.
double angstromsFromDeclaredUnit(double value, WavelengthUnitKind kind);

/// A logarithmic axis value (LOGLAM, log-linear DC-FLAG): log10 of the wavelength in the declared
/// unit, so the unit applies after the power of ten. Returns ångströms; for `none` and `unknown` the
/// power of ten itself.
double angstromsFromLog10(double log10Value, WavelengthUnitKind kind);

/// The units the plot can show wavelengths in.
enum class DisplayUnit { angstrom, nanometre, micrometre };

/// The symbol shown after a wavelength: "Å", "nm" or "µm".
QString displayUnitSymbol(DisplayUnit unit);

/// A wavelength in ångströms expressed in the display unit.
double displayValueFromAngstroms(double angstroms, DisplayUnit unit);

/// A wavelength in the display unit expressed in ångströms.
double angstromsFromDisplayValue(double value, DisplayUnit unit);

} // namespace halvane
