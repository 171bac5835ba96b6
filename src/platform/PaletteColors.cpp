/*
 * Maps series colours to on-screen colours. Named palette colours pick a light or dark value
 * depending on appearance, while raw RGB values are made opaque. isDarkPalette() supplies the
 * appearance flag from a palette's lightness.
 */
#include "PaletteColors.h"

#include <QPalette>

namespace halvane {

namespace {

// One palette colour's value for each appearance.
struct LightDark {
    QRgb light;
    QRgb dark;
};

// Saturated system-like hues; the dark variants are a little lighter so lines stay readable on black.
LightDark paletteValues(PaletteColor color) {
    switch (color) {
    case PaletteColor::blue:
        return {qRgb(0, 122, 255), qRgb(10, 132, 255)};
    case PaletteColor::red:
        return {qRgb(255, 59, 48), qRgb(255, 69, 58)};
    case PaletteColor::green:
        return {qRgb(40, 167, 69), qRgb(48, 209, 88)};
    case PaletteColor::orange:
        return {qRgb(255, 149, 0), qRgb(255, 159, 10)};
    case PaletteColor::pink:
        return {qRgb(255, 45, 85), qRgb(255, 55, 95)};
    case PaletteColor::teal:
        return {qRgb(48, 176, 199), qRgb(64, 200, 224)};
    case PaletteColor::brown:
        return {qRgb(162, 132, 94), qRgb(172, 142, 104)};
    case PaletteColor::cyan:
        return {qRgb(50, 173, 230), qRgb(100, 210, 255)};
    case PaletteColor::indigo:
        return {qRgb(88, 86, 214), qRgb(94, 92, 230)};
    case PaletteColor::mint:
        return {qRgb(0, 199, 190), qRgb(102, 212, 207)};
    case PaletteColor::yellow:
        return {qRgb(230, 184, 0), qRgb(255, 214, 10)};
    }
    // Reached only for a value outside the enum.
    return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
}

} // namespace

QColor resolveSeriesColor(const SeriesColor& color, bool isDarkAppearance) {
    if (!color.isNamed()) {
        // ORing in the top byte forces full alpha, so a stored value with zero alpha still draws
        // opaque.
        return QColor::fromRgb(static_cast<QRgb>(color.rgbValue()) | 0xFF000000U);
    }
    const LightDark values = paletteValues(color.paletteColor());
    // The appearance flag picks one of the two stored values.
    return QColor::fromRgb(isDarkAppearance ? values.dark : values.light);
}

bool isDarkPalette(const QPalette& palette) {
    // Compares background and text lightness; equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace halvane
