/*
 * The transparent layer over the chart turns pointer, wheel and key input into plot actions. Mouse
 * events become HoverPointerEvent values, which applyPointerEvent or applySidebandDragEvent fold
 * into one HoverPointerState. setState then repaints only the strips under the old and new marks.
 * Wheel steps, navigation keys and y-axis strip drags become NavigationCommand values for
 * onNavigate, while the context menu and the M key call the other HoverOverlayActions. The
 * tracking flags m_isTrackingPress, m_isTrackingSidebandDrag and m_yAxisDragLastY decide which of
 * these a move or release continues. Each callback is copied before it is called and called last,
 * because an action may replace this layer.
 */
#include "HoverOverlayWidget.h"

#include "MeasurementOverlayPainter.h"
#include "platform/PaletteColors.h"
#include "plot/NavigationRules.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace halvane {

namespace {

// Shared by the hover line and the drag selection band, which paints it at selectionBandOpacity.
const QColor hoverRed(255, 59, 48);
// Widths are in logical points; paintedRegion pads the hover line's strip by hoverLineWidthPoints
// on each side.
constexpr double hoverLineWidthPoints = 1.5;
constexpr double selectionBandOpacity = 0.12;
constexpr double focusFrameWidthPoints = 2.0;

} // namespace

HoverOverlayWidget::HoverOverlayWidget(QWidget* parent)
    : QWidget(parent) {
    // Mouse tracking delivers moves with no button held, which hovering needs. The next two
    // settings leave the layer unpainted, so the chart below shows through.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // StrongFocus lets a click or Tab give the layer focus, so the navigation keys reach
    // keyPressEvent.
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setFocusPolicy(Qt::StrongFocus);
}

void HoverOverlayWidget::setXDomain(const Interval& xDomain) {
    // An unchanged domain skips the repaint; setPlotFrame and setFluxMarker guard the same way.
    if (m_xDomain == xDomain) {
        return;
    }
    m_xDomain = xDomain;
    update();
}

void HoverOverlayWidget::setPlotFrame(const std::optional<QRectF>& plotFrame) {
    if (m_plotFrame == plotFrame) {
        return;
    }
    m_plotFrame = plotFrame;
    update();
}

void HoverOverlayWidget::setContextMenuEnabled(bool isEnabled) {
    m_isContextMenuEnabled = isEnabled;
}

void HoverOverlayWidget::setMinorTickLength(double lengthPoints) {
    // No equality check: a repaint is always scheduled.
    m_minorTickLength = lengthPoints;
    update();
}

void HoverOverlayWidget::setYDomain(const OptionalInterval& yDomain) {
    // No repaint: the y domain is only read by wheel steps and y-axis drags.
    m_yDomain = yDomain;
}

void HoverOverlayWidget::setActions(HoverOverlayActions actions) {
    m_actions = std::move(actions);
}

void HoverOverlayWidget::setHoveredWavelength(std::optional<double> wavelength) {
    // Goes through setState for the narrow repaint but skips publishHoverChange, so no
    // hoveredWavelengthChanged is emitted.
    HoverPointerState state = m_state;
    state.hoveredWavelength = wavelength;
    setState(state);
}

void HoverOverlayWidget::setFluxMarker(const std::optional<FluxMarker>& marker) {
    if (m_fluxMarker == marker) {
        return;
    }
    // The old and new marker bounds are both dirtied, so the old dot is erased and the new one
    // drawn; an absent marker adds nothing.
    QRegion dirty;
    for (const std::optional<FluxMarker>& shown : {m_fluxMarker, marker}) {
        if (shown) {
            dirty += fluxMarkerBounds(shown->centre).toAlignedRect();
        }
    }
    m_fluxMarker = marker;
    update(dirty);
}

std::optional<double> HoverOverlayWidget::valueAt(QPointF position) const {
    if (!m_plotFrame) {
        return std::nullopt;
    }
    // valueAtPointer is given the position relative to the plot rectangle's top-left corner.
    // Without a frame there is no value.
    return valueAtPointer(position - m_plotFrame->topLeft(), m_plotFrame, m_xDomain);
}

