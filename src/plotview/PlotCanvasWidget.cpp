#include "PlotCanvasWidget.h"

#include "ChartStyle.h"
#include "PlotCanvasPainter.h"
#include "SpectrumChartPainter.h"
#include "SpectrumChartWidget.h"
#include "platform/PaletteColors.h"
#include "plot/PlotCanvasLayout.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace halvane {

namespace {

// The length of the x axis minor ticks: the hover line reaches this far below the plot rectangle.
constexpr double minorTickLengthPoints = 8.0;

} // namespace

PlotCanvasWidget::PlotCanvasWidget(QWidget* parent)
    : QWidget(parent)
    , m_chart(new SpectrumChartWidget(this)) {
    connect(m_chart, &SpectrumChartWidget::plotFrameChanged, this, &PlotCanvasWidget::setPlotFrame);
    createHoverOverlay();
    layoutChildren();
}

void PlotCanvasWidget::setInputs(PlotCanvasInputs inputs) {
    const bool isNewData = inputs.chart.dataVersion != m_inputs.chart.dataVersion;
    const bool titlesChanged =
        inputs.titleText != m_inputs.titleText || inputs.yAxisLabel != m_inputs.yAxisLabel;
    m_inputs = std::move(inputs);
    m_chartYRange.reset();
    m_chart->setInputs(spectrumChartInputs(m_inputs));
    if (m_isInteractive && isNewData) {
        // The layer's identity is the data revision: new series data starts a fresh layer, so a
        // selection made on the old data cannot be applied to the new.
        createHoverOverlay();
    } else {
        configureHoverOverlay();
    }
    if (titlesChanged) {
        update();
    }
}

void PlotCanvasWidget::adoptRenderedChart(const PlotCanvasWidget& previous) {
    m_chart->adoptRenderedLayer(*previous.m_chart);
}

void PlotCanvasWidget::setInteractive(bool isInteractive) {
    if (m_isInteractive == isInteractive) {
        return;
    }
    m_isInteractive = isInteractive;
    createHoverOverlay();
}

void PlotCanvasWidget::setSelectedSeriesIds(const QSet<QUuid>& ids) {
    if (m_selectedSeriesIds == ids) {
        return;
    }
    m_selectedSeriesIds = ids;
    refreshFluxSample();
}

void PlotCanvasWidget::setHoveredWavelength(std::optional<double> wavelength) {
    m_hoveredWavelength = wavelength;
    refreshFluxSample();
    if (m_overlay) {
        m_overlay->setHoveredWavelength(wavelength);
    }
}

void PlotCanvasWidget::setActions(HoverOverlayActions actions) {
    m_actions = std::move(actions);
    if (m_overlay) {
        m_overlay->setActions(m_actions);
    }
}

QSize PlotCanvasWidget::minimumSizeHint() const {
    return QSize(320, static_cast<int>(std::ceil(canvasMinimumHeightPoints())));
}

QSize PlotCanvasWidget::sizeHint() const {
    return QSize(800, 520);
}

void PlotCanvasWidget::createHoverOverlay() {
    // A focused plot stays focused when new data replaces its layer.
    const bool hadFocus = m_overlay && m_overlay->hasFocus();
    // Still alive until the event loop deletes it.
    HoverOverlayWidget* const previous = m_overlay.data();
    if (m_overlay) {
        // Disconnected first: hiding a layer under the pointer makes it see the pointer leave, which
        // must not clear the window's hover value. Deleted later: the old layer may be the one whose
        // menu action is running right now.
        m_overlay->disconnect(this);
        m_overlay->hide();
        m_overlay->deleteLater();
        m_overlay = nullptr;
    }
    if (!m_isInteractive) {
        return;
    }
    m_overlay = new HoverOverlayWidget(this);
    connect(m_overlay, &HoverOverlayWidget::hoveredWavelengthChanged, this,
            [this](std::optional<double> value) {
                m_hoveredWavelength = value;
                refreshFluxSample();
                Q_EMIT hoveredWavelengthChanged(value);
            });
    m_overlay->setActions(m_actions);
    m_overlay->setMinorTickLength(minorTickLengthPoints);
    configureHoverOverlay();
    m_overlay->setHoveredWavelength(m_hoveredWavelength);
    m_overlay->setGeometry(m_chart->geometry());
    m_overlay->raise();
    m_overlay->show();
    if (previous) {
        // A new widget joins the end of the window's Tab chain; the new layer takes the old one's place.
        QWidget::setTabOrder(previous, m_overlay);
    }
    if (hadFocus) {
        m_overlay->setFocus(Qt::OtherFocusReason);
    }
}

void PlotCanvasWidget::configureHoverOverlay() {
    if (!m_overlay) {
        return;
    }
    m_overlay->setXDomain(canvasAnnotationXDomain(m_inputs));
    m_overlay->setYDomain(m_inputs.chart.yDomain);
    m_overlay->setPlotFrame(m_plotFrame);
    m_overlay->setContextMenuEnabled(!m_inputs.chart.view.xAxisMode.isVelocity());
    refreshFluxSample();
}

void PlotCanvasWidget::refreshFluxSample() {
    m_fluxSample = fluxReadoutSample(m_inputs.chart, m_selectedSeriesIds, m_hoveredWavelength);
    placeFluxMarker();
}

void PlotCanvasWidget::placeFluxMarker() {
    if (!m_overlay) {
        return;
    }
    std::optional<FluxMarker> marker;
    if (m_fluxSample && m_plotFrame) {
        if (!m_chartYRange) {
            m_chartYRange = chartYRange(m_inputs.chart);
        }
        if (*m_chartYRange) {
            marker = fluxMarkerFor(*m_fluxSample, m_inputs.chart, *m_plotFrame, **m_chartYRange,
                                   isDarkPalette(palette()));
        }
    }
    m_overlay->setFluxMarker(marker);
}

void PlotCanvasWidget::setPlotFrame(const QRectF& plotFrame) {
    m_plotFrame = plotFrame;
    if (m_overlay) {
        m_overlay->setPlotFrame(m_plotFrame);
    }
    placeFluxMarker();
}

void PlotCanvasWidget::layoutChildren() {
    const PlotCanvasLayout layout = plotCanvasLayout(QRectF(rect()));
    const QRect plotArea = layout.plotArea.toRect();
    m_chart->setGeometry(plotArea);
    if (m_overlay) {
        m_overlay->setGeometry(plotArea);
    }
}

void PlotCanvasWidget::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

void PlotCanvasWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The marker takes its line's colour for the new appearance.
        placeFluxMarker();
    }
}

void PlotCanvasWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintCanvasTitles(painter, plotCanvasLayout(QRectF(rect())), m_inputs.titleText, m_inputs.yAxisLabel,
                      ChartStyle::fromPalette(palette(), font()));
}

} // namespace halvane
