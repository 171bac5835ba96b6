/*
 * Maps each appearance preference to its stored text and its shown title and back, and turns a
 * stored text into the colour scheme to apply. The reverse lookup is built from
 * appearanceStoredText, so the two directions stay consistent.
 */
#include "AppearanceRules.h"

namespace halvane {

QString appearanceStoredText(AppearancePreference preference) {
    switch (preference) {
    case AppearancePreference::system:
        return QStringLiteral("system");
    case AppearancePreference::light:
        return QStringLiteral("light");
    case AppearancePreference::dark:
        return QStringLiteral("dark");
    }
    // Reached only for a value outside the enum, for example one cast from an int; such a value is
    // stored as system.
    return QStringLiteral("system");
}

QString appearanceTitle(AppearancePreference preference) {
    switch (preference) {
    case AppearancePreference::system:
        return QStringLiteral("System");
    case AppearancePreference::light:
        return QStringLiteral("Light");
    case AppearancePreference::dark:
        return QStringLiteral("Dark");
    }
    return QStringLiteral("System");
}

std::optional<AppearancePreference> appearancePreferenceFromStoredText(const QString& storedText) {
    // Compares against each preference's own stored text, case-sensitively, so "Dark" matches
    // none.
    for (const AppearancePreference preference : allAppearancePreferences) {
        if (appearanceStoredText(preference) == storedText) {
            return preference;
        }
    }
    return std::nullopt;
}

ColorScheme colorSchemeForAppearance(const QString& storedText) {
    switch (appearancePreferenceFromStoredText(storedText).value_or(AppearancePreference::system)) {
    case AppearancePreference::light:
        return ColorScheme::light;
    case AppearancePreference::dark:
        return ColorScheme::dark;
    case AppearancePreference::system:
        break;
    }
    return ColorScheme::followSystem;
}

} // namespace halvane