bool HoverOverlayWidget::isOnSurface(QPointF position) const {
    // The tracking surface is the plot rectangle itself, edges included; it exists only once the
    // chart has reported the rectangle.
    return m_plotFrame && m_plotFrame->contains(position);
}

void HoverOverlayWidget::apply(HoverPointerEvent event, std::optional<double> value) {
    // The value before the change is kept, so the signal fires only when the hovered wavelength
    // really changes.
    const std::optional<double> hoveredBefore = m_state.hoveredWavelength;
    setState(applyPointerEvent(m_state, event, value, m_isContextMenuEnabled));
    publishHoverChange(hoveredBefore);
}

void HoverOverlayWidget::applySidebandDrag(HoverPointerEvent event, std::optional<double> value) {
    const std::optional<double> hoveredBefore = m_state.hoveredWavelength;
    setState(applySidebandDragEvent(m_state, event, value, m_isContextMenuEnabled));
    publishHoverChange(hoveredBefore);
}

void HoverOverlayWidget::publishHoverChange(std::optional<double> hoveredBefore) {
    if (m_state.hoveredWavelength != hoveredBefore) {
        Q_EMIT hoveredWavelengthChanged(m_state.hoveredWavelength);
    }
}

void HoverOverlayWidget::setState(const HoverPointerState& state) {
    // An equal state schedules no repaint at all.
    if (state == m_state) {
        return;
    }
    // Only the strips under the old and the new marks are repainted, so the chart below blits a
    // few columns of its cached image instead of the whole plot.
    const QRegion dirty = paintedRegion(m_state) + paintedRegion(state);
    m_state = state;
    update(dirty);
}

QRegion HoverOverlayWidget::paintedRegion(const HoverPointerState& state) const {
    QRegion region;
    const std::optional<QLineF> line =
        hoverLineSegment(state.hoveredWavelength, m_plotFrame, m_xDomain, m_minorTickLength, height());
    if (line) {
        const QRectF lineRect(line->x1() - hoverLineWidthPoints, line->y1() - hoverLineWidthPoints,
                              2.0 * hoverLineWidthPoints, line->dy() + 2.0 * hoverLineWidthPoints);
        region += lineRect.toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    // Both the plain selection band and the Shift+drag band are included, since either may change
    // with a state.
    for (const std::optional<QRectF>& band :
         {selectionBandRect(state.dragStartValue, state.currentDragValue, m_plotFrame, m_xDomain),
          selectionBandRect(state.sidebandDragStartValue, state.currentSidebandDragValue, m_plotFrame,
                            m_xDomain)}) {
        if (band) {
            region += band->toAlignedRect().adjusted(-1, -1, 1, 1);
        }
    }
    return region;
}

void HoverOverlayWidget::paintEvent(QPaintEvent*) {
    const std::optional<QLineF> line =
        hoverLineSegment(m_state.hoveredWavelength, m_plotFrame, m_xDomain, m_minorTickLength, height());
    const std::optional<QRectF> band =
        selectionBandRect(m_state.dragStartValue, m_state.currentDragValue, m_plotFrame, m_xDomain);
    const std::optional<QRectF> sidebandBand = selectionBandRect(
        m_state.sidebandDragStartValue, m_state.currentSidebandDragValue, m_plotFrame, m_xDomain);
    const bool showsFocus = hasFocus();
    // With nothing to draw no painter is made, so the layer stays fully transparent.
    if (!line && !band && !sidebandBand && !m_fluxMarker && !showsFocus) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Paint order is focus frame, hover line, selection band, sideband band, then flux marker on
    // top.
    if (showsFocus) {
        paintFocusFrame(painter);
    }
    if (line) {
        painter.setPen(QPen(hoverRed, hoverLineWidthPoints));
        painter.drawLine(*line);
    }
    if (band) {
        QColor fill = hoverRed;
        fill.setAlphaF(selectionBandOpacity);
        painter.fillRect(*band, fill);
    }
    if (sidebandBand) {
        // The tint the chart shades the finished window with, so the drag shows what it will become.
        painter.fillRect(*sidebandBand, sidebandBandColor(isDarkPalette(palette())));
    }
    if (m_fluxMarker) {
        // Over the hover line, which passes through it whenever the sample lies under the pointer.
        paintFluxMarker(painter, *m_fluxMarker);
    }
}

void HoverOverlayWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF position = event->position();
    const bool isInside = isOnSurface(position);
    // Updated before any early return, so pointerWavelengthForKeys stays current during drags as
    // well.
    m_isPointerInside = isInside;
    // The order of checks matters: a y-axis drag comes first, then a Shift+drag, then a plain
    // drag. Only with none of these does hovering run.
    if (continueYAxisDrag(event)) {
        return;
    }
    if (m_isTrackingSidebandDrag && m_plotFrame) {
        // clampedIntoPlot holds the pointer at the plot's nearer edge, so the window's end stops
        // there.
        applySidebandDrag(HoverPointerEvent::mouseDragged, valueAt(clampedIntoPlot(position, *m_plotFrame)));
        return;
    }
    if (m_isTrackingPress && m_plotFrame) {
        // A drag that leaves the plot keeps marking: its end stays at the plot's nearer edge.
        apply(HoverPointerEvent::mouseDragged, valueAt(clampedIntoPlot(position, *m_plotFrame)));
        return;
    }
    if (!isInside) {
        // Also clears a hover value the layer was created with while the pointer was elsewhere.
        apply(HoverPointerEvent::exit, std::nullopt);
        return;
    }
    if (event->buttons() != Qt::NoButton) {
        // A button pressed outside the plot rectangle: the surface does not see that drag.
        return;
    }
    apply(HoverPointerEvent::move, valueAt(position));
}

void HoverOverlayWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF position = event->position();
    // The y-axis strip lies left of the plot rectangle, so it is checked before the surface test
    // would reject the press.
    if (startYAxisDrag(event)) {
        return;
    }
    if (event->button() != Qt::LeftButton || !isOnSurface(position)) {
        // Ignored presses go on to the parent widget.
        event->ignore();
        return;
    }
    m_isPointerInside = true;
    // Outside wavelength mode Shift has no effect, and a Shift+press starts a plain selection.
    if (event->modifiers().testFlag(Qt::ShiftModifier) && m_isContextMenuEnabled) {
        m_isTrackingSidebandDrag = true;
        applySidebandDrag(HoverPointerEvent::mouseDown, valueAt(position));
        return;
    }
    m_isTrackingPress = true;
    apply(HoverPointerEvent::mouseDown, valueAt(position));
}

void HoverOverlayWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Release follows the same order as move: y-axis drag, then Shift+drag, then plain drag.
    if (finishYAxisDrag(event)) {
        return;
    }
    if (event->button() == Qt::LeftButton && m_isTrackingSidebandDrag) {
        finishSidebandDrag(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton || !m_isTrackingPress || !m_plotFrame) {
        event->ignore();
        return;
    }
    m_isTrackingPress = false;
    // The final value is clamped like the drag moves, so a release outside the plot ends the range
    // at its edge.
    apply(HoverPointerEvent::mouseUp, valueAt(clampedIntoPlot(event->position(), *m_plotFrame)));
}

void HoverOverlayWidget::finishSidebandDrag(QPointF releasedAt) {
    m_isTrackingSidebandDrag = false;
    if (m_plotFrame) {
        // The release value is applied first, so sidebandDragWindow sees the final extent.
        applySidebandDrag(HoverPointerEvent::mouseUp, valueAt(clampedIntoPlot(releasedAt, *m_plotFrame)));
    }
    const OptionalInterval window = sidebandDragWindow(m_state);
    // The sideband fields are cleared before the callback; the plain selection fields are left as
    // they were.
    setState(withoutSidebandDrag(m_state));
    // Last: the action may replace this layer.
    if (window && m_actions.onSidebandWindow) {
        // A local copy keeps the callable alive even if calling it destroys this widget and its
        // m_actions.
        const auto onSidebandWindow = m_actions.onSidebandWindow;
        onSidebandWindow(*window);
    }
}

