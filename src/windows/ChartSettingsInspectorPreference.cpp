/*
 * Keeps the inspector-visibility preference in QSettings under settingsKey, read afresh on each
 * query, behind a single process-wide instance that emits presentedChanged.
 */
#include "ChartSettingsInspectorPreference.h"

#include <QSettings>

namespace halvane {

ChartSettingsInspectorPreference& ChartSettingsInspectorPreference::shared() {
    static ChartSettingsInspectorPreference* instance = new ChartSettingsInspectorPreference;
    return *instance;
}

bool ChartSettingsInspectorPreference::isPresented() const {
    return QSettings().value(settingsKey(), false).toBool();
}

void ChartSettingsInspectorPreference::setPresented(bool isPresented) {
    // An equal value returns early, so the signal only reports real changes.
    if (isPresented == this->isPresented()) {
        return;
    }
    QSettings().setValue(settingsKey(), isPresented);
    Q_EMIT presentedChanged(isPresented);
}

} // namespace halvane
