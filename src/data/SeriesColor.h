#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

namespace halvane {

/// The named colours of the series palette. The platform layer resolves each to a light and a dark
/// value, so a series drawn in a named colour follows the appearance.
enum class PaletteColor { blue, red, green, orange, pink, teal, brown, cyan, indigo, mint, yellow };

/// The palette in rotation order: the first series of a store is blue, the twelfth blue again.
inline constexpr std::array<PaletteColor, 11> seriesPalette{
    PaletteColor::blue,   PaletteColor::red,  PaletteColor::green, PaletteColor::orange,
    PaletteColor::pink,   PaletteColor::teal, PaletteColor::brown, PaletteColor::cyan,
    PaletteColor::indigo, PaletteColor::mint, PaletteColor::yellow};

/// A series' line colour: a named palette colour, or an RGB value (0xRRGGBB) picked by the user.
struct SeriesColor {
    std::variant<PaletteColor, std::uint32_t> value = PaletteColor::blue;

    static SeriesColor named(PaletteColor color) { return SeriesColor{color}; }
    static SeriesColor rgb(std::uint32_t rgbValue) { return SeriesColor{rgbValue & 0xFFFFFFU}; }

    bool isNamed() const { return std::holds_alternative<PaletteColor>(value); }
    PaletteColor paletteColor() const { return std::get<PaletteColor>(value); }
    std::uint32_t rgbValue() const { return std::get<std::uint32_t>(value); }

    bool operator==(const SeriesColor&) const = default;
};

/// The colour handed out at a point of the rotation: the palette entry at `colorIndex` modulo 11.
inline SeriesColor seriesColorForIndex(long long colorIndex) {
    const long long count = static_cast<long long>(seriesPalette.size());
    return SeriesColor::named(
        seriesPalette[static_cast<std::size_t>(((colorIndex % count) + count) % count)]);
}

} // namespace halvane