void HoverOverlayWidget::cancelSidebandDrag() {
    // The rest of the drag, button still held, only hovers.
    m_isTrackingSidebandDrag = false;
    setState(withoutSidebandDrag(m_state));
}

// With run false (from ShortcutOverride) it only reports whether the key would measure. With run
// true (from keyPressEvent) it also calls onMeasureLine.
bool HoverOverlayWidget::measureLineFromKey(const QKeyEvent* event, bool run) {
    const OptionalInterval range =
        measureLineKeyRange(event->key(), event->modifiers(), selection(), m_isContextMenuEnabled);
    if (!range || !m_actions.onMeasureLine) {
        return false;
    }
    if (run) {
        // The selection stays, so the user sees what was measured.
        const auto onMeasureLine = m_actions.onMeasureLine;
        onMeasureLine(*range);
    }
    return true;
}

void HoverOverlayWidget::leaveEvent(QEvent*) {
    if (m_menu || m_isTrackingPress || m_isTrackingSidebandDrag) {
        // Opening the menu takes the pointer away from the layer; the selection it acts on stays.
        // A drag that leaves the layer goes on marking up to the plot's edge.
        return;
    }
    m_isPointerInside = false;
    apply(HoverPointerEvent::exit, std::nullopt);
}

void HoverOverlayWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_isContextMenuEnabled) {
        event->ignore();
        return;
    }
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    // A keyboard request opens the menu at the selection's centre, or at the plot's centre; a
    // mouse request opens it at the pointer.
    popupMenuAt(fromKeyboard ? mapToGlobal(menuAnchorInLayer()) : event->globalPos());
    event->accept();
}

