#pragma once

#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>

namespace halvane {

/// The stored appearance preference (key "halvane.appearance", default "system"), shared by the
/// settings pane and the code that applies it: one object per process, so a change made anywhere
/// is announced to every listener at once.
class AppearanceSettings : public QObject {
    Q_OBJECT

public:
    /// Reads and writes `settings`; without one, the application's default QSettings (which needs
    /// the organisation and application names set first).
    explicit AppearanceSettings(std::unique_ptr<QSettings> settings = nullptr, QObject* parent = nullptr);
    ~AppearanceSettings() override;

    /// The stored text, "system" when nothing is stored. Any text may come back, also one that
    /// names no preference; colorSchemeForAppearance() reads such a text as "system".
    QString appearanceRawValue() const;

    /// Stores `storedText` at once and announces it when it differs from the stored one.
    void setAppearanceRawValue(const QString& storedText);

Q_SIGNALS:
    /// The stored text changed through setAppearanceRawValue().
    void appearanceRawValueChanged(const QString& storedText);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace halvane
