/*
 * Converts between pointer positions, wavelengths and plot x positions, and turns pointer events
 * into hover and selection state for the plot overlay. It also decides what the M key measures and
 * which context menu entries appear. valueAtPointer gives the value that applyPointerEvent or
 * applySidebandDragEvent stores. selectedRange, sidebandDragWindow, hoverLineSegment and
 * selectionBandRect then read that state, and the last two go back to plot x through
 * plotXForWavelength. State is passed in by value and returned, so nothing is shared between
 * calls.
 */
#include "HoverOverlayRules.h"

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// A NaN bound makes the difference NaN and the comparison false, so a NaN domain counts as having
// no width, just like an empty or reversed one.
bool hasPositiveWidth(const Interval& domain) {
    return domain.hi - domain.lo > 0.0;
}

} // namespace

std::optional<double> valueAtPointer(QPointF positionInPlot, const std::optional<QRectF>& plotFrame,
                                     const Interval& xDomain) {
    if (!plotFrame) {
        return std::nullopt;
    }
    const double width = plotFrame->width();
    const double height = plotFrame->height();
    const double x = positionInPlot.x();
    const double y = positionInPlot.y();
    // Written so that NaN positions fail every comparison and give no value. A rectangle without
    // width has no position to map (x / width would not be a number).
    const bool isInside = x >= 0.0 && x <= width && y >= 0.0 && y <= height;
    if (!isInside || width <= 0.0 || !hasPositiveWidth(xDomain)) {
        return std::nullopt;
    }
    // Example: for domain [4000, 7000], width 300 and x 100, the value is 4000 + 3000 × (100 /
    // 300) = 5000; x equal to width gives exactly hi.
    return xDomain.lo + (xDomain.hi - xDomain.lo) * (x / width);
}

OptionalInterval selectedRange(std::optional<double> dragStartValue, std::optional<double> currentDragValue) {
    if (!dragStartValue || !currentDragValue) {
        return std::nullopt;
    }
    // Example: ends 6500 and 6400 give [6400, 6500]. Equal ends give a zero-width interval, which
    // the menu and the M key then turn down through minimumSelectionWidth.
    return Interval{std::min(*dragStartValue, *currentDragValue),
                    std::max(*dragStartValue, *currentDragValue)};
}

std::optional<double> plotXForWavelength(double wavelength, const QRectF& plotFrame,
                                         const Interval& xDomain) {
    if (!hasPositiveWidth(xDomain)) {
        return std::nullopt;
    }
    // The fraction is outside [0, 1] for wavelengths outside the domain. Example: domain [4000,
    // 5000], frame left 50 and width 200; 4250 gives fraction 0.25, offset 50 and x 100, while
    // 6000 gives offset 400, which is clamped to 200, so x is 250.
    const double fraction = (wavelength - xDomain.lo) / (xDomain.hi - xDomain.lo);
    const double offset = plotFrame.width() * fraction;
    // NaN comes from a NaN wavelength or frame width, or from zero width times an infinite
    // fraction; an infinite offset is clamped to an edge instead.
    if (std::isnan(offset)) {
        return std::nullopt;
    }
    // std::clamp needs its lower bound not above its upper one, so a negative frame width clamps
    // to 0 rather than to a reversed range.
    return plotFrame.left() + std::clamp(offset, 0.0, std::max(0.0, plotFrame.width()));
}

std::optional<QLineF> hoverLineSegment(std::optional<double> hoveredWavelength,
                                       const std::optional<QRectF>& plotFrame, const Interval& xDomain,
                                       double minorTickLengthPoints, double layerBottomPoints) {
    if (!plotFrame || !hoveredWavelength) {
        return std::nullopt;
    }
    const std::optional<double> x = plotXForWavelength(*hoveredWavelength, *plotFrame, xDomain);
    if (!x) {
        return std::nullopt;
    }
    const double top = plotFrame->top();
    // The line reaches into the minor tick zone so it reads against the axis, yet stays on the layer.
    const double bottom =
        std::max(top, std::min(plotFrame->bottom() + minorTickLengthPoints, layerBottomPoints));
    // Example: top 10, bottom 210, tick length 4 and layer bottom 212 give bottom = max(10,
    // min(214, 212)) = 212. The outer max keeps the segment from running upwards when the layer
    // bottom lies above the top.
    return QLineF(*x, top, *x, bottom);
}

std::optional<QRectF> selectionBandRect(std::optional<double> dragStartValue,
                                        std::optional<double> currentDragValue,
                                        const std::optional<QRectF>& plotFrame, const Interval& xDomain) {
    if (!plotFrame || !dragStartValue || !currentDragValue) {
        return std::nullopt;
    }
    const std::optional<double> x1 = plotXForWavelength(*dragStartValue, *plotFrame, xDomain);
    const std::optional<double> x2 = plotXForWavelength(*currentDragValue, *plotFrame, xDomain);
    if (!x1 || !x2) {
        return std::nullopt;
    }
    // Each end is clamped on its own, so a drag past the domain stops at the edge. Two ends beyond
    // the same edge give a zero-width band there, and min/max order a drag made to the left.
    const double left = std::min(*x1, *x2);
    const double right = std::max(*x1, *x2);
    return QRectF(left, plotFrame->top(), right - left, plotFrame->height());
}

