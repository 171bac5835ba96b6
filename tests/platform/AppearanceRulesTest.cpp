/*
 * Tests the appearance rules: the fixed order of allAppearancePreferences, each preference's
 * stored text and title, and the lookup from text back to a preference. It also checks which
 * stored texts force a colour scheme, and the settings key and default text. Matching is exact: a
 * change of case, a leading space or an unknown word makes the stored text follow the system.
 */
#include "platform/AppearanceRules.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

// The table must match allAppearancePreferences index by index.
TEST(AppearanceRulesTest, EveryPreferenceHasItsStoredTextAndTitleInOrder) {
    struct Expected {
        AppearancePreference preference;
        const char* storedText;
        const char* title;
    };
    const Expected expected[] = {
        {AppearancePreference::system, "system", "System"},
        {AppearancePreference::light, "light", "Light"},
        {AppearancePreference::dark, "dark", "Dark"},
    };
    // The sizes are checked first so the loop cannot index past the end of either list.
    ASSERT_EQ(allAppearancePreferences.size(), std::size(expected));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(expected[index].storedText);
        EXPECT_EQ(allAppearancePreferences[index], expected[index].preference);
        EXPECT_EQ(appearanceStoredText(expected[index].preference),
                  QLatin1String(expected[index].storedText));
        EXPECT_EQ(appearanceTitle(expected[index].preference), QLatin1String(expected[index].title));
        EXPECT_EQ(appearancePreferenceFromStoredText(QLatin1String(expected[index].storedText)),
                  expected[index].preference);
    }
}

// Only the exact stored texts force a scheme; anything else, also a near miss, follows the system.
TEST(AppearanceRulesTest, OnlyLightAndDarkForceAScheme) {
    struct Case {
        const char* storedText;
        ColorScheme scheme;
    };
    for (const Case& testCase :
         {Case{"light", ColorScheme::light}, Case{"dark", ColorScheme::dark},
          Case{"system", ColorScheme::followSystem}, Case{"blue", ColorScheme::followSystem},
          Case{"", ColorScheme::followSystem}, Case{"Dark", ColorScheme::followSystem},
          Case{" light", ColorScheme::followSystem}}) {
        SCOPED_TRACE(testCase.storedText);
        EXPECT_EQ(colorSchemeForAppearance(QLatin1String(testCase.storedText)), testCase.scheme);
    }
    // An unknown text gives no preference at all. Falling back to the system scheme happens in
    // colorSchemeForAppearance, not in the lookup.
    EXPECT_FALSE(appearancePreferenceFromStoredText(QStringLiteral("blue")).has_value());
}

// The key and default are the exact texts stored in and read from the settings file.
TEST(AppearanceRulesTest, ThePreferenceKeyAndDefault) {
    EXPECT_EQ(appearancePreferenceKey, QStringLiteral("halvane.appearance"));
    EXPECT_EQ(defaultAppearanceStoredText, QStringLiteral("system"));
}

} // namespace
} // namespace halvane
