#pragma once

#include "FluxMarkerPainter.h"
#include "plot/HoverOverlayRules.h"
#include "plot/NavigationCommand.h"
#include "spectrum/Interval.h"

#include <QMenu>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace halvane {

/// What the plot's context menu and the pointer layer do to the window. Every field may be empty,
/// in which case the item does nothing (as in an exported image).
struct HoverOverlayActions {
    std::function<void(OptionalInterval)> setZoomDomain; ///< writes the window's zoom (absent = reset)
    std::function<void(Interval)> onNormalize;
    std::function<void(Interval)> onAnnotate;
    std::function<void()> onClearAnnotations;
    std::function<void()> onDuplicateInNewTab;
    std::function<void(Interval)> onOpenSelectionInNewTab;
    /// Carries out a wheel step, a navigation key, a y-axis drag or a view item of the menu.
    std::function<void(const NavigationCommand&)> onNavigate;
    /// Whether Back and Forward have somewhere to go; asked when the menu opens.
    std::function<bool()> canGoBack;
    std::function<bool()> canGoForward;
    /// Measures the line in the range: "Measure Line" of the menu, or the M key with a selection.
    std::function<void(Interval)> onMeasureLine;
    /// A finished Shift+drag: the wavelength window (Å) it covered, for a continuum sideband.
    std::function<void(Interval)> onSidebandWindow;
};

/// The transparent pointer layer over the chart in the window. It tracks the pointer over the plot
/// rectangle, publishes the wavelength under it, draws the red hover line, lets the user drag out a
/// wavelength range (drawn as a translucent red band) and offers the plot's context menu. A
/// Shift+drag marks a continuum window instead (drawn in the sideband tint) and hands it to
/// onSidebandWindow on release, leaving the selection alone; the M key measures the selection.
/// The layer covers the chart widget exactly; the plot frame is in the coordinates of both.
///
/// It is also where the plot is navigated: it takes keyboard focus (by click or Tab, shown by a
/// frame around the plot), turns wheel steps, navigation keys and drags on the y-axis strip into
/// NavigationCommand values for onNavigate, and handles Escape (drop or cancel the selection) and
/// the Menu key or Shift+F10 (the plot menu at the selection's centre) itself.
class HoverOverlayWidget : public QWidget {
    Q_OBJECT

public:
    explicit HoverOverlayWidget(QWidget* parent = nullptr);

    /// The wavelengths (Å) at the plot rectangle's left and right edges.
    void setXDomain(const Interval& xDomain);
    /// The chart's plot rectangle, absent until the chart has laid out.
    void setPlotFrame(const std::optional<QRectF>& plotFrame);
    /// Wavelength mode: the context menu and the drag selection are available.
    void setContextMenuEnabled(bool isEnabled);
    /// How far (points) the hover line reaches below the plot rectangle.
    void setMinorTickLength(double lengthPoints);
    /// The y range the chart shows (plotted values at the plot rectangle's bottom and top), absent
    /// when it shows none; Ctrl+wheel and y-axis drags are measured against it.
    void setYDomain(const OptionalInterval& yDomain);
    void setActions(HoverOverlayActions actions);

    /// The window's hover value, written by the window (no hoveredWavelengthChanged is emitted).
    void setHoveredWavelength(std::optional<double> wavelength);
    std::optional<double> hoveredWavelength() const { return m_state.hoveredWavelength; }

    /// The marker of the sample the flux readout reads, in this layer's coordinates; absent hides it.
    void setFluxMarker(const std::optional<FluxMarker>& marker);
    const std::optional<FluxMarker>& fluxMarker() const { return m_fluxMarker; }

    /// The marked range (Å), absent without a complete selection.
    OptionalInterval selection() const {
        return selectedRange(m_state.dragStartValue, m_state.currentDragValue);
    }
    /// The own selection state: where the drag started and where it currently ends.
    std::optional<double> dragStartValue() const { return m_state.dragStartValue; }
    std::optional<double> currentDragValue() const { return m_state.currentDragValue; }
    /// The window a Shift+drag in progress covers (Å), absent when none is in progress.
    OptionalInterval sidebandDragInProgress() const {
        return selectedRange(m_state.sidebandDragStartValue, m_state.currentSidebandDragValue);
    }

    /// The context menu while it is open (for the window's keyboard handling and for tests).
    QMenu* openContextMenu() const { return m_menu.data(); }

Q_SIGNALS:
    /// The pointer changed the hovered wavelength (absent outside the plot rectangle).
    void hoveredWavelengthChanged(std::optional<double> wavelength);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<double> valueAt(QPointF position) const;
    bool isOnSurface(QPointF position) const;
    void apply(HoverPointerEvent event, std::optional<double> value);
    void applySidebandDrag(HoverPointerEvent event, std::optional<double> value);
    void publishHoverChange(std::optional<double> hoveredBefore);
    void finishSidebandDrag(QPointF releasedAt);
    void cancelSidebandDrag();
    bool measureLineFromKey(const QKeyEvent* event, bool run);
    void setState(const HoverPointerState& state);
    QRegion paintedRegion(const HoverPointerState& state) const;
    void runMenuItem(PlotMenuItem item, const OptionalInterval& range);
    void popupMenuAt(QPoint globalPosition);

    // Navigation: kept apart from the hover and selection handling above.
    QPoint menuAnchorInLayer() const;
    std::optional<double> pointerWavelengthForKeys() const;
    bool isOnYAxisStrip(QPointF position) const;
    bool startYAxisDrag(QMouseEvent* event);
    bool continueYAxisDrag(QMouseEvent* event);
    bool finishYAxisDrag(QMouseEvent* event);
    void cancelSelection();
    void navigate(const NavigationCommand& command);
    void paintFocusFrame(QPainter& painter) const;

    Interval m_xDomain{0.0, 1.0};
    std::optional<QRectF> m_plotFrame;
    bool m_isContextMenuEnabled = true;
    double m_minorTickLength = 8.0;
    HoverOverlayActions m_actions;
    HoverPointerState m_state;
    std::optional<FluxMarker> m_fluxMarker;
    bool m_isPointerInside = false;        ///< the pointer was last seen on the plot rectangle
    bool m_isTrackingPress = false;        ///< the left button went down on the plot rectangle
    bool m_isTrackingSidebandDrag = false; ///< ... with Shift held: it marks a continuum window
    QPointer<QMenu> m_menu;
    OptionalInterval m_yDomain;
    std::optional<double> m_yAxisDragLastY; ///< the y-axis strip is being dragged, last seen here
};

} // namespace halvane
