/*
 * Wraps one QSettings store that holds the appearance text. Changes are written through at once
 * and signalled only when something changed.
 */
#include "AppearanceSettings.h"

#include "AppearanceRules.h"

namespace halvane {

AppearanceSettings::AppearanceSettings(std::unique_ptr<QSettings> settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings ? std::move(settings) : std::make_unique<QSettings>()) {}

AppearanceSettings::~AppearanceSettings() = default;

QString AppearanceSettings::appearanceRawValue() const {
    return m_settings->value(appearancePreferenceKey, defaultAppearanceStoredText).toString();
}

void AppearanceSettings::setAppearanceRawValue(const QString& storedText) {
    // Also checks contains, so storing "system" while nothing is stored still writes it and
    // signals, even though the read already returned that default.
    if (appearanceRawValue() == storedText && m_settings->contains(appearancePreferenceKey)) {
        return;
    }
    m_settings->setValue(appearancePreferenceKey, storedText);
    m_settings->sync();
    Q_EMIT appearanceRawValueChanged(storedText);
}

} // namespace halvane
