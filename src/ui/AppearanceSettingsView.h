#pragma once

#include <QWidget>

class QButtonGroup;

namespace halvane {

class AppearanceSettings;

/// The settings pane: a group titled "Appearance" with the radio buttons "System", "Light" and
/// "Dark". The button of the stored preference is selected (none for a text that names no
/// preference); choosing a button stores its preference at once. 320 points wide.
class AppearanceSettingsView : public QWidget {
    Q_OBJECT

public:
    /// Edits `settings`, which must outlive the view, and follows changes made to it elsewhere.
    explicit AppearanceSettingsView(AppearanceSettings& settings, QWidget* parent = nullptr);

    /// The pane's fixed width in points.
    static constexpr int widthPoints = 320;

private:
    void showStoredPreference();

    AppearanceSettings& m_settings;
    QButtonGroup* m_buttons = nullptr;
};

} // namespace halvane
