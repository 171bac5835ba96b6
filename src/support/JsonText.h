#pragma once

#include <QString>
#include <QStringView>

namespace halvane {

/// Which characters a JSON string literal escapes besides the quote, the backslash, the C0 controls
/// (the short forms \b \f \n \r \t where JSON has them, \u00XX for the others) and lone UTF-16
/// surrogates (\uXXXX, since UTF-8 cannot carry them: the text reads back exactly as it was).
enum class JsonEscaping {
    /// Nothing more: every other character is kept as it is (the annotation files).
    controlsOnly,
    /// Also DEL and U+2028/U+2029 (which break line-oriented readers and JavaScript), as \u
    /// escapes: for output read line by line (--info).
    lineSafe,
};

/// A JSON string literal: `text` in double quotes, escaped as `escaping` says.
QString jsonStringLiteral(QStringView text, JsonEscaping escaping);

/// A JSON number that reads back as exactly the same double (the shortest such form, e.g. 0.1,
/// 6562.8, 1e-07, -0); null for NaN and infinities, which JSON cannot express.
QString jsonNumber(double value);

} // namespace halvane
