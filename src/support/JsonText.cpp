#include "JsonText.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace halvane {

namespace {

constexpr char16_t hexDigits[] = u"0123456789abcdef";

void appendUnicodeEscape(QString& out, char16_t unit) {
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += QChar(hexDigits[(unit >> shift) & 0xF]);
    }
}

} // namespace

QString jsonStringLiteral(QStringView text, JsonEscaping escaping) {
    const bool isLineSafe = escaping == JsonEscaping::lineSafe;
    QString out;
    // Two extra units for the quotes; escapes grow the string beyond this reservation.
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Each matched case appends its escape and continues with the next unit, so it skips the
        // checks below.
        switch (unit) {
        case u'"':
            out += u"\\\"";
            continue;
        case u'\\':
            out += u"\\\\";
            continue;
        case u'\b':
            out += u"\\b";
            continue;
        case u'\f':
            out += u"\\f";
            continue;
        case u'\n':
            out += u"\\n";
            continue;
        case u'\r':
            out += u"\\r";
            continue;
        case u'\t':
            out += u"\\t";
            continue;
        default:
            break;
        }
        if (unit < 0x20 || (isLineSafe && unit == 0x7F)) {
            appendUnicodeEscape(out, unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A valid pair is copied as it is and i steps past its low half, so that half is never
            // seen alone and escaped as a lone surrogate.
            out += text[i];
            out += text[i + 1];
            ++i;
        } else if (QChar::isSurrogate(unit) || (isLineSafe && (unit == 0x2028 || unit == 0x2029))) {
            // A lone surrogate has no UTF-8 form: written as it is it would become U+FFFD, and the
            // text read back would differ from the text written.
            appendUnicodeEscape(out, unit);
        } else {
            out += text[i];
        }
    }
    out += u'"';
    return out;
}

QString jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("null");
    }
    char buffer[32];
    // Without a format argument, std::to_chars writes the shortest form that reads back as the
    // same double. The output is not null-terminated, so result.ptr marks its end and gives the
    // length.
    const std::to_chars_result result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace halvane
