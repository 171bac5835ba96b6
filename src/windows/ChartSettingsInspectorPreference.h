#pragma once

#include <QObject>
#include <QString>

namespace halvane {

/// Whether plot windows show their chart settings inspector: one per-user preference shared by all
/// windows, so a change made in one window reaches every other at once.
class ChartSettingsInspectorPreference : public QObject {
    Q_OBJECT
public:
    /// The preference's key in the application's settings.
    static QString settingsKey() { return QStringLiteral("halvane.isChartSettingsInspectorPresented"); }

    /// The one instance of the process (created on first use).
    static ChartSettingsInspectorPreference& shared();

    /// The stored value; false until the user first shows the inspector.
    bool isPresented() const;
    /// Stores the value and, when it changed, tells every window.
    void setPresented(bool isPresented);

Q_SIGNALS:
    void presentedChanged(bool isPresented);

private:
    ChartSettingsInspectorPreference() = default;
};

} // namespace halvane
