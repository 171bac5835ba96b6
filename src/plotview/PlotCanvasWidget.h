#pragma once

#include "HoverOverlayWidget.h"
#include "plot/FluxReadout.h"
#include "plot/PlotCanvasInputs.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace halvane {

class SpectrumChartWidget;

/// The complete plot in the window: the title row (28 points), the rotated y axis title (in an
/// 18-point column), the chart with its x axis title, and, when interactive, the pointer layer over
/// the chart. The titles are painted by the same function the export uses.
class PlotCanvasWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlotCanvasWidget(QWidget* parent = nullptr);

    /// Replaces the canvas inputs. The chart re-renders only when its drawn content changes; a new
    /// dataVersion replaces the pointer layer, dropping its selection.
    void setInputs(PlotCanvasInputs inputs);
    const PlotCanvasInputs& inputs() const { return m_inputs; }

    /// Interactive (the window) or not: only an interactive canvas has the pointer layer.
    void setInteractive(bool isInteractive);
    bool isInteractive() const { return m_isInteractive; }

    /// The window's hover value (the link in; changes from the pointer come out through
    /// hoveredWavelengthChanged).
    void setHoveredWavelength(std::optional<double> wavelength);
    std::optional<double> hoveredWavelength() const { return m_hoveredWavelength; }

    /// The series selected in the window's sidebar: the flux readout reads the first of them that is
    /// drawn (fluxReadoutSample).
    void setSelectedSeriesIds(const QSet<QUuid>& ids);
    /// The sample the flux readout reads at the hovered wavelength; the pointer layer marks it.
    const std::optional<FluxSample>& fluxSample() const { return m_fluxSample; }

    /// The window's zoom writer and the menu actions handed to the pointer layer.
    void setActions(HoverOverlayActions actions);

    /// The latest plot rectangle reported by the chart, in the chart's (and the layer's) coordinates.
    std::optional<QRectF> plotFrame() const { return m_plotFrame; }

    /// Offers `previous`'s rendered chart to this canvas, which replaces it: a rebuilt plot whose
    /// chart would draw the same picture shows it without rendering it again.
    void adoptRenderedChart(const PlotCanvasWidget& previous);

    SpectrumChartWidget* chartWidget() const { return m_chart; }
    /// The current pointer layer; null when the canvas is not interactive.
    HoverOverlayWidget* hoverOverlay() const { return m_overlay.data(); }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    /// The pointer changed the hovered wavelength.
    void hoveredWavelengthChanged(std::optional<double> wavelength);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();
    void createHoverOverlay();
    void configureHoverOverlay();
    void setPlotFrame(const QRectF& plotFrame);
    void refreshFluxSample();
    void placeFluxMarker();

    PlotCanvasInputs m_inputs;
    bool m_isInteractive = true;
    std::optional<double> m_hoveredWavelength;
    HoverOverlayActions m_actions;
    std::optional<QRectF> m_plotFrame;
    QSet<QUuid> m_selectedSeriesIds;
    std::optional<FluxSample> m_fluxSample;
    /// The chart's y range for the current inputs, found when a marker is first placed.
    std::optional<std::optional<Interval>> m_chartYRange;
    SpectrumChartWidget* m_chart = nullptr;
    QPointer<HoverOverlayWidget> m_overlay;
};

} // namespace halvane
