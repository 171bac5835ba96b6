#pragma once

#include "data/SeriesColor.h"

#include <QString>

#include <optional>

namespace halvane {

/// A series colour as saved text: the palette colour's name ("blue", "red", ... "yellow"), or
/// "#rrggbb" in lower-case hex for a colour the user picked.
QString seriesColorText(SeriesColor color);

/// The colour `text` names: a palette name exactly as seriesColorText() writes it, or "#" and six
/// hex digits of either case; absent for anything else.
std::optional<SeriesColor> seriesColorFromText(const QString& text);

} // namespace halvane
