/*
 * Lays out the given bounds once and paints the two canvas titles and then the chart into the
 * regions of that layout. The window paints its titles with paintCanvasTitles directly, while
 * paintPlotCanvas adds the chart through paintSpectrumChart for the export. Each painting step is
 * bracketed by save and restore, so fonts, pen and the rotation never leak to the caller.
 */
#include "PlotCanvasPainter.h"

#include "SpectrumChartPainter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace halvane {

void paintCanvasTitles(QPainter& painter, const PlotCanvasLayout& layout, const QString& titleText,
                       const QString& yAxisLabel, const ChartStyle& style) {
    painter.save();
    painter.setPen(style.primaryColor);
    if (!titleText.isEmpty()) {
        painter.setFont(style.titleFont2);
        const QFontMetricsF metrics(style.titleFont2, painter.device());
        // Elided to the row's width, so the title never runs past the row on one line.
        const QString shown =
            metrics.elidedText(titleText, Qt::ElideRight, layout.titleRow.width(), Qt::TextSingleLine);
        painter.drawText(layout.titleRow, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    if (!yAxisLabel.isEmpty()) {
        painter.setFont(style.titleFont3);
        const QFontMetricsF metrics(style.titleFont3, painter.device());
        // Natural size, never wrapped: a long title may reach beyond the column's height.
        const double textWidth = metrics.horizontalAdvance(yAxisLabel);
        const double textHeight = metrics.height();
        // Moving the origin to the column's centre before rotating by −90° makes the text read
        // bottom to top. The rectangle is centred on that origin, so the label's centre lands on
        // the column's centre.
        painter.translate(layout.yTitleColumn.center());
        painter.rotate(-90.0);
        painter.drawText(QRectF(-textWidth / 2.0, -textHeight / 2.0, textWidth, textHeight),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, yAxisLabel);
    }
    painter.restore();
}

QRectF paintPlotCanvas(QPainter& painter, const QRectF& bounds, const PlotCanvasInputs& inputs,
                       const ChartStyle& style) {
    const PlotCanvasLayout layout = plotCanvasLayout(bounds);
    paintCanvasTitles(painter, layout, inputs.titleText, inputs.yAxisLabel, style);
    // Bracketed so whatever state the chart painter leaves behind does not carry back to the
    // caller.
    painter.save();
    const QRectF plotFrame = paintSpectrumChart(painter, layout.plotArea, spectrumChartInputs(inputs), style);
    painter.restore();
    return plotFrame;
}

} // namespace halvane
