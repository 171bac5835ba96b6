#pragma once

#include <QPoint>
#include <Qt>

#include <optional>

namespace halvane {

/// What a wheel step, a key or a drag on the plot asks of the window's view.
enum class NavigationAction {
    none,           ///< not a navigation input; the event goes on to other handlers
    zoomX,          ///< x zoom by `amount` about `anchor` (Å)
    zoomY,          ///< y zoom by `amount` about `anchor` (plotted value)
    panX,           ///< x pan by `amount` of the visible width
    panY,           ///< y pan by `amount` of the visible height
    fullView,       ///< no x zoom, no y range
    back,           ///< the previous view
    forward,        ///< the next view
    fitY,           ///< y fitted to the samples inside the visible x range
    clearSelection, ///< drop the marked range
    openMenu,       ///< open the plot menu for the marked range at its centre
};

/// One navigation request as a value, so the mapping from input events is a pure rule.
struct NavigationCommand {
    NavigationCommand() = default;
    /// A command with the fields in order; the rest keep their defaults.
    NavigationCommand(NavigationAction action, double amount = 0.0,
                      std::optional<double> anchor = std::nullopt, bool isContinuous = false)
        : action(action)
        , amount(amount)
        , anchor(anchor)
        , isContinuous(isContinuous) {}

    NavigationAction action = NavigationAction::none;
    /// zoomX, zoomY: the factor (greater than 1 zooms in); panX, panY: the share of the visible
    /// width or height (positive: towards higher values). Unused otherwise.
    double amount = 0.0;
    /// zoomX, zoomY: the value that keeps its place; absent: the centre of the view.
    std::optional<double> anchor;
    /// Wheel steps and drags: steps that follow each other closely make one history entry.
    bool isContinuous = false;
    bool operator==(const NavigationCommand&) const = default;
};

/// The command of a key press on the focused plot. `pointerWavelength` is the wavelength under the
/// pointer when it is over the plot (the anchor of "+", "=" and "-"). Keypad keys count like the
/// main ones; Ctrl and Meta combinations are left to the menus.
NavigationCommand keyNavigationCommand(int key, Qt::KeyboardModifiers modifiers,
                                       std::optional<double> pointerWavelength);

/// The command of a wheel event over the plot. `angleDelta` is in eighths of a degree (x: horizontal
/// wheel, positive to the left; y: vertical wheel, positive away from the user). Plain wheel: x zoom
/// about `pointerWavelength`; Ctrl: y zoom about `pointerValue`; Shift or a horizontal wheel: x pan
/// by a tenth of the width per notch.
NavigationCommand wheelNavigationCommand(QPoint angleDelta, Qt::KeyboardModifiers modifiers,
                                         std::optional<double> pointerWavelength,
                                         std::optional<double> pointerValue);

} // namespace halvane
