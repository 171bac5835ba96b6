#pragma once

#include "data/SeriesColor.h"

#include <QColor>

class QPalette;

namespace halvane {

/// The on-screen colour of a series colour: named palette colours take their light or dark
/// appearance value, user-picked RGB values are used as they are.
QColor resolveSeriesColor(const SeriesColor& color, bool isDarkAppearance);

/// Whether a palette is dark (its window colour darker than its text colour).
bool isDarkPalette(const QPalette& palette);

} // namespace halvane
