#include "OverlayPalette.h"

#include "platform/PaletteColors.h"

#include <array>
#include <optional>

namespace halvane {

namespace {

// Purple is the one overlay colour the series palette lacks; its light/dark values follow the same
// "a little lighter on dark" pattern as the series colours.
constexpr QRgb purpleLight = 0xFFAF52DE;
constexpr QRgb purpleDark = 0xFFBF5AF2;

// Absent marks the purple slot.
constexpr std::array<std::optional<PaletteColor>, overlayPaletteSize> overlayOrder{
    PaletteColor::blue, PaletteColor::red,    PaletteColor::green, PaletteColor::orange,
    PaletteColor::pink, PaletteColor::teal,   std::nullopt,        PaletteColor::brown,
    PaletteColor::cyan, PaletteColor::indigo, PaletteColor::mint,  PaletteColor::yellow};

} // namespace

QColor velocityOverlayColor(int overlayIndex, bool isDarkAppearance) {
    const int slot = ((overlayIndex % overlayPaletteSize) + overlayPaletteSize) % overlayPaletteSize;
    const std::optional<PaletteColor> named = overlayOrder[static_cast<std::size_t>(slot)];
    if (!named) {
        return QColor::fromRgb(isDarkAppearance ? purpleDark : purpleLight);
    }
    return resolveSeriesColor(SeriesColor::named(*named), isDarkAppearance);
}

} // namespace halvane
