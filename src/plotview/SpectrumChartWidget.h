#pragma once

#include "plot/SpectrumChartInputs.h"

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace halvane {

/// The chart in the window. The whole chart is painted by paintSpectrumChart into a cached image
/// at the screen's device pixel ratio; the image is re-rendered only when the change rule
/// (hasSameDrawnContent) reports a difference or the size, palette, font or pixel ratio changes.
/// Everything the pointer changes is drawn by a separate layer above, so pointer movement never
/// re-renders the lines.
class SpectrumChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit SpectrumChartWidget(QWidget* parent = nullptr);

    /// Replaces the inputs; schedules a re-render only when the drawn content changes.
    void setInputs(SpectrumChartInputs inputs);
    const SpectrumChartInputs& inputs() const { return m_inputs; }

    /// The plot area rectangle in this widget's coordinates; absent until the first layout.
    std::optional<QRectF> plotFrame() const { return m_plotFrame; }

    /// How often the cached chart image has been rendered since construction.
    int lineLayerRenderCount() const { return m_renderCount; }

    /// Offers `previous`'s rendered image to this widget, which replaces it when a plot is rebuilt.
    /// The image is shown instead of a fresh render only while it is exactly what this widget would
    /// render: inputs that draw the same, the same pixel size and ratio, palette and font. Anything
    /// else renders as usual; the offer is dropped at the first render either way.
    void adoptRenderedLayer(const SpectrumChartWidget& previous);

Q_SIGNALS:
    /// The plot area rectangle (widget coordinates) changed.
    void plotFrameChanged(QRectF plotFrame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// What a rendered image was drawn from, beyond its pixel size and ratio.
    struct RenderedLayer {
        QImage image;
        SpectrumChartInputs inputs;
        QPalette palette;
        QFont font;
        QRectF plotFrame;
    };

    void invalidateLayer();
    void renderLayerIfNeeded();
    bool takeAdoptedLayer(const QSize& pixelSize, qreal pixelRatio);
    void updatePlotFrame(const QRectF& frame);

    SpectrumChartInputs m_inputs;
    QImage m_layer;
    SpectrumChartInputs m_layerInputs; ///< the inputs m_layer was rendered from
    QRectF m_layerPlotFrame;
    bool m_isLayerValid = false;
    std::optional<RenderedLayer> m_adopted;
    int m_renderCount = 0;
    std::optional<QRectF> m_plotFrame;
};

} // namespace halvane
