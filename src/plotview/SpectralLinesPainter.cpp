/*
 * Places and paints the rest-wavelength markers of enabled spectral lines.
 * placeSpectralLineMarkers maps each wavelength inside the domain to an x in the plot area's own
 * coordinates, sorts the markers by wavelength, measures one box per label and lets lineLabelRows
 * assign the rows. paintSpectralLines calls it with the painter's device, then draws every rule
 * and afterwards every rotated label, clipped to the plot area.
 */
#include "SpectralLinesPainter.h"

#include "plot/LineLabel.h"
#include "plot/LineLabelRows.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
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
constexpr double rowGap = 4.0; // between the longest label of one row and the next row

} // namespace

std::vector<PlacedLineMarker> placeSpectralLineMarkers(const QRectF& plotArea, const Interval& xDomain,
                                                       const std::vector<SpectralLineEntry>& spectralLines,
                                                       const ChartStyle& style,
                                                       std::span<const QRectF> obstacles,
                                                       const QPaintDevice* device) {
    std::vector<PlacedLineMarker> markers;
    const double lo = xDomain.lo;
    const double span = xDomain.hi - lo;
    // !(span > 0.0) also rejects a NaN span; an empty result makes paintSpectralLines draw
    // nothing.
    if (!(span > 0.0) || !std::isfinite(span) || plotArea.isEmpty()) {
        return markers;
    }
    const QFontMetricsF metrics =
        device ? QFontMetricsF(style.lineLabelFont, device) : QFontMetricsF(style.lineLabelFont);
    // The label reads along its rule, so the font height sets the box's thickness and the text
    // width its length.
    const double boxThickness = metrics.height() + boxHeightMargin;
    std::vector<LineLabelBox> boxes;
    for (const SpectralLineEntry& line : spectralLines) {
        if (!line.isEnabled) {
            continue;
        }
        for (const double wavelength : line.wavelengths) {
            // Written so that a NaN wavelength also fails; both ends of the domain count as
            // inside.
            if (!(lo <= wavelength && wavelength <= xDomain.hi)) {
                continue;
            }
            PlacedLineMarker marker;
            marker.wavelength = wavelength;
            // Example: a domain of 400 to 700 over an area 600 wide puts 500 at x = 200.
            marker.x = (wavelength - lo) / span * plotArea.width();
            marker.text = lineLabelText(line.label, wavelength);
            markers.push_back(std::move(marker));
        }
    }
    // Rows are filled in wavelength order; lines at one wavelength keep their list order.
    std::stable_sort(
        markers.begin(), markers.end(),
        [](const PlacedLineMarker& a, const PlacedLineMarker& b) { return a.wavelength < b.wavelength; });
    // Boxes are built after the sort so that boxes[i] describes markers[i], which the placement
    // loop below relies on.
    double longestBox = 0.0;
    for (const PlacedLineMarker& marker : markers) {
        boxes.push_back({marker.x, boxThickness, metrics.horizontalAdvance(marker.text) + boxWidthMargin});
        longestBox = std::max(longestBox, boxes.back().length);
    }
    std::vector<QRectF> localObstacles;
    for (const QRectF& obstacle : obstacles) {
        // Markers use the plot area's top left as origin, so the logical obstacles are moved into
        // that frame too.
        localObstacles.push_back(obstacle.translated(-plotArea.topLeft()));
    }
    // Every row is spaced by the longest label plus the gap, whatever labels the row holds.
    const LineLabelRowGeometry rows{labelTopOffset, longestBox + rowGap};
    const std::vector<std::optional<int>> placed =
        lineLabelRows(boxes, rows, plotArea.height(), localObstacles);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // A label with no free row keeps an empty labelBox, and its rule then runs the full
        // height.
        if (placed[i]) {
            markers[i].labelBox = lineLabelRect(boxes[i], *placed[i], rows);
        }
    }
    return markers;
}

void paintSpectralLines(QPainter& painter, const QRectF& plotArea, const Interval& xDomain,
                        const std::vector<SpectralLineEntry>& spectralLines, const ChartStyle& style,
                        std::span<const QRectF> obstacles) {
    const std::vector<PlacedLineMarker> markers =
        placeSpectralLineMarkers(plotArea, xDomain, spectralLines, style, obstacles, painter.device());
    if (markers.empty()) {
        return;
    }

    painter.save();
    // IntersectClip keeps any clip the caller has already set.
    painter.setClipRect(plotArea, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(style.lineLabelFont);
    QPen rulePen(style.primaryColor, ruleWidth);
    rulePen.setCapStyle(Qt::FlatCap);
    QColor boxFill = style.windowBackground;
    boxFill.setAlphaF(boxFillOpacity);
    const QPointF origin = plotArea.topLeft();
    const double height = plotArea.height();

    // Every rule first, so that no rule crosses a label drawn before it.
    painter.setPen(rulePen);
    for (const PlacedLineMarker& marker : markers) {
        // A rule starts 2 points below its label, or at the top edge when the label was left out;
        // it is skipped when the label reaches the bottom.
        const double ruleTop = marker.labelBox ? marker.labelBox->bottom() + ruleGap : 0.0;
        if (height > ruleTop) {
            painter.drawLine(origin + QPointF(marker.x, ruleTop), origin + QPointF(marker.x, height));
        }
    }
    for (const PlacedLineMarker& marker : markers) {
        if (!marker.labelBox) {
            continue;
        }
        const QRectF& placed = *marker.labelBox;
        painter.save();
        // Rotating by -90 degrees about the box centre turns the text to read bottom to top inside
        // the placed rectangle.
        painter.translate(origin + placed.center());
        painter.rotate(-90.0);
        // Un-rotated, the box is as long as the label box is tall and as thick as it is wide.
        const QRectF box(-placed.height() / 2.0, -placed.width() / 2.0, placed.height(), placed.width());
        QPainterPath boxPath;
        boxPath.addRoundedRect(box, boxCornerRadius, boxCornerRadius);
        // The nearly opaque fill covers any rule already drawn under the label.
        painter.fillPath(boxPath, boxFill);
        painter.setPen(style.primaryColor);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, marker.text);
        painter.restore();
    }
    painter.restore();
}

} // namespace halvane
