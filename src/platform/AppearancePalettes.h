#pragma once

#include <QColor>
#include <QPalette>

namespace halvane {

/// The explicit light palette used with the Fusion style when the light appearance is forced.
QPalette lightAppearancePalette();

/// The explicit dark palette used with the Fusion style when the dark appearance is forced.
QPalette darkAppearancePalette();

/// A quieter text colour for secondary lines (version, notices): the palette's window text
/// blended 40 % towards its window colour, so it reads as secondary in light and dark palettes.
QColor secondaryTextColor(const QPalette& palette);

} // namespace halvane
