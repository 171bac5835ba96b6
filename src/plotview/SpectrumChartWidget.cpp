#include "SpectrumChartWidget.h"

#include "ChartStyle.h"
#include "SpectrumChartPainter.h"
#include "support/StartupTrace.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// Whether two series lists draw alike in every field the chart reads. Stricter than the change rule
// (which trusts dataVersion for the series and ignores the y domain), because a rebuilt plot has
// always rendered afresh from its own inputs.
bool haveSameSeries(const std::vector<SeriesEntry>& a, const std::vector<SeriesEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SeriesEntry& x, const SeriesEntry& y) {
        return x.id == y.id && x.name == y.name && x.targetName == y.targetName && x.points == y.points &&
               x.displayPoints == y.displayPoints && x.range == y.range && x.color == y.color &&
               x.normalizationScale == y.normalizationScale && x.xShift == y.xShift && x.yShift == y.yShift;
    });
}

bool drawAlike(const SpectrumChartInputs& a, const SpectrumChartInputs& b) {
    return hasSameDrawnContent(a, b) && a.yDomain == b.yDomain && a.view.zoomDomain == b.view.zoomDomain &&
           haveSameSeries(a.series, b.series);
}

// Equal y scales, where a scale broken by an overflow (NaN) stays "the same" scale, as in the
// change rule, so that it does not force a redraw on every update.
bool sameYScale(const OptionalInterval& a, const OptionalInterval& b) {
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    const auto sameValue = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return sameValue(a->lo, b->lo) && sameValue(a->hi, b->hi);
}

} // namespace

SpectrumChartWidget::SpectrumChartWidget(QWidget* parent)
    : QWidget(parent) {
    setAutoFillBackground(false);
}

void SpectrumChartWidget::setInputs(SpectrumChartInputs inputs) {
    // A y range the user chose (the y zoom) changes the picture while every field of the change rule
    // stays the same, so the y scale is compared as well.
    const bool isSame = hasSameDrawnContent(m_inputs, inputs) && sameYScale(m_inputs.yDomain, inputs.yDomain);
    m_inputs = std::move(inputs);
    if (!isSame) {
        invalidateLayer();
    }
}

void SpectrumChartWidget::adoptRenderedLayer(const SpectrumChartWidget& previous) {
    if (!previous.m_isLayerValid) {
        return;
    }
    m_adopted = RenderedLayer{previous.m_layer, previous.m_layerInputs, previous.palette(), previous.font(),
                              previous.m_layerPlotFrame};
}

void SpectrumChartWidget::paintEvent(QPaintEvent* /*event*/) {
    markStartupPhase("chart paint begins");
    renderLayerIfNeeded();
    QPainter painter(this);
    painter.drawImage(QPointF(0.0, 0.0), m_layer);
    markStartupPhase("chart painted");
}

void SpectrumChartWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    invalidateLayer();
}

void SpectrumChartWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
        invalidateLayer();
        break;
    default:
        break;
    }
}

void SpectrumChartWidget::invalidateLayer() {
    m_isLayerValid = false;
    // The frame is published right away so the pointer layer can be placed before the next paint.
    updatePlotFrame(plotAreaRect(QRectF(rect()), m_inputs, ChartStyle::fromPalette(palette(), font()), this));
    update();
}

void SpectrumChartWidget::renderLayerIfNeeded() {
    const qreal pixelRatio = devicePixelRatioF();
    if (m_isLayerValid && m_layer.devicePixelRatio() == pixelRatio) {
        return;
    }
    const QSize pixelSize = (QSizeF(size()) * pixelRatio).toSize();
    if (takeAdoptedLayer(pixelSize.expandedTo(QSize(1, 1)), pixelRatio)) {
        return;
    }
    m_layer = QImage(pixelSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_layer.setDevicePixelRatio(pixelRatio);
    m_layer.fill(Qt::transparent);
    QPainter painter(&m_layer);
    const QRectF frame =
        paintSpectrumChart(painter, QRectF(rect()), m_inputs, ChartStyle::fromPalette(palette(), font()));
    painter.end();
    m_layerInputs = m_inputs;
    m_layerPlotFrame = frame;
    m_isLayerValid = true;
    ++m_renderCount;
    updatePlotFrame(frame);
}

bool SpectrumChartWidget::takeAdoptedLayer(const QSize& pixelSize, qreal pixelRatio) {
    if (!m_adopted) {
        return false;
    }
    const RenderedLayer adopted = std::move(*m_adopted);
    m_adopted.reset();
    if (adopted.image.size() != pixelSize || adopted.image.devicePixelRatio() != pixelRatio ||
        adopted.palette != palette() || adopted.font != font() || !drawAlike(adopted.inputs, m_inputs)) {
        return false;
    }
    m_layer = adopted.image;
    m_layerInputs = adopted.inputs;
    m_layerPlotFrame = adopted.plotFrame;
    m_isLayerValid = true;
    updatePlotFrame(adopted.plotFrame);
    return true;
}

void SpectrumChartWidget::updatePlotFrame(const QRectF& frame) {
    if (m_plotFrame == frame) {
        return;
    }
    m_plotFrame = frame;
    Q_EMIT plotFrameChanged(frame);
}

} // namespace halvane
