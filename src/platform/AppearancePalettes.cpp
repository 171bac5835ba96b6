/*
 * Builds the two forced palettes and two derived text colours. Each palette is a fixed set of
 * colours that makePalette copies role by role into a QPalette. The helper colours read the window
 * and text roles of whatever palette they are given. The light and dark builders differ only in
 * the colour values they pass.
 */
#include "AppearancePalettes.h"

#include "PaletteColors.h"

namespace halvane {

namespace {

// Holds one colour per role that makePalette sets, filled by name in the builders below.
// disabledText and disabledHighlight feed only the Disabled group.
struct PaletteColors {
    QColor window, windowText, base, alternateBase, toolTipBase, toolTipText, placeholderText, text, button,
        buttonText, brightText, light, midlight, mid, dark, shadow, highlight, highlightedText, link,
        linkVisited, disabledText, disabledHighlight;
};

QPalette makePalette(const PaletteColors& colors) {
    // Starts from a default-constructed QPalette, so any role not set below keeps the value a
    // default QPalette gives it.
    QPalette palette;
    // setColor without a group writes the colour into every group (active, inactive, disabled).
    // The disabled overrides at the end must therefore come after these calls, or they would be
    // overwritten.
    palette.setColor(QPalette::Window, colors.window);
    palette.setColor(QPalette::WindowText, colors.windowText);
    palette.setColor(QPalette::Base, colors.base);
    palette.setColor(QPalette::AlternateBase, colors.alternateBase);
    palette.setColor(QPalette::ToolTipBase, colors.toolTipBase);
    palette.setColor(QPalette::ToolTipText, colors.toolTipText);
    palette.setColor(QPalette::PlaceholderText, colors.placeholderText);
    palette.setColor(QPalette::Text, colors.text);
    palette.setColor(QPalette::Button, colors.button);
    palette.setColor(QPalette::ButtonText, colors.buttonText);
    palette.setColor(QPalette::BrightText, colors.brightText);
    palette.setColor(QPalette::Light, colors.light);
    palette.setColor(QPalette::Midlight, colors.midlight);
    palette.setColor(QPalette::Mid, colors.mid);
    palette.setColor(QPalette::Dark, colors.dark);
    palette.setColor(QPalette::Shadow, colors.shadow);
    palette.setColor(QPalette::Highlight, colors.highlight);
    palette.setColor(QPalette::HighlightedText, colors.highlightedText);
    palette.setColor(QPalette::Link, colors.link);
    palette.setColor(QPalette::LinkVisited, colors.linkVisited);
    // Only the three text roles and the highlight get separate disabled colours; every other role
    // looks the same in the disabled group.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, colors.disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, colors.disabledHighlight);
    return palette;
}

} // namespace

QPalette lightAppearancePalette() {
    // Field names must follow the declaration order of PaletteColors, as C++ designated
    // initialisers require.
    return makePalette({
        .window = QColor(240, 240, 242),
        .windowText = QColor(28, 28, 30),
        .base = QColor(255, 255, 255),
        .alternateBase = QColor(246, 246, 248),
        .toolTipBase = QColor(255, 255, 255),
        .toolTipText = QColor(28, 28, 30),
        .placeholderText = QColor(104, 104, 109),
        .text = QColor(28, 28, 30),
        .button = QColor(236, 236, 239),
        .buttonText = QColor(28, 28, 30),
        .brightText = QColor(215, 0, 21),
        .light = QColor(255, 255, 255),
        .midlight = QColor(246, 246, 248),
        .mid = QColor(190, 190, 195),
        .dark = QColor(160, 160, 165),
        .shadow = QColor(105, 105, 110),
        .highlight = QColor(0, 110, 220),
        .highlightedText = QColor(255, 255, 255),
        .link = QColor(0, 100, 210),
        .linkVisited = QColor(110, 60, 180),
        .disabledText = QColor(155, 155, 160),
        .disabledHighlight = QColor(180, 180, 185),
    });
}

// Fields (base) are lighter than the window in the dark palette: Fusion outlines radio buttons,
// check boxes and fields in a darkened window colour, which would vanish against a darker base.
// The lighter fields leave less room for quieter text, so the placeholder grey is light enough for
// captions on the alternate base too, and the highlight is dark enough for white text yet still
// stands out from the window as a focus outline.
QPalette darkAppearancePalette() {
    // Here mid, dark and shadow are darker than the window, while light and midlight are lighter
    // than it.
    return makePalette({
        .window = QColor(44, 44, 47),
        .windowText = QColor(235, 235, 240),
        .base = QColor(64, 64, 68),
        .alternateBase = QColor(70, 70, 74),
        .toolTipBase = QColor(56, 56, 60),
        .toolTipText = QColor(235, 235, 240),
        .placeholderText = QColor(182, 182, 188),
        .text = QColor(235, 235, 240),
        .button = QColor(70, 70, 74),
        .buttonText = QColor(235, 235, 240),
        .brightText = QColor(255, 105, 97),
        .light = QColor(88, 88, 93),
        .midlight = QColor(72, 72, 76),
        .mid = QColor(38, 38, 41),
        .dark = QColor(24, 24, 26),
        .shadow = QColor(0, 0, 0),
        .highlight = QColor(0, 114, 234),
        .highlightedText = QColor(255, 255, 255),
        .link = QColor(90, 170, 255),
        .linkVisited = QColor(180, 140, 255),
        .disabledText = QColor(115, 115, 120),
        .disabledHighlight = QColor(80, 80, 85),
    });
}

// Both reds equal the brightText of the matching palette; isDarkPalette picks between them from
// its own test of the palette.
QColor errorTextColor(const QPalette& palette) {
    return isDarkPalette(palette) ? QColor(255, 105, 97) : QColor(215, 0, 21);
}

QColor secondaryTextColor(const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    // Rounds half up by adding 0.5 before the int cast. With text 28 and window 240, a channel
    // becomes 28·0.7 + 240·0.3 = 91.6, and so 92.
    const auto blend = [](int from, int towards) { return int(from * 0.7 + towards * 0.3 + 0.5); };
    return QColor(blend(text.red(), window.red()), blend(text.green(), window.green()),
                  blend(text.blue(), window.blue()));
}

} // namespace halvane
