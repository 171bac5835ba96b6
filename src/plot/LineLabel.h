#pragma once

#include <QString>

namespace halvane {

/// The longest line name shown whole, in user-perceived characters.
inline constexpr int maxLineLabelCharacters = 22;

/// The text in a spectral line marker's box: the trimmed label (cut to its first 19 characters plus
/// "..." when longer than 22), a blank, and the wavelength with exactly three decimals and a "."
/// point whatever the user's locale.
QString lineLabelText(const QString& label, double wavelength);

} // namespace halvane
