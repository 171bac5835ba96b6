#pragma once

#include "spectrum/Interval.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <Qt>

#include <optional>
#include <vector>

namespace halvane {

/// The smallest selection width (in Å) that offers the range items of the plot menu: the double
/// precision machine epsilon, so any selection wider than a rounding error counts.
inline constexpr double minimumSelectionWidth = 2.220446049250313e-16;

/// The wavelength under the pointer. `positionInPlot` is measured from the plot rectangle's left
/// and top edges (points); `plotFrame` is the plot rectangle (only its size matters here) and
/// `xDomain` the wavelengths at its left and right edges. Absent without a plot rectangle, for a
/// position outside the rectangle (edges count as inside) or for a domain of zero or negative width.
std::optional<double> valueAtPointer(QPointF positionInPlot, const std::optional<QRectF>& plotFrame,
                                     const Interval& xDomain);

/// The selected wavelength range: (min, max) of the two drag ends, absent unless both are present.
OptionalInterval selectedRange(std::optional<double> dragStartValue, std::optional<double> currentDragValue);

/// The x position (points, in the plot frame's coordinate space) at which a wavelength is drawn:
/// the value's fraction of `xDomain` across the plot rectangle, clamped to its left and right edges.
/// Absent when the domain has no positive width or the position is not a number.
std::optional<double> plotXForWavelength(double wavelength, const QRectF& plotFrame, const Interval& xDomain);

/// The hover line: a vertical segment at the hovered wavelength from the plot rectangle's top down
/// to `minorTickLengthPoints` below its bottom, but never below `layerBottomPoints`. Absent without
/// a plot rectangle, without a hovered value or for a domain without positive width.
std::optional<QLineF> hoverLineSegment(std::optional<double> hoveredWavelength,
                                       const std::optional<QRectF>& plotFrame, const Interval& xDomain,
                                       double minorTickLengthPoints, double layerBottomPoints);

/// The selection band: from the left to the right drag end (each clamped into the plot rectangle),
/// over the full height of the plot rectangle; it may have zero width. Absent unless both drag ends,
/// the plot rectangle and a domain of positive width are present.
std::optional<QRectF> selectionBandRect(std::optional<double> dragStartValue,
                                        std::optional<double> currentDragValue,
                                        const std::optional<QRectF>& plotFrame, const Interval& xDomain);

/// What the pointer layer remembers between events: the published hover value, the selection and
/// a Shift+drag in progress (its own pair of ends, so the selection stays as it was).
struct HoverPointerState {
    std::optional<double> hoveredWavelength;
    std::optional<double> dragStartValue;
    std::optional<double> currentDragValue;
    // Initialised here, so a state written as {hover, start, end} needs no Shift+drag part.
    std::optional<double> sidebandDragStartValue = std::nullopt;
    std::optional<double> currentSidebandDragValue = std::nullopt;
    bool operator==(const HoverPointerState&) const = default;
};

/// The pointer events of the plot rectangle's tracking surface.
enum class HoverPointerEvent { move, exit, mouseDown, mouseDragged, mouseUp };

/// The state after one pointer event. `value` is valueAtPointer of the event position (ignored for
/// exit). Buttons only act when `isSelectionEnabled` (wavelength mode): down starts a zero-width
/// selection, dragging moves its current end and the hover value, up sets the current end; a move
/// only sets the hover value; exit clears the hover value and the selection.
HoverPointerState applyPointerEvent(HoverPointerState state, HoverPointerEvent event,
                                    std::optional<double> value, bool isSelectionEnabled);

/// The state after one pointer event of a Shift+drag, which marks a continuum window instead of the
/// selection. As applyPointerEvent, but down, dragging and up move the Shift+drag's own ends (the
/// selection is left alone); nothing happens unless `isSelectionEnabled` (wavelength mode). Exit and
/// move act as in applyPointerEvent.
HoverPointerState applySidebandDragEvent(HoverPointerState state, HoverPointerEvent event,
                                         std::optional<double> value, bool isSelectionEnabled);

/// The window a finished Shift+drag marks: (min, max) of its two ends, absent unless both are present
/// and it is wider than minimumSelectionWidth.
OptionalInterval sidebandDragWindow(const HoverPointerState& state);

/// The state with the Shift+drag dropped (finished or cancelled); everything else stays.
HoverPointerState withoutSidebandDrag(HoverPointerState state);

/// The range the M key measures: the selection, when the key is a plain M (the keypad flag aside),
/// the plot is in wavelength mode (`isSelectionEnabled`) and the selection is wider than
/// minimumSelectionWidth; else absent and the key does nothing.
OptionalInterval measureLineKeyRange(int key, Qt::KeyboardModifiers modifiers,
                                     const OptionalInterval& selection, bool isSelectionEnabled);

/// The entries of the plot's context menu, in menu order.
enum class PlotMenuItem {
    zoomToSelection,
    normalise,
    measureLine,
    annotate,
    openSelectionInNewTab,
    separator,
    duplicateInNewTab,
    resetZoom,
    fitYToVisible,
    back,
    forward,
    clearAllAnnotations
};

/// The menu for a selection: the five range items only when a selection wider than
/// minimumSelectionWidth exists, then always the separator and the window items: duplicate, the
/// view items (Reset Zoom, Fit Y to Visible, Back, Forward) and Clear All Annotations.
std::vector<PlotMenuItem> plotMenuItems(const OptionalInterval& selection);

/// The user-visible text of a menu item (empty for the separator).
QString plotMenuItemText(PlotMenuItem item);

/// Whether choosing the item drops the selection afterwards ("Measure Line" keeps it, so the user
/// sees what was measured; "Duplicate in New Tab" and the view items keep it too: the selection is
/// in wavelengths and outlives a change of view).
bool plotMenuItemClearsSelection(PlotMenuItem item);

} // namespace halvane
