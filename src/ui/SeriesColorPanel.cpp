#include "SeriesColorPanel.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QPointer>

namespace halvane {

QColorDialog* sharedColorPanel() {
    static QPointer<QColorDialog> panel;
    if (!panel) {
        panel = new QColorDialog;
        // Qt's own dialog reports every change while the user drags; a native one may not.
        panel->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        panel->setWindowTitle(QStringLiteral("Colours"));
        panel->setModal(false);
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, panel.data(),
                         &QObject::deleteLater);
    }
    return panel;
}

void SeriesColorPanelController::presentPanel(const QColor& initialColor) {
    QColorDialog* panel = sharedColorPanel();
    QObject::disconnect(panel, &QColorDialog::currentColorChanged, nullptr, nullptr);
    // Shown before the connection, so the initial colour is not applied to the series.
    panel->setCurrentColor(initialColor);
    connect(panel, &QColorDialog::currentColorChanged, this,
            &SeriesColorPanelController::handleColorPanelChange);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void SeriesColorPanelController::handleColorPanelChange(const QColor& color) {
    if (onColorChange) {
        onColorChange(color);
    }
}

} // namespace halvane
