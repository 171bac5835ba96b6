#pragma once

namespace halvane {

/// Whether a UTF-16 unit breaks a line in the text files we read: line feed, vertical tab, form
/// feed, carriage return, U+0085 (next line), U+2028 and U+2029 (line and paragraph separators).
/// A carriage return followed by a line feed is one break; the callers pair them.
constexpr bool isLineBreak(char16_t unit) {
    return (unit >= u'\n' && unit <= u'\r') || unit == u'\u0085' || unit == u'\u2028' || unit == u'\u2029';
}

} // namespace halvane
