/*
 * Reads and writes the Measurements panel's two text fields, the sideband window and the rest
 * wavelength. An empty text means unset and is not an error. Anything unreadable yields the
 * message the panel shows. The writers use formatTrimmedDecimal, so a value written out reads back
 * through the parsers.
 */
#include "MeasurementFieldParsing.h"

#include "data/DecimalInput.h"

#include <cmath>
#include <utility>

namespace halvane {

namespace {

QString windowFormatMessage() {
    return QStringLiteral("Type a window as two wavelengths in Å, e.g. 6540–6550.");
}

/// Where the two ends are joined: the first dash or colon after the first character (a leading
/// minus belongs to the number).
qsizetype separatorPosition(const QString& text) {
    // The scan starts at index 1, so "-10–20" splits after "-10", not before it.
    for (qsizetype position = 1; position < text.size(); ++position) {
        const QChar character = text.at(position);
        if (character == u'–' || character == u'—' || character == u'-' || character == u':') {
            // "1e-3" keeps its exponent sign.
            const QChar before = text.at(position - 1);
            // For example, "1e-3-2e-3" skips the dash after "e" and splits at index 4 into "1e-3"
            // and "2e-3".
            if (character == u'-' && (before == u'e' || before == u'E')) {
                continue;
            }
            return position;
        }
    }
    return -1;
}

} // namespace

Result<OptionalInterval, QString> parseSidebandWindowText(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return OptionalInterval{};
    }
    const qsizetype separator = separatorPosition(trimmed);
    if (separator < 0) {
        return windowFormatMessage();
    }
    const std::optional<double> first =
        parseNumberInLocaleOrWithPoint(trimmed.left(separator).trimmed(), locale);
    const std::optional<double> second =
        parseNumberInLocaleOrWithPoint(trimmed.mid(separator + 1).trimmed(), locale);
    // Infinite or NaN results from the number parser are rejected with the same format message.
    if (!first || !second || !std::isfinite(*first) || !std::isfinite(*second)) {
        return windowFormatMessage();
    }
    // A zero-width window gets its own message rather than the format one.
    if (*first == *second) {
        return QStringLiteral("A window needs two different wavelengths.");
    }
    // The ends are ordered here, so "6550-6540" gives the interval [6540, 6550].
    return OptionalInterval{Interval{std::min(*first, *second), std::max(*first, *second)}};
}

QString sidebandWindowText(const OptionalInterval& window) {
    if (!window) {
        return {};
    }
    return formatTrimmedDecimal(window->lo) + QStringLiteral("–") + formatTrimmedDecimal(window->hi);
}

Result<std::optional<double>, QString> parseRestWavelengthText(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::optional<double>{};
    }
    const std::optional<double> value = parseNumberInLocaleOrWithPoint(trimmed, locale);
    // Zero, negative and non-finite values are all rejected.
    if (!value || !std::isfinite(*value) || *value <= 0.0) {
        return QStringLiteral("Type the rest wavelength as a positive number in Å.");
    }
    return std::optional<double>{*value};
}

QString restWavelengthText(const std::optional<double>& wavelength) {
    return wavelength ? formatTrimmedDecimal(*wavelength) : QString();
}

} // namespace halvane
