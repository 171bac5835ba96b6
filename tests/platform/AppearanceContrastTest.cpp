// Contrast of the explicit light and dark palettes, computed from their roles (WCAG 2.1 success
// criterion 1.4.3, AA: text 4.5:1, placeholders 3:1; see WcagContrast.h for the definitions).

#include "platform/AppearancePalettes.h"

#include "WcagContrast.h"

#include <QPalette>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace halvane {
namespace {

// The formula against values worked out by hand from the WCAG definitions, so that a slip in the
// helper cannot make every palette check pass.
TEST(WcagContrastTest, MatchesHandWorkedRatios) {
    struct Case {
        QColor first, second;
        double ratio;
    };
    const std::vector<Case> cases = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(119, 119, 119), Qt::white, 4.478}, // #777 on white: the classic just-failing grey
        {QColor(118, 118, 118), Qt::white, 4.542}, // #767676: the lightest grey that passes on white
        {QColor(255, 0, 0), Qt::white, 3.998},
        {QColor(0, 0, 255), Qt::black, 2.444},
        {QColor(10, 10, 10), QColor(10, 10, 10), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.name().toStdString() + " on " + c.second.name().toStdString());
        EXPECT_NEAR(wcag::contrastRatio(c.first, c.second), c.ratio, 0.002);
    }
}

using ColorOf = std::function<QColor(const QPalette&)>;

ColorOf role(QPalette::ColorRole colorRole) {
    return [colorRole](const QPalette& palette) { return palette.color(colorRole); };
}

// Every text colour of the palettes with each background it is drawn on.
struct TextOnBackground {
    std::string text;
    ColorOf foreground;
    std::string background;
    QPalette::ColorRole backgroundRole;
    double minimumRatio;
};

const std::vector<TextOnBackground>& textPairs() {
    static const std::vector<TextOnBackground> pairs = {
        {"window text (labels, group titles, check boxes)", role(QPalette::WindowText), "window",
         QPalette::Window, wcag::textMinimumRatio},
        {"field and table text", role(QPalette::Text), "base", QPalette::Base, wcag::textMinimumRatio},
        {"field and table text", role(QPalette::Text), "alternate base", QPalette::AlternateBase,
         wcag::textMinimumRatio},
        {"button and menu text", role(QPalette::ButtonText), "button", QPalette::Button,
         wcag::textMinimumRatio},
        {"selected text", role(QPalette::HighlightedText), "highlight", QPalette::Highlight,
         wcag::textMinimumRatio},
        {"tool tip text", role(QPalette::ToolTipText), "tool tip", QPalette::ToolTipBase,
         wcag::textMinimumRatio},
        {"secondary captions and notes", role(secondaryTextRole), "window", QPalette::Window,
         wcag::textMinimumRatio},
        {"secondary table values", role(secondaryTextRole), "base", QPalette::Base, wcag::textMinimumRatio},
        {"secondary table values", role(secondaryTextRole), "alternate base", QPalette::AlternateBase,
         wcag::textMinimumRatio},
        {"placeholder", role(QPalette::PlaceholderText), "base", QPalette::Base,
         wcag::placeholderMinimumRatio},
        {"link", role(QPalette::Link), "window", QPalette::Window, wcag::textMinimumRatio},
        {"error message", [](const QPalette& palette) { return errorTextColor(palette); }, "window",
         QPalette::Window, wcag::textMinimumRatio},
        {"About's secondary lines", [](const QPalette& palette) { return secondaryTextColor(palette); },
         "window", QPalette::Window, wcag::textMinimumRatio},
    };
    return pairs;
}

struct NamedPalette {
    std::string name;
    QPalette palette;
};

TEST(AppearanceContrastTest, EveryTextRoleMeetsItsRatioOnEveryBackgroundItIsDrawnOn) {
    for (const NamedPalette& named :
         {NamedPalette{"light", lightAppearancePalette()}, NamedPalette{"dark", darkAppearancePalette()}}) {
        // The window with focus draws with the active group, the others with the inactive one.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QPalette palette = named.palette;
            palette.setCurrentColorGroup(group);
            for (const TextOnBackground& pair : textPairs()) {
                const QColor text = pair.foreground(palette);
                const QColor background = palette.color(pair.backgroundRole);
                const double ratio = wcag::contrastRatio(text, background);
                EXPECT_GE(ratio, pair.minimumRatio)
                    << named.name << (group == QPalette::Active ? " active" : " inactive") << ": "
                    << pair.text << " " << text.name().toStdString() << " on " << pair.background << " "
                    << background.name().toStdString() << " is " << ratio << ":1";
            }
        }
    }
}

} // namespace
} // namespace halvane
