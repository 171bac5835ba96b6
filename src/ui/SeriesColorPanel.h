#pragma once

#include <QColor>
#include <QObject>

#include <functional>

class QColorDialog;

namespace halvane {

/// The one colour panel of the process: a non-modal colour dialog without alpha and without
/// buttons, reporting every change as it happens. Created on first use.
QColorDialog* sharedColorPanel();

/// A sidebar's bridge to the shared colour panel. The last sidebar that opens the panel receives
/// its changes; closing the panel changes nothing.
class SeriesColorPanelController : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// What a picked colour does; empty means nothing.
    std::function<void(const QColor&)> onColorChange;

    /// Points the shared panel at this controller with `initialColor` shown (not applied), and
    /// brings the panel to the front.
    void presentPanel(const QColor& initialColor);

    /// The panel's change message: passes the colour on when there is an action.
    void handleColorPanelChange(const QColor& color);
};

} // namespace halvane
