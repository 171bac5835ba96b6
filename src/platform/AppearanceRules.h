#pragma once

#include <QString>

#include <array>
#include <optional>

namespace halvane {

/// The user's choice of appearance, in the order the settings pane lists it.
enum class AppearancePreference { system, light, dark };

/// Every appearance preference in display order.
inline constexpr std::array<AppearancePreference, 3> allAppearancePreferences{
    AppearancePreference::system, AppearancePreference::light, AppearancePreference::dark};

/// The colours a window is drawn with.
enum class ColorScheme {
    followSystem, ///< whatever the desktop provides
    light,
    dark,
};

/// The preference key that holds the stored text.
inline const QString appearancePreferenceKey = QStringLiteral("halvane.appearance");
/// The stored text when nothing is stored.
inline const QString defaultAppearanceStoredText = QStringLiteral("system");

/// The text stored for a preference: "system", "light" or "dark".
QString appearanceStoredText(AppearancePreference preference);

/// The title shown for a preference: "System", "Light" or "Dark".
QString appearanceTitle(AppearancePreference preference);

/// The preference whose stored text is exactly `storedText`, or none for any other text (for
/// example one written by another version).
std::optional<AppearancePreference> appearancePreferenceFromStoredText(const QString& storedText);

/// The colour scheme a stored text asks for: "light" and "dark" force that scheme, "system" and
/// every other text follow the system.
ColorScheme colorSchemeForAppearance(const QString& storedText);

} // namespace halvane
