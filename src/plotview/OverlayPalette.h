#pragma once

#include <QColor>

namespace halvane {

/// Number of colours the velocity overlays rotate through.
inline constexpr int overlayPaletteSize = 12;

/// The line colour of velocity overlay number `overlayIndex` (0-based): blue, red, green, orange,
/// pink, teal, purple, brown, cyan, indigo, mint, yellow, then blue again. Negative indices wrap too.
QColor velocityOverlayColor(int overlayIndex, bool isDarkAppearance);

} // namespace halvane
