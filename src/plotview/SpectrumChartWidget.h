#pragma once

#include "plot/SpectrumChartInputs.h"

#include <QImage>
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

Q_SIGNALS:
    /// The plot area rectangle (widget coordinates) changed.
    void plotFrameChanged(QRectF plotFrame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void invalidateLayer();
    void renderLayerIfNeeded();
    void updatePlotFrame(const QRectF& frame);

    SpectrumChartInputs m_inputs;
    QImage m_layer;
    bool m_isLayerValid = false;
    int m_renderCount = 0;
    std::optional<QRectF> m_plotFrame;
};

} // namespace halvane