// mouseDown leaves the hover value alone, and mouseUp keeps the start, so the selection outlives
// the release. A button event with an absent value (pointer outside) empties the ends, and with
// them the selection. When selection is disabled, the three button events return the state
// unchanged.
HoverPointerState applyPointerEvent(HoverPointerState state, HoverPointerEvent event,
                                    std::optional<double> value, bool isSelectionEnabled) {
    switch (event) {
    case HoverPointerEvent::move:
        state.hoveredWavelength = value;
        break;
    case HoverPointerEvent::exit:
        // This also drops any Shift+drag ends.
        state = HoverPointerState{};
        break;
    case HoverPointerEvent::mouseDown:
        if (isSelectionEnabled) {
            state.dragStartValue = value;
            state.currentDragValue = value;
        }
        break;
    case HoverPointerEvent::mouseDragged:
        if (isSelectionEnabled) {
            state.hoveredWavelength = value;
            state.currentDragValue = value;
        }
        break;
    case HoverPointerEvent::mouseUp:
        if (isSelectionEnabled) {
            state.currentDragValue = value;
        }
        break;
    }
    return state;
}

HoverPointerState applySidebandDragEvent(HoverPointerState state, HoverPointerEvent event,
                                         std::optional<double> value, bool isSelectionEnabled) {
    switch (event) {
    case HoverPointerEvent::move:
    case HoverPointerEvent::exit:
        // Delegating keeps hover and exit identical in both modes, so an exit during a Shift+drag
        // also clears the selection.
        return applyPointerEvent(state, event, value, isSelectionEnabled);
    case HoverPointerEvent::mouseDown:
        if (isSelectionEnabled) {
            state.sidebandDragStartValue = value;
            state.currentSidebandDragValue = value;
        }
        break;
    case HoverPointerEvent::mouseDragged:
        if (isSelectionEnabled) {
            state.hoveredWavelength = value;
            state.currentSidebandDragValue = value;
        }
        break;
    case HoverPointerEvent::mouseUp:
        if (isSelectionEnabled) {
            state.currentSidebandDragValue = value;
        }
        break;
    }
    return state;
}

OptionalInterval sidebandDragWindow(const HoverPointerState& state) {
    const OptionalInterval window =
        selectedRange(state.sidebandDragStartValue, state.currentSidebandDragValue);
    // The negated comparison also rejects a NaN width; ends 5000 and 5000 give width 0 and no
    // window.
    if (!window || !(window->hi - window->lo > minimumSelectionWidth)) {
        return std::nullopt;
    }
    return window;
}

// sidebandDragWindow reads these two fields, so a caller that needs the window must read it before
// this call.
HoverPointerState withoutSidebandDrag(HoverPointerState state) {
    state.sidebandDragStartValue.reset();
    state.currentSidebandDragValue.reset();
    return state;
}

OptionalInterval measureLineKeyRange(int key, Qt::KeyboardModifiers modifiers,
                                     const OptionalInterval& selection, bool isSelectionEnabled) {
    // Only the keypad flag is masked out, so Shift+M or Ctrl+M gives no range.
    const bool isPlainM = key == Qt::Key_M && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!isPlainM || !isSelectionEnabled || !selection ||
        !(selection->hi - selection->lo > minimumSelectionWidth)) {
        return std::nullopt;
    }
    return selection;
}

std::vector<PlotMenuItem> plotMenuItems(const OptionalInterval& selection) {
    std::vector<PlotMenuItem> items;
    // With a wider selection the menu has 12 entries; without one it has 7 and starts with the
    // separator.
    if (selection && selection->hi - selection->lo > minimumSelectionWidth) {
        items = {PlotMenuItem::zoomToSelection, PlotMenuItem::normalise, PlotMenuItem::measureLine,
                 PlotMenuItem::annotate, PlotMenuItem::openSelectionInNewTab};
    }
    items.insert(items.end(), {PlotMenuItem::separator, PlotMenuItem::duplicateInNewTab,
                               PlotMenuItem::resetZoom, PlotMenuItem::fitYToVisible, PlotMenuItem::back,
                               PlotMenuItem::forward, PlotMenuItem::clearAllAnnotations});
    return items;
}

QString plotMenuItemText(PlotMenuItem item) {
    switch (item) {
    case PlotMenuItem::zoomToSelection:
        return QStringLiteral("Zoom to Selection");
    case PlotMenuItem::normalise:
        return QStringLiteral("Normalise");
    case PlotMenuItem::measureLine:
        return QStringLiteral("Measure Line");
    case PlotMenuItem::annotate:
        return QStringLiteral("Annotate");
    case PlotMenuItem::openSelectionInNewTab:
        return QStringLiteral("Open Selection in New Tab");
    case PlotMenuItem::separator:
        return QString();
    case PlotMenuItem::duplicateInNewTab:
        return QStringLiteral("Duplicate in New Tab");
    case PlotMenuItem::resetZoom:
        return QStringLiteral("Reset Zoom");
    case PlotMenuItem::fitYToVisible:
        return QStringLiteral("Fit Y to Visible");
    case PlotMenuItem::back:
        return QStringLiteral("Back");
    case PlotMenuItem::forward:
        return QStringLiteral("Forward");
    case PlotMenuItem::clearAllAnnotations:
        return QStringLiteral("Clear All Annotations");
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

bool plotMenuItemClearsSelection(PlotMenuItem item) {
    switch (item) {
    case PlotMenuItem::zoomToSelection:
    case PlotMenuItem::normalise:
    case PlotMenuItem::annotate:
    case PlotMenuItem::openSelectionInNewTab:
    // Clear All Annotations drops the selection although it is not one of the range items.
    case PlotMenuItem::clearAllAnnotations:
        return true;
    case PlotMenuItem::measureLine:
    case PlotMenuItem::separator:
    case PlotMenuItem::duplicateInNewTab:
    case PlotMenuItem::resetZoom:
    case PlotMenuItem::fitYToVisible:
    case PlotMenuItem::back:
    case PlotMenuItem::forward:
        return false;
    }
    return false;
}

} // namespace halvane
