/*
 * Resolves the plot's colours and fonts from a palette. Colours come from the Active group, and
 * the dark flag comes from isDarkPalette. Each of the four fonts is a copy of the base font with
 * only its point size changed.
 */
#include "ChartStyle.h"

#include "platform/PaletteColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace halvane {

namespace {

// Point sizes of the plot's text levels.
constexpr double titleLevel2PointSize = 17.0;
constexpr double titleLevel3PointSize = 15.0;
constexpr double axisLabelPointSize = 11.0;
constexpr double lineLabelPointSize = 11.0;

// The copy keeps every other attribute of the base font.
QFont sizedFont(const QFont& baseFont, double pointSize) {
    QFont font = baseFont;
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace

ChartStyle ChartStyle::fromPalette(const QPalette& palette, const QFont& baseFont) {
    ChartStyle style;
    style.primaryColor = palette.color(QPalette::Active, QPalette::WindowText);
    style.windowBackground = palette.color(QPalette::Active, QPalette::Window);
    style.isDark = isDarkPalette(palette);
    style.titleFont2 = sizedFont(baseFont, titleLevel2PointSize);
    style.titleFont3 = sizedFont(baseFont, titleLevel3PointSize);
    style.axisLabelFont = sizedFont(baseFont, axisLabelPointSize);
    style.lineLabelFont = sizedFont(baseFont, lineLabelPointSize);
    return style;
}

// Reads the application-wide palette and font, not those of any particular widget.
ChartStyle ChartStyle::fromApplication() {
    return fromPalette(QGuiApplication::palette(), QGuiApplication::font());
}

} // namespace halvane
