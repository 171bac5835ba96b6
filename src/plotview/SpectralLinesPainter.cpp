#include "SpectralLinesPainter.h"

#include "plot/LineLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace halvane {

namespace {

constexpr double boxWidthMargin = 12.0; // added to the text width
constexpr double boxHeightMargin = 8.0; // added to the text height
constexpr double boxCornerRadius = 3.0;
constexpr double boxFillOpacity = 0.95;
constexpr double labelTopOffset = 10.0; // from the plot area's top edge to the box
constexpr double ruleGap = 2.0;         // between the box and the rule
constexpr double ruleWidth = 1.0;

} // namespace

void paintSpectralLines(QPainter& painter, const QRectF& plotArea, const Interval& xDomain,
                        const std::vector<SpectralLineEntry>& spectralLines, const ChartStyle& style) {
    const double lo = xDomain.lo;
    const double hi = xDomain.hi;
    const double span = hi - lo;
    if (!(span > 0.0) || !std::isfinite(span) || plotArea.isEmpty()) {
        return;
    }
    bool hasEnabledLine = false;
    for (const SpectralLineEntry& line : spectralLines) {
        hasEnabledLine = hasEnabledLine || line.isEnabled;
    }
    if (!hasEnabledLine) {
        return;
    }

    painter.save();
    painter.setClipRect(plotArea, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(style.lineLabelFont);
    const QFontMetricsF metrics(style.lineLabelFont, painter.device());
    QPen rulePen(style.primaryColor, ruleWidth);
    rulePen.setCapStyle(Qt::FlatCap);
    QColor boxFill = style.windowBackground;
    boxFill.setAlphaF(boxFillOpacity);

    const double width = plotArea.width();
    const double height = plotArea.height();
    for (const SpectralLineEntry& line : spectralLines) {
        if (!line.isEnabled) {
            continue;
        }
        for (const double wavelength : line.wavelengths) {
            if (!(lo <= wavelength && wavelength <= hi)) {
                continue;
            }
            const QString text = lineLabelText(line.label, wavelength);
            const double x = (wavelength - lo) / span * width;
            const double textWidth = metrics.horizontalAdvance(text);
            const double textHeight = metrics.height();
            const double boxWidth = textWidth + boxWidthMargin;
            const double boxHeight = textHeight + boxHeightMargin;
            const QPointF origin = plotArea.topLeft();

            if (height > boxWidth + labelTopOffset + ruleGap) {
                painter.setPen(rulePen);
                painter.drawLine(origin + QPointF(x, boxWidth + labelTopOffset + ruleGap),
                                 origin + QPointF(x, height));
            }

            painter.save();
            painter.translate(origin + QPointF(x, boxWidth / 2.0 + labelTopOffset));
            painter.rotate(-90.0);
            const QRectF box(-boxWidth / 2.0, -boxHeight / 2.0, boxWidth, boxHeight);
            QPainterPath boxPath;
            boxPath.addRoundedRect(box, boxCornerRadius, boxCornerRadius);
            painter.fillPath(boxPath, boxFill);
            painter.setPen(style.primaryColor);
            painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
            painter.restore();
        }
    }
    painter.restore();
}

} // namespace halvane
