/*
 * Parses the angle and number texts of header keywords into degrees. Right ascensions and signed
 * angles both try the sexagesimal form first, fall back to a plain decimal, and then check the
 * range. The sexagesimal parser keeps the sign apart from the magnitude. The decimal parser
 * accepts a FITS D exponent and rejects any result that is not finite.
 */
#include "HeaderAngles.h"

#include <QRegularExpression>

#include <cmath>

namespace halvane {

namespace {

// Degrees (or hours) with minutes and optional seconds, joined by colons or blanks. The sign is
// kept apart so that "-00:30:00" stays negative.
struct Sexagesimal {
    bool negative = false;
    double units = 0; ///< the whole value in the first field's unit
};

std::optional<Sexagesimal> parseSexagesimal(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([+-]?)(\d{1,3})(?::|\s+)(\d{1,2})(?:(?::|\s+)(\d{1,2}(?:\.\d*)?))?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const double whole = match.captured(2).toDouble();
    const double minutes = match.captured(3).toDouble();
    const double seconds = match.captured(4).isEmpty() ? 0.0 : match.captured(4).toDouble();
    // Minutes or seconds of 60 or more are refused, so "10:60:00" gives nothing rather than 11;
    // the leading field has no such bound here.
    if (minutes >= 60.0 || seconds >= 60.0) {
        return std::nullopt;
    }
    // For example, "12 30 36" gives 12 + 30/60 + 36/3600 = 12.51 units, not negative.
    return Sexagesimal{match.captured(1) == u"-", whole + minutes / 60.0 + seconds / 3600.0};
}

} // namespace

std::optional<double> decimalNumber(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?\s*$)"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    // FITS allows a D exponent for double precision.
    QString number = text.trimmed();
    number.replace(u'd', u'e').replace(u'D', u'e');
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> rightAscensionDegrees(const QString& text) {
    double degrees = 0;
    if (const std::optional<Sexagesimal> hours = parseSexagesimal(text)) {
        if (hours->negative) {
            return std::nullopt;
        }
        // Hours to degrees: 12.51 h becomes 187.65°. A negative sexagesimal value is refused just
        // above, while a negative decimal is caught by the range check below.
        degrees = hours->units * 15.0;
    } else if (const std::optional<double> number = decimalNumber(text)) {
        degrees = *number;
    } else {
        return std::nullopt;
    }
    // The upper bound is open, so "24:00:00" gives 360 and is refused.
    if (!(degrees >= 0.0 && degrees < 360.0)) {
        return std::nullopt;
    }
    return degrees;
}

std::optional<double> signedAngleDegrees(const QString& text, double limitDegrees) {
    double degrees = 0;
    if (const std::optional<Sexagesimal> angle = parseSexagesimal(text)) {
        degrees = angle->negative ? -angle->units : angle->units;
    } else if (const std::optional<double> number = decimalNumber(text)) {
        degrees = *number;
    } else {
        return std::nullopt;
    }
    if (!(std::abs(degrees) <= limitDegrees)) {
        return std::nullopt;
    }
    return degrees;
}

} // namespace halvane
