#pragma once

#include <QColor>
#include <QPalette>

namespace halvane {

/// The explicit light palette used with the Fusion style when the light appearance is forced.
QPalette lightAppearancePalette();

/// The explicit dark palette used with the Fusion style when the dark appearance is forced.
QPalette darkAppearancePalette();

/// The palette role of secondary text (captions, notes, the tables' value columns). Both explicit
/// palettes give it 4.5:1 against the window, base and alternate base, so it serves as text and
/// not only as a placeholder; widgets take it with setForegroundRole so it follows every change
/// of the application palette.
inline constexpr QPalette::ColorRole secondaryTextRole = QPalette::PlaceholderText;

/// The red of error messages for `palette`: the system red of the light or dark appearance, each
/// at least 4.5:1 against its window colour.
QColor errorTextColor(const QPalette& palette);

/// A quieter text colour for secondary lines (version, notices): the palette's window text
/// blended 30 % towards its window colour, so it reads as secondary in light and dark palettes
/// and still meets 4.5:1 against the window.
QColor secondaryTextColor(const QPalette& palette);

} // namespace halvane
