#pragma once

#include <QStringView>

#include <optional>
#include <string_view>

namespace halvane {

/// The C library's locale-independent conversion of a whole text to a double (decimal, exponent,
/// hexadecimal float, inf, infinity, nan, an optional leading sign). Absent when the text is empty,
/// starts with white space or is not consumed entirely. The process locale (which Qt sets from the
/// environment) never changes the result.
std::optional<double> parseCLocaleDouble(QStringView text);

/// The same conversion for text that is already 8-bit characters.
std::optional<double> parseCLocaleDoubleAscii(std::string_view text);

} // namespace halvane
