/*
 * Converts a series colour to and from the text a saved file holds. Palette colours are written as
 * a fixed name, other colours as "#" plus six hex digits. seriesColorFromText reads back what
 * seriesColorText writes, and also accepts uppercase hex digits. Any other text yields no colour.
 */
#include "SeriesColorText.h"

#include <array>
#include <utility>

namespace halvane {

namespace {

// The saved names never change with the palette's rotation order: a file names its colours.
constexpr std::array<std::pair<PaletteColor, const char*>, 11> paletteNames{{
    {PaletteColor::blue, "blue"},
    {PaletteColor::red, "red"},
    {PaletteColor::green, "green"},
    {PaletteColor::orange, "orange"},
    {PaletteColor::pink, "pink"},
    {PaletteColor::teal, "teal"},
    {PaletteColor::brown, "brown"},
    {PaletteColor::cyan, "cyan"},
    {PaletteColor::indigo, "indigo"},
    {PaletteColor::mint, "mint"},
    {PaletteColor::yellow, "yellow"},
}};

} // namespace

QString seriesColorText(SeriesColor color) {
    if (!color.isNamed()) {
        // Only the low 24 bits are kept and padded to six lowercase digits, e.g. 0x1A0B0C becomes
        // "#1a0b0c".
        return u'#' + QString::number(color.rgbValue() & 0xFFFFFFU, 16).rightJustified(6, u'0');
    }
    for (const auto& [palette, name] : paletteNames) {
        if (palette == color.paletteColor()) {
            return QLatin1StringView(name);
        }
    }
    // A palette colour absent from the table is written as blue.
    return QStringLiteral("blue");
}

std::optional<SeriesColor> seriesColorFromText(const QString& text) {
    if (text.size() == 7 && text.startsWith(u'#')) {
        // Each of the six characters after '#' must be a hex digit, so toUInt below sees at most
        // 0xFFFFFF.
        for (qsizetype i = 1; i < text.size(); ++i) {
            const char16_t unit = text[i].unicode();
            const bool isHexDigit = (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') ||
                                    (unit >= u'A' && unit <= u'F');
            if (!isHexDigit) {
                return std::nullopt;
            }
        }
        return SeriesColor::rgb(text.mid(1).toUInt(nullptr, 16));
    }
    // Names match case-sensitively, so "Blue" is rejected.
    for (const auto& [palette, name] : paletteNames) {
        if (text == QLatin1StringView(name)) {
            return SeriesColor::named(palette);
        }
    }
    return std::nullopt;
}

} // namespace halvane
