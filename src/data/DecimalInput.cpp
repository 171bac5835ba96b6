#include "DecimalInput.h"

#include <charconv>

namespace halvane {

namespace {

std::optional<double> toDoubleWithoutGroups(const QString& text, QLocale locale) {
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

std::optional<double> parseNumberInLocaleOrWithPoint(const QString& text, const QLocale& locale) {
    if (const std::optional<double> value = toDoubleWithoutGroups(text, locale)) {
        return value;
    }
    QString withPoints = text;
    withPoints.replace(QLatin1Char(','), QLatin1Char('.'));
    return toDoubleWithoutGroups(withPoints, QLocale::c());
}

std::optional<double> parseDecimalInput(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return 0.0;
    }
    return parseNumberInLocaleOrWithPoint(trimmed, locale);
}

QString formatCFixed(double value, int decimals) {
    // "%.6f" of the largest double needs 316 characters. std::to_chars writes exactly what the C
    // format writes in the C locale; snprintf would take the user's decimal comma.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString formatTrimmedDecimal(double value) {
    QString text = formatCFixed(value, 6);
    // The regular expression "\.?0+$" removes an optional point and the zeros that end the text; as
    // "%.6f" always writes a point for a finite number, that is the zeros after the point.
    if (!text.contains(QLatin1Char('.'))) {
        return text;
    }
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char('0')) {
        --end;
    }
    if (end > 0 && text.at(end - 1) == QLatin1Char('.')) {
        --end;
    }
    text.truncate(end);
    return text;
}

} // namespace halvane
