#include "ApplicationAppearance.h"

#include "AppearancePalettes.h"
#include "AppearanceSettings.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace halvane {

namespace {

const QString fusionStyleName = QStringLiteral("Fusion");

void useStyle(const QString& name) {
    if (QApplication::style()->name().compare(name, Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(name);
    }
}

} // namespace

ApplicationAppearance::ApplicationAppearance(AppearanceSettings& settings, QObject* parent)
    : QObject(parent)
    , m_systemStyleName(QApplication::style()->name()) {
    apply(colorSchemeForAppearance(settings.appearanceRawValue()));
    connect(&settings, &AppearanceSettings::appearanceRawValueChanged, this,
            [this](const QString& storedText) { apply(colorSchemeForAppearance(storedText)); });
}

void ApplicationAppearance::apply(ColorScheme scheme) {
    m_colorScheme = scheme;
    // The style first: setting a style re-derives the palette, so the palette must come after it.
    switch (scheme) {
    case ColorScheme::light:
        useStyle(fusionStyleName);
        QApplication::setPalette(lightAppearancePalette());
        break;
    case ColorScheme::dark:
        useStyle(fusionStyleName);
        QApplication::setPalette(darkAppearancePalette());
        break;
    case ColorScheme::followSystem:
        useStyle(m_systemStyleName);
        // An empty palette resolves every role from the platform theme again, so later changes of
        // the desktop's own colours keep arriving.
        QApplication::setPalette(QPalette());
        break;
    }
}

ColorScheme ApplicationAppearance::colorScheme() const {
    return m_colorScheme;
}

} // namespace halvane
