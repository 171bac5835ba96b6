/*
 * Shows the stored appearance preference as one checked radio button and writes a click back to
 * AppearanceSettings as that preference's stored text. Each button's group id is its preference's
 * enum value, which maps both clicks and stored values to buttons. A change to the settings made
 * elsewhere comes back through appearanceRawValueChanged and is shown again.
 */
#include "AppearanceSettingsView.h"

#include "platform/AppearanceRules.h"
#include "platform/AppearanceSettings.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace halvane {

AppearanceSettingsView::AppearanceSettingsView(AppearanceSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings) {
    setFixedWidth(widthPoints);
    setAccessibleName(QStringLiteral("Appearance settings"));

    auto* group = new QGroupBox(QStringLiteral("Appearance"), this);
    group->setAccessibleName(QStringLiteral("Appearance"));
    auto* column = new QVBoxLayout(group);
    m_buttons = new QButtonGroup(this);
    for (const AppearancePreference preference : allAppearancePreferences) {
        auto* button = new QRadioButton(appearanceTitle(preference), group);
        button->setAccessibleName(appearanceTitle(preference));
        m_buttons->addButton(button, int(preference));
        column->addWidget(button);
    }

    // The platform's standard window margins (the layout's defaults) around the group.
    auto* form = new QVBoxLayout(this);
    form->addWidget(group);
    form->addStretch(1);

    // QButtonGroup::idClicked is emitted for user clicks, not for setChecked, so showing the
    // stored value here writes nothing back to the settings.
    showStoredPreference();
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) {
        m_settings.setAppearanceRawValue(appearanceStoredText(AppearancePreference(id)));
    });
    connect(&m_settings, &AppearanceSettings::appearanceRawValueChanged, this,
            &AppearanceSettingsView::showStoredPreference);
}

void AppearanceSettingsView::showStoredPreference() {
    // A text that names no preference gives nullopt, which compares unequal to every preference,
    // so all buttons end up unchecked.
    const std::optional<AppearancePreference> stored =
        appearancePreferenceFromStoredText(m_settings.appearanceRawValue());
    // An exclusive group cannot show "none selected"; it is lifted while the buttons are set.
    m_buttons->setExclusive(false);
    for (const AppearancePreference preference : allAppearancePreferences) {
        m_buttons->button(int(preference))->setChecked(stored == preference);
    }
    m_buttons->setExclusive(true);
}

} // namespace halvane
