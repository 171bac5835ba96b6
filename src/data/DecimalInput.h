#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace halvane {

/// Reads a number typed by the user: first in `locale`'s conventions, then with every "," replaced
/// by "." in the C conventions (decimal point). Group separators are refused in both, so "6562,801"
/// means 6562.801 in every locale rather than 6562801. `text` is expected trimmed; absent when
/// neither reading takes the whole text.
std::optional<double> parseNumberInLocaleOrWithPoint(const QString& text, const QLocale& locale);

/// The number a user typed into a shift or velocity field: trimmed, an empty text is 0, otherwise
/// parseNumberInLocaleOrWithPoint under `locale` (the user's locale unless given).
std::optional<double> parseDecimalInput(const QString& text, const QLocale& locale = QLocale());

/// `value` written as the C format "%.<decimals>f" would write it in the C locale: a point as the
/// decimal separator whatever the user's locale.
QString formatCFixed(double value, int decimals);

/// `value` with six decimals ("%.6f"), then the trailing zeros after the point removed, and the
/// point too when nothing follows it: 1500 gives "1500", 0.1 "0.1", -0.25 "-0.25", 100 "100".
QString formatTrimmedDecimal(double value);

} // namespace halvane