void HoverOverlayWidget::popupMenuAt(QPoint globalPosition) {
    // Only one menu is open at a time. m_menu is a QPointer, which turns null once
    // WA_DeleteOnClose deletes a closed menu.
    delete m_menu.data();
    // The range is taken once here, so each item acts on the selection as it was when the menu
    // opened.
    const OptionalInterval range = selection();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PlotMenuItem item : plotMenuItems(range)) {
        if (item == PlotMenuItem::separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(plotMenuItemText(item));
        connect(action, &QAction::triggered, this, [this, item, range] { runMenuItem(item, range); });
        // The shortcuts are those of the focused plot's key handler, shown here to be learnt.
        if (item == PlotMenuItem::back) {
            action->setShortcut(QKeySequence(Qt::Key_Backspace));
            // Enabled only when the callback exists and answers true.
            action->setEnabled(m_actions.canGoBack && m_actions.canGoBack());
        } else if (item == PlotMenuItem::forward) {
            action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
            action->setEnabled(m_actions.canGoForward && m_actions.canGoForward());
        } else if (item == PlotMenuItem::fitYToVisible) {
            action->setShortcut(QKeySequence(Qt::Key_Y));
        } else if (item == PlotMenuItem::resetZoom) {
            action->setShortcut(QKeySequence(Qt::Key_Home));
        }
        // WidgetShortcut keeps these sequences from firing anywhere but inside the menu itself.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    m_menu = menu;
    menu->popup(globalPosition);
}

void HoverOverlayWidget::runMenuItem(PlotMenuItem item, const OptionalInterval& range) {
    // The selection is dropped before the action runs: an action may replace this layer (a change
    // of series data rebuilds it), after which nothing here may be touched.
    if (plotMenuItemClearsSelection(item)) {
        HoverPointerState state = m_state;
        state.dragStartValue.reset();
        state.currentDragValue.reset();
        setState(state);
    }
    // Copied so the switch below still has valid callables if the action replaces this layer.
    const HoverOverlayActions actions = m_actions;
    switch (item) {
    case PlotMenuItem::zoomToSelection:
        if (range && actions.setZoomDomain) {
            actions.setZoomDomain(range);
        }
        break;
    case PlotMenuItem::normalise:
        if (range && actions.onNormalize) {
            actions.onNormalize(*range);
        }
        break;
    case PlotMenuItem::measureLine:
        if (range && actions.onMeasureLine) {
            actions.onMeasureLine(*range);
        }
        break;
    case PlotMenuItem::annotate:
        if (range && actions.onAnnotate) {
            actions.onAnnotate(*range);
        }
        break;
    case PlotMenuItem::openSelectionInNewTab:
        if (range && actions.onOpenSelectionInNewTab) {
            actions.onOpenSelectionInNewTab(*range);
        }
        break;
    case PlotMenuItem::duplicateInNewTab:
        if (actions.onDuplicateInNewTab) {
            actions.onDuplicateInNewTab();
        }
        break;
    case PlotMenuItem::resetZoom:
        // An absent zoom domain means reset.
        if (actions.setZoomDomain) {
            actions.setZoomDomain(std::nullopt);
        }
        break;
    case PlotMenuItem::fitYToVisible:
    case PlotMenuItem::back:
    case PlotMenuItem::forward:
        if (actions.onNavigate) {
            // Three menu items share one case; this picks the NavigationAction that matches each.
            const NavigationAction action = item == PlotMenuItem::fitYToVisible ? NavigationAction::fitY
                                            : item == PlotMenuItem::back        ? NavigationAction::back
                                                                                : NavigationAction::forward;
            actions.onNavigate(NavigationCommand{action});
        }
        break;
    case PlotMenuItem::clearAllAnnotations:
        if (actions.onClearAnnotations) {
            actions.onClearAnnotations();
        }
        break;
    case PlotMenuItem::separator:
        break;
    }
}

// ---- navigation ----

bool HoverOverlayWidget::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The focused plot's keys win over menu shortcuts with the same keys (Backspace, Alt+Left).
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Accepting the ShortcutOverride makes Qt deliver the key to keyPressEvent instead of
        // firing a shortcut.
        if (measureLineFromKey(keyEvent, false)) {
            event->accept();
            return true;
        }
        const NavigationCommand command =
            keyNavigationCommand(keyEvent->key(), keyEvent->modifiers(), std::nullopt);
        if (command.action != NavigationAction::none) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void HoverOverlayWidget::wheelEvent(QWheelEvent* event) {
    const QPointF position = event->position();
    if (!isOnSurface(position)) {
        // Ignored wheel events go on to the parent, for example to scroll.
        event->ignore();
        return;
    }
    const std::optional<double> pointerValue =
        m_yDomain ? valueAtHeight(position.y(), *m_plotFrame, *m_yDomain) : std::nullopt;
    const NavigationCommand command =
        wheelNavigationCommand(event->angleDelta(), event->modifiers(), valueAt(position), pointerValue);
    if (command.action == NavigationAction::none) {
        event->ignore();
        return;
    }
    navigate(command);
    event->accept();
}

void HoverOverlayWidget::keyPressEvent(QKeyEvent* event) {
    if (measureLineFromKey(event, true)) {
        event->accept();
        return;
    }
    // Checked before keyNavigationCommand, which would not accept Escape while Shift is held.
    if (m_isTrackingSidebandDrag && event->key() == Qt::Key_Escape) {
        // Shift is usually still held here, which plain Escape handling would not accept; only the
        // Shift+drag is dropped, the selection it was made beside stays.
        cancelSidebandDrag();
        event->accept();
        return;
    }
    const NavigationCommand command =
        keyNavigationCommand(event->key(), event->modifiers(), pointerWavelengthForKeys());
    switch (command.action) {
    case NavigationAction::none:
        // Unmapped keys go to the base class, which passes them on to the parent.
        QWidget::keyPressEvent(event);
        return;
    case NavigationAction::clearSelection:
        cancelSelection();
        break;
    case NavigationAction::openMenu:
        if (m_isContextMenuEnabled) {
            popupMenuAt(mapToGlobal(menuAnchorInLayer()));
        }
        break;
    default:
        navigate(command);
        break;
    }
    event->accept();
}

void HoverOverlayWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // A focus change repaints the whole layer to show or hide the focus frame.
    update();
}

void HoverOverlayWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

QPoint HoverOverlayWidget::menuAnchorInLayer() const {
    // Before the chart has laid out, the widget's own centre is used.
    if (!m_plotFrame) {
        return rect().center();
    }
    double x = m_plotFrame->center().x();
    const std::optional<QRectF> band =
        selectionBandRect(m_state.dragStartValue, m_state.currentDragValue, m_plotFrame, m_xDomain);
    if (band) {
        // The menu is anchored horizontally at the selection band's centre when there is one, and
        // always at the plot's vertical centre.
        x = band->center().x();
    }
    return QPointF(x, m_plotFrame->center().y()).toPoint();
}

std::optional<double> HoverOverlayWidget::pointerWavelengthForKeys() const {
    // The hover value is the pointer's wavelength exactly while the pointer is over the plot.
    return m_isPointerInside ? m_state.hoveredWavelength : std::nullopt;
}

bool HoverOverlayWidget::isOnYAxisStrip(QPointF position) const {
    // The strip is any point left of the plot rectangle within its top-to-bottom extent, however
    // far left.
    return m_plotFrame && position.x() < m_plotFrame->left() && position.y() >= m_plotFrame->top() &&
           position.y() <= m_plotFrame->bottom();
}

bool HoverOverlayWidget::startYAxisDrag(QMouseEvent* event) {
    // Without a y domain there is nothing to pan, and the press falls through to the surface
    // handling.
    if (event->button() != Qt::LeftButton || !m_yDomain || !isOnYAxisStrip(event->position())) {
        return false;
    }
    m_yAxisDragLastY = event->position().y();
    event->accept();
    return true;
}

bool HoverOverlayWidget::continueYAxisDrag(QMouseEvent* event) {
    // A set last y is what marks a y-axis drag in progress.
    if (!m_yAxisDragLastY) {
        return false;
    }
    const double y = event->position().y();
    const double movedDown = y - *m_yAxisDragLastY;
    m_yAxisDragLastY = y;
    // The distance moved is turned into a fraction of the plot height: 30 points down on a
    // 300-point-high plot gives panY 0.1. A zero move or zero height sends nothing, but the event
    // is still consumed.
    if (movedDown != 0.0 && m_plotFrame && m_plotFrame->height() > 0.0) {
        // The data follows the pointer: dragging down shows higher values.
        navigate(
            NavigationCommand{NavigationAction::panY, movedDown / m_plotFrame->height(), std::nullopt, true});
    }
    return true;
}

bool HoverOverlayWidget::finishYAxisDrag(QMouseEvent* event) {
    // Only a left-button release ends the drag; other buttons fall through to the later release
    // handling.
    if (!m_yAxisDragLastY || event->button() != Qt::LeftButton) {
        return false;
    }
    m_yAxisDragLastY.reset();
    event->accept();
    return true;
}

void HoverOverlayWidget::cancelSelection() {
    // Escape during a drag ends it: later moves with the button still held only hover.
    m_isTrackingPress = false;
    // Escape also ends a y-axis drag.
    m_yAxisDragLastY.reset();
    HoverPointerState state = m_state;
    state.dragStartValue.reset();
    state.currentDragValue.reset();
    setState(state);
}

void HoverOverlayWidget::navigate(const NavigationCommand& command) {
    if (m_actions.onNavigate) {
        // Copied before the call for the same reason as the other actions: the call may replace
        // this layer.
        const auto onNavigate = m_actions.onNavigate;
        onNavigate(command);
    }
}

void HoverOverlayWidget::paintFocusFrame(QPainter& painter) const {
    QPen pen(palette().color(QPalette::Highlight), focusFrameWidthPoints);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is inset by half its width so the whole stroke falls inside the widget: at width 2
    // the frame's centre line runs 1 point in from each edge.
    const double inset = focusFrameWidthPoints / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

} // namespace halvane
