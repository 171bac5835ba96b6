#pragma once

// The pointer on a window's wavelength plot, as the window tests drive it: the point of a
// wavelength, a drag across the plot and a choice from the plot's context menu, all real events.

#include "plotview/HoverOverlayWidget.h"
#include "plotview/PlotCanvasWidget.h"
#include "ui/ContentView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace halvane::windowtest {

/// The action of `menu` whose text is `text`, or null.
inline QAction* menuAction(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

/// The pointer layer's point at a wavelength (Å) of the view's current wavelength plot, half way down.
inline QPoint plotPointAt(const ContentView& view, double wavelength) {
    const QRectF frame = *view.canvas()->plotFrame();
    const Interval domain = view.canvas()->inputs().chart.xDomain;
    return QPoint(qRound(frame.left() + (wavelength - domain.lo) / domain.span() * frame.width()),
                  qRound(frame.center().y()));
}

/// Drags across the plot from one wavelength to another with the left button and `modifiers` held.
inline void dragAcrossPlot(const ContentView& view, double fromWavelength, double toWavelength,
                           Qt::KeyboardModifiers modifiers = {}) {
    HoverOverlayWidget* overlay = view.canvas()->hoverOverlay();
    QTest::mouseMove(overlay, plotPointAt(view, fromWavelength));
    QTest::mousePress(overlay, Qt::LeftButton, modifiers, plotPointAt(view, fromWavelength));
    QTest::mouseMove(overlay, plotPointAt(view, (fromWavelength + toWavelength) / 2.0));
    QTest::mouseMove(overlay, plotPointAt(view, toWavelength));
    QTest::mouseRelease(overlay, Qt::LeftButton, modifiers, plotPointAt(view, toWavelength));
}

/// Opens the plot's context menu with a secondary click at `wavelength` and picks `item`, which must
/// be there and enabled; returns once the menu has closed.
inline void chooseFromPlotMenu(ContentView& view, double wavelength, const QString& item) {
    const QPoint position = view.canvas()->hoverOverlay()->mapTo(&view, plotPointAt(view, wavelength));
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, position);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->isVisible();
    }));
    QAction* action = menuAction(menu, item);
    ASSERT_NE(action, nullptr) << item.toStdString();
    ASSERT_TRUE(action->isEnabled()) << item.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
}

} // namespace halvane::windowtest
