#include "HoverOverlayWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace halvane {

namespace {

const QColor hoverRed(255, 59, 48);
constexpr double hoverLineWidthPoints = 1.5;
constexpr double selectionBandOpacity = 0.12;

} // namespace

HoverOverlayWidget::HoverOverlayWidget(QWidget* parent)
    : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void HoverOverlayWidget::setXDomain(const Interval& xDomain) {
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
    m_minorTickLength = lengthPoints;
    update();
}

void HoverOverlayWidget::setActions(HoverOverlayActions actions) {
    m_actions = std::move(actions);
}

void HoverOverlayWidget::setHoveredWavelength(std::optional<double> wavelength) {
    HoverPointerState state = m_state;
    state.hoveredWavelength = wavelength;
    setState(state);
}

void HoverOverlayWidget::setFluxMarker(const std::optional<FluxMarker>& marker) {
    if (m_fluxMarker == marker) {
        return;
    }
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
    return valueAtPointer(position - m_plotFrame->topLeft(), m_plotFrame, m_xDomain);
}

bool HoverOverlayWidget::isOnSurface(QPointF position) const {
    // The tracking surface is the plot rectangle itself, edges included; it exists only once the
    // chart has reported the rectangle.
    return m_plotFrame && m_plotFrame->contains(position);
}

void HoverOverlayWidget::apply(HoverPointerEvent event, std::optional<double> value) {
    const std::optional<double> hoveredBefore = m_state.hoveredWavelength;
    setState(applyPointerEvent(m_state, event, value, m_isContextMenuEnabled));
    if (m_state.hoveredWavelength != hoveredBefore) {
        Q_EMIT hoveredWavelengthChanged(m_state.hoveredWavelength);
    }
}

void HoverOverlayWidget::setState(const HoverPointerState& state) {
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
    const std::optional<QRectF> band =
        selectionBandRect(state.dragStartValue, state.currentDragValue, m_plotFrame, m_xDomain);
    if (band) {
        region += band->toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    return region;
}

void HoverOverlayWidget::paintEvent(QPaintEvent*) {
    const std::optional<QLineF> line =
        hoverLineSegment(m_state.hoveredWavelength, m_plotFrame, m_xDomain, m_minorTickLength, height());
    const std::optional<QRectF> band =
        selectionBandRect(m_state.dragStartValue, m_state.currentDragValue, m_plotFrame, m_xDomain);
    if (!line && !band && !m_fluxMarker) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (line) {
        painter.setPen(QPen(hoverRed, hoverLineWidthPoints));
        painter.drawLine(*line);
    }
    if (band) {
        QColor fill = hoverRed;
        fill.setAlphaF(selectionBandOpacity);
        painter.fillRect(*band, fill);
    }
    if (m_fluxMarker) {
        // Over the hover line, which passes through it whenever the sample lies under the pointer.
        paintFluxMarker(painter, *m_fluxMarker);
    }
}

void HoverOverlayWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF position = event->position();
    const bool isInside = isOnSurface(position);
    const bool wasInside = m_isPointerInside;
    m_isPointerInside = isInside;
    if (m_isTrackingPress) {
        // Leaving the surface during a drag counts as leaving it: the selection is dropped, and the
        // drag then reports its end outside (no value).
        if (wasInside && !isInside) {
            apply(HoverPointerEvent::exit, std::nullopt);
        }
        apply(HoverPointerEvent::mouseDragged, valueAt(position));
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
    if (event->button() != Qt::LeftButton || !isOnSurface(position)) {
        event->ignore();
        return;
    }
    m_isTrackingPress = true;
    m_isPointerInside = true;
    apply(HoverPointerEvent::mouseDown, valueAt(position));
}

void HoverOverlayWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_isTrackingPress) {
        event->ignore();
        return;
    }
    m_isTrackingPress = false;
    apply(HoverPointerEvent::mouseUp, valueAt(event->position()));
}

void HoverOverlayWidget::leaveEvent(QEvent*) {
    if (m_menu) {
        // Opening the menu takes the pointer away from the layer; the selection it acts on stays.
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
    delete m_menu.data();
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
    }
    m_menu = menu;
    menu->popup(event->globalPos());
    event->accept();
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
        if (actions.setZoomDomain) {
            actions.setZoomDomain(std::nullopt);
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

} // namespace halvane
