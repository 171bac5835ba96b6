#pragma once

#include <QString>

#include <optional>

namespace halvane {

/// A right ascension in degrees from "hh:mm:ss.s" or "hh mm ss.s" (hours), or from a plain decimal
/// number (degrees); nothing when the text is neither or lies outside [0, 360) degrees.
std::optional<double> rightAscensionDegrees(const QString& text);

/// An angle in degrees from "±dd:mm:ss.s" or "±dd mm ss.s", or a plain decimal number, within
/// ±`limitDegrees` (90 for a declination or latitude, 360 for a longitude); nothing otherwise.
std::optional<double> signedAngleDegrees(const QString& text, double limitDegrees);

/// A plain decimal number (surrounding blanks allowed), finite; nothing otherwise.
std::optional<double> decimalNumber(const QString& text);

} // namespace halvane
