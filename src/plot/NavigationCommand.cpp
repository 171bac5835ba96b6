/*
 * Maps key presses and wheel events on the plot to NavigationCommand values, with no state of its
 * own. Key handling goes in stages: Ctrl and Meta are rejected first, then Alt with the arrows is
 * handled, then keys that accept Shift, and last the keys that must be unmodified. Wheel handling
 * turns angle deltas into notches with wheelNotches and marks every wheel command as continuous.
 */
#include "NavigationCommand.h"

#include "NavigationRules.h"

namespace halvane {

namespace {

NavigationCommand command(NavigationAction action, double amount = 0.0,
                          std::optional<double> anchor = std::nullopt, bool isContinuous = false) {
    return NavigationCommand{action, amount, anchor, isContinuous};
}

} // namespace

NavigationCommand keyNavigationCommand(int key, Qt::KeyboardModifiers modifiers,
                                       std::optional<double> pointerWavelength) {
    // Dropping the keypad flag makes keypad keys act like the main ones.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held & (Qt::ControlModifier | Qt::MetaModifier)) {
        return {};
    }
    const bool alt = held & Qt::AltModifier;
    const bool shift = held & Qt::ShiftModifier;
    // Alt acts only on the arrows for history; Alt+Shift and Alt with any other key give no
    // command.
    if (alt) {
        if (shift) {
            return {};
        }
        switch (key) {
        case Qt::Key_Left:
            return command(NavigationAction::back);
        case Qt::Key_Right:
            return command(NavigationAction::forward);
        default:
            return {};
        }
    }
    switch (key) {
    // "+" needs Shift on many layouts, so Shift is allowed with the character keys.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return command(NavigationAction::zoomX, keyZoomFactor, pointerWavelength);
    case Qt::Key_Minus:
        // Zooming out uses the reciprocal of the zoom-in factor about the same anchor.
        return command(NavigationAction::zoomX, 1.0 / keyZoomFactor, pointerWavelength);
    case Qt::Key_Left:
        return command(NavigationAction::panX, shift ? -largePanStepFraction : -panStepFraction);
    case Qt::Key_Right:
        return command(NavigationAction::panX, shift ? largePanStepFraction : panStepFraction);
    case Qt::Key_F10:
        // F10 opens the menu only with Shift; plain F10 gives no command.
        return shift ? command(NavigationAction::openMenu) : NavigationCommand{};
    default:
        break;
    }
    // The keys below must be pressed without Shift, so Shift+Home or Shift+Escape give no command.
    if (shift) {
        return {};
    }
    switch (key) {
    case Qt::Key_Home:
        return command(NavigationAction::fullView);
    case Qt::Key_Backspace:
        return command(NavigationAction::back);
    case Qt::Key_Escape:
        return command(NavigationAction::clearSelection);
    case Qt::Key_Y:
        return command(NavigationAction::fitY);
    case Qt::Key_Menu:
        return command(NavigationAction::openMenu);
    default:
        return {};
    }
}

NavigationCommand wheelNavigationCommand(QPoint angleDelta, Qt::KeyboardModifiers modifiers,
                                         std::optional<double> pointerWavelength,
                                         std::optional<double> pointerValue) {
    const double verticalNotches = wheelNotches(angleDelta.y());
    const double horizontalNotches = wheelNotches(angleDelta.x());
    // Shift is tested before Ctrl, so Ctrl+Shift+wheel pans rather than zooming y.
    if (modifiers & Qt::ShiftModifier) {
        // Some platforms turn Shift+wheel into a horizontal wheel themselves; both read the same.
        const double notches = verticalNotches != 0.0 ? verticalNotches : horizontalNotches;
        if (notches == 0.0) {
            return {};
        }
        // The minus sign makes a step away from the user (positive notches) pan towards lower
        // values.
        return command(NavigationAction::panX, -panStepFraction * notches, std::nullopt, true);
    }
    // A vertical step takes precedence; the horizontal one is used only when there is no vertical
    // step.
    if (verticalNotches == 0.0) {
        if (horizontalNotches == 0.0) {
            return {};
        }
        // Tilting the wheel to the left (positive) shows shorter wavelengths.
        return command(NavigationAction::panX, -panStepFraction * horizontalNotches, std::nullopt, true);
    }
    // Only the vertical step zooms, so a wheel reporting both axes zooms and ignores the tilt.
    if (modifiers & Qt::ControlModifier) {
        return command(NavigationAction::zoomY, wheelZoomFactor(verticalNotches), pointerValue, true);
    }
    return command(NavigationAction::zoomX, wheelZoomFactor(verticalNotches), pointerWavelength, true);
}

} // namespace halvane
