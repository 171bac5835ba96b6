/*
 * Maps a declared FITS wavelength unit text onto a known kind and converts values between that
 * kind, ångströms and the plot's display units. Ångströms are the common scale: file values are
 * multiplied into them, and display values are divided out of them. A missing or unrecognised unit
 * converts with factor 1, leaving values as read.
 */
#include "WavelengthUnit.h"

#include <cmath>

namespace halvane {

namespace {

// Case folding (rather than lower-casing) maps the micro sign U+00B5 onto the Greek mu U+03BC, so
// both spellings of "µm" meet in one comparison.
QString foldedUnitText(const QString& text) {
    return text.simplified().toCaseFolded();
}

// Expects text already passed through foldedUnitText, so "Angstrom", "NM" and "0.1  nm" arrive as
// "angstrom", "nm" and "0.1 nm". A lone "a" is read as ångström.
WavelengthUnitKind kindOfFoldedText(const QString& folded) {
    static const QString greekMicrometre = QString(QChar(0x03BC)) + u'm';
    if (folded == u"angstrom" || folded == u"angstroms" || folded == u"angstroem" || folded == u"a" ||
        folded == u"0.1 nm" || folded == u"0.1nm") {
        return WavelengthUnitKind::angstrom;
    }
    if (folded == u"nm") {
        return WavelengthUnitKind::nanometre;
    }
    if (folded == u"um" || folded == u"micron" || folded == u"microns" || folded == greekMicrometre) {
        return WavelengthUnitKind::micrometre;
    }
    if (folded == u"m") {
        return WavelengthUnitKind::metre;
    }
    if (folded == u"cm") {
        return WavelengthUnitKind::centimetre;
    }
    return WavelengthUnitKind::unknown;
}

} // namespace

WavelengthUnit parseWavelengthUnit(const std::optional<QString>& declaredText) {
    if (!declaredText) {
        return {};
    }
    const QString folded = foldedUnitText(*declaredText);
    // Blank text gives none rather than unknown, but the original spelling is still kept.
    if (folded.isEmpty()) {
        return {WavelengthUnitKind::none, *declaredText};
    }
    return {kindOfFoldedText(folded), *declaredText};
}

std::optional<double> angstromsPerUnit(WavelengthUnitKind kind) {
    switch (kind) {
    case WavelengthUnitKind::angstrom:
        return 1.0;
    case WavelengthUnitKind::nanometre:
        return 10.0;
    case WavelengthUnitKind::micrometre:
        return 1e4;
    case WavelengthUnitKind::metre:
        return 1e10;
    case WavelengthUnitKind::centimetre:
        return 1e8;
    case WavelengthUnitKind::none:
    case WavelengthUnitKind::unknown:
        break;
    }
    return std::nullopt;
}

double angstromsFromDeclaredUnit(double value, WavelengthUnitKind kind) {
    // Example: 500 in nanometres gives 5000 Å. With none or unknown the factor falls back to 1.
    return value * angstromsPerUnit(kind).value_or(1.0);
}

double angstromsFromLog10(double log10Value, WavelengthUnitKind kind) {
    // The power is taken before the unit factor: 3.7 in nanometres is 10^3.7 ≈ 5012 nm, about
    // 50119 Å.
    return angstromsFromDeclaredUnit(std::pow(10.0, log10Value), kind);
}

namespace {

double angstromsPerDisplayUnit(DisplayUnit unit) {
    switch (unit) {
    case DisplayUnit::angstrom:
        return 1.0;
    case DisplayUnit::nanometre:
        return 10.0;
    case DisplayUnit::micrometre:
        return 1e4;
    }
    // Reached only for a value outside the three enumerators, which then behaves as ångströms.
    return 1.0;
}

} // namespace

QString displayUnitSymbol(DisplayUnit unit) {
    switch (unit) {
    case DisplayUnit::angstrom:
        return QString(QChar(0x00C5));
    case DisplayUnit::nanometre:
        return QStringLiteral("nm");
    case DisplayUnit::micrometre:
        return QString(QChar(0x00B5)) + u'm';
    }
    return {};
}

// Example: 6563 Å shown in nanometres is 656.3.
double displayValueFromAngstroms(double angstroms, DisplayUnit unit) {
    return angstroms / angstromsPerDisplayUnit(unit);
}

double angstromsFromDisplayValue(double value, DisplayUnit unit) {
    return value * angstromsPerDisplayUnit(unit);
}

} // namespace halvane
