#include "SpectrumChartWidget.h"

#include "ChartStyle.h"
#include "SpectrumChartPainter.h"

#include <QEvent>
#include <QPainter>

namespace halvane {

SpectrumChartWidget::SpectrumChartWidget(QWidget* parent)
    : QWidget(parent) {
    setAutoFillBackground(false);
}

void SpectrumChartWidget::setInputs(SpectrumChartInputs inputs) {
    const bool isSame = hasSameDrawnContent(m_inputs, inputs);
    m_inputs = std::move(inputs);
    if (!isSame) {
        invalidateLayer();
    }
}

void SpectrumChartWidget::paintEvent(QPaintEvent* /*event*/) {
    renderLayerIfNeeded();
    QPainter painter(this);
    painter.drawImage(QPointF(0.0, 0.0), m_layer);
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
    m_layer = QImage(pixelSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_layer.setDevicePixelRatio(pixelRatio);
    m_layer.fill(Qt::transparent);
    QPainter painter(&m_layer);
    const QRectF frame =
        paintSpectrumChart(painter, QRectF(rect()), m_inputs, ChartStyle::fromPalette(palette(), font()));
    painter.end();
    m_isLayerValid = true;
    ++m_renderCount;
    updatePlotFrame(frame);
}

void SpectrumChartWidget::updatePlotFrame(const QRectF& frame) {
    if (m_plotFrame == frame) {
        return;
    }
    m_plotFrame = frame;
    Q_EMIT plotFrameChanged(frame);
}

} // namespace halvane
