#include "CLocaleNumber.h"

#include <array>
#include <charconv>
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace halvane {

namespace {

// Qt sets the process locale from the environment, where the decimal separator may be a comma; a
// private "C" locale keeps file numbers independent of it. Created once and never freed.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// strtod_l needs a terminated string; most numbers fit the stack buffer.
std::optional<double> convertWithStrtod(std::string_view text) {
    const locale_t locale = cLocale();
    if (locale == static_cast<locale_t>(nullptr)) {
        return std::nullopt;
    }
    std::array<char, 128> stackBuffer;
    std::string heapBuffer;
    char* terminated = stackBuffer.data();
    if (text.size() < stackBuffer.size()) {
        text.copy(stackBuffer.data(), text.size());
        stackBuffer[text.size()] = '\0';
    } else {
        heapBuffer.assign(text);
        terminated = heapBuffer.data();
    }
    char* end = nullptr;
    const double value = strtod_l(terminated, &end, locale);
    // An embedded NUL stops the conversion early, so it fails this check as it should.
    if (end != terminated + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> parseCLocaleDoubleAscii(std::string_view text) {
    if (text.empty() || isCSpace(text.front())) {
        return std::nullopt;
    }
    // from_chars accepts a subset of what strtod accepts (no "+", no hexadecimal prefix) and both
    // round correctly, so a complete from_chars conversion is the strtod result, much faster.
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc{} && stop == end) {
        return value;
    }
    return convertWithStrtod(text);
}

std::optional<double> parseCLocaleDouble(QStringView text) {
    const qsizetype length = text.size();
    if (length == 0) {
        return std::nullopt;
    }
    std::array<char, 128> stackBuffer;
    std::string heapBuffer;
    char* ascii = stackBuffer.data();
    if (length > qsizetype(stackBuffer.size())) {
        heapBuffer.resize(std::size_t(length));
        ascii = heapBuffer.data();
    }
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < length; ++i) {
        // The C conversion reads only ASCII, so any other character means the text cannot convert
        // entirely (this also rejects Unicode white space at the start).
        if (units[i] >= 0x80) {
            return std::nullopt;
        }
        ascii[i] = char(units[i]);
    }
    return parseCLocaleDoubleAscii(std::string_view(ascii, std::size_t(length)));
}

} // namespace halvane
