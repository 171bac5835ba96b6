/*
 * Turns catalogue CSV text into spectral line entries. The text is split on line breaks, and blank
 * or "#" rows are skipped. Each remaining row is split into comma fields that respect quotes. The
 * first field becomes the label, and the number-like tokens of the other fields become the sorted
 * wavelengths. Rows with no label or no wavelength are dropped, and each kept row gets a fresh
 * random id with both flags false.
 */
#include "SpectralLineParsing.h"

#include "support/LineBreaks.h"
#include "support/Uuid.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace halvane {

namespace {

// Any other character ends a token, so "5006.8 Å" yields the single token "5006.8".
bool isWavelengthTokenCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

// A whole token as one C-locale number, or nothing. std::from_chars is locale-independent and
// refuses partial matches once the end pointer is checked; it only lacks the leading "+".
std::optional<double> convertWavelengthToken(const std::string& token) {
    std::string_view digits(token);
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        // After stripping one "+", from_chars would still accept "-5", so "+-5" and "++5" are
        // refused here.
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            return std::nullopt;
        }
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto result =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    // Checking the end pointer drops partial matches: for "1.2.3", from_chars stops at the second
    // "." and the whole token is discarded.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

QStringList splitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (!isLineBreak(c)) {
            continue;
        }
        // Consecutive breaks would give empty pieces; none are appended, so blank lines vanish
        // already here.
        if (i > start) {
            lines.append(text.mid(start, i - start));
        }
        // CR immediately followed by LF counts as one break.
        if (c == u'\r' && i + 1 < length && text.at(i + 1) == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    if (length > start) {
        lines.append(text.mid(start));
    }
    return lines;
}

QStringList splitCSVFields(const QString& line) {
    QStringList fields;
    QString field;
    bool insideQuotes = false;
    const qsizetype length = line.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            // Inside quotes, a doubled quote is a literal quote; any other quote only toggles the
            // state and is not kept.
            if (insideQuotes && i + 1 < length && line.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else {
                insideQuotes = !insideQuotes;
            }
        } else if (c == u',' && !insideQuotes) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always appended, so "a," gives two fields, the second empty.
    fields.append(field);
    return fields;
}

std::vector<double> parseWavelengths(const QString& text) {
    std::vector<double> wavelengths;
    std::string token;
    const auto finishToken = [&] {
        if (token.empty()) {
            return;
        }
        if (const std::optional<double> value = convertWavelengthToken(token)) {
            wavelengths.push_back(*value);
        }
        token.clear();
    };
    for (const QChar c : text) {
        if (isWavelengthTokenCharacter(c.unicode())) {
            // Only ASCII characters pass the test above, so narrowing to char keeps them
            // unchanged.
            token.push_back(static_cast<char>(c.unicode()));
        } else {
            finishToken();
        }
    }
    finishToken();
    return wavelengths;
}

std::optional<LabelledCSVRow> labelledCSVRow(const QString& rawLine) {
    const QString line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) {
        return std::nullopt;
    }
    QStringList fields = splitCSVFields(line);
    // A label needs at least one value column: "H alpha" alone is skipped.
    if (fields.size() < 2) {
        return std::nullopt;
    }
    QString label = fields.first().trimmed();
    if (label.isEmpty()) {
        return std::nullopt;
    }
    fields.removeFirst();
    return LabelledCSVRow{std::move(label), std::move(fields)};
}

std::vector<double> sortedWavelengths(const QStringList& valueFields) {
    // The value columns are joined before tokenizing, so "a,b" and a quoted "a b" give the same line.
    std::vector<double> wavelengths = parseWavelengths(valueFields.join(u','));
    std::sort(wavelengths.begin(), wavelengths.end());
    return wavelengths;
}

std::vector<SpectralLineEntry> parseSpectralLineCSV(const QString& text) {
    std::vector<SpectralLineEntry> entries;
    for (const QString& rawLine : splitTextLines(text)) {
        std::optional<LabelledCSVRow> row = labelledCSVRow(rawLine);
        if (!row) {
            continue;
        }
        std::vector<double> wavelengths = sortedWavelengths(row->valueFields);
        // A row whose value columns hold no convertible token, such as "Fe,n/a", adds no entry.
        if (wavelengths.empty()) {
            continue;
        }
        entries.push_back(
            SpectralLineEntry{makeRandomUuid(), std::move(row->label), std::move(wavelengths), false, false});
    }
    return entries;
}

} // namespace halvane
