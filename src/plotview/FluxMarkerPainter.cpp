/*
 * Builds and draws the marker for a sampled flux point. fluxMarkerFor maps a sample to a plot
 * position and a colour, paintFluxMarker draws three concentric discs, and fluxMarkerBounds gives
 * the square that the drawing can touch.
 */
#include "FluxMarkerPainter.h"

#include "OverlayPalette.h"
#include "platform/PaletteColors.h"

#include <QPainter>

namespace halvane {

namespace {

// The discs stack to radii of 3.5, 5.5 and 7.5; outerRadius adds 1 for antialiasing, giving 8.5,
// so the bounds are 17 wide.
constexpr double dotRadius = 3.5;
constexpr double ringWidth = 2.0;
constexpr double outlineWidth = 2.0;
const QColor ringColor(255, 255, 255);
const QColor outlineColor(0, 0, 0, 200);

// The outermost extent of the marker from its centre, antialiasing included.
constexpr double outerRadius = dotRadius + ringWidth + outlineWidth + 1.0;

} // namespace

// A negative overlay index takes the series' own colour; any other index picks from the overlay
// palette.
QColor fluxMarkerLineColor(const SeriesColor& seriesColor, int overlayIndex, bool isDarkAppearance) {
    return overlayIndex < 0 ? resolveSeriesColor(seriesColor, isDarkAppearance)
                            : velocityOverlayColor(overlayIndex, isDarkAppearance);
}

std::optional<FluxMarker> fluxMarkerFor(const FluxSample& sample, const SpectrumChartInputs& inputs,
                                        const QRectF& plotFrame, const Interval& yRange,
                                        bool isDarkAppearance) {
    // An out-of-range series index gives no marker rather than indexing past the series.
    if (sample.seriesIndex >= inputs.series.size()) {
        return std::nullopt;
    }
    const std::optional<QPointF> centre = plotPointPosition(sample.point, plotFrame, inputs.xDomain, yRange);
    if (!centre) {
        return std::nullopt;
    }
    return FluxMarker{*centre, fluxMarkerLineColor(inputs.series[sample.seriesIndex].color,
                                                   sample.overlayIndex, isDarkAppearance)};
}

// Discs are painted outermost first, so each covers the middle of the one before. save/restore
// leaves the caller's pen, brush and hints untouched.
void paintFluxMarker(QPainter& painter, const FluxMarker& marker) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(outlineColor);
    painter.drawEllipse(marker.centre, dotRadius + ringWidth + outlineWidth,
                        dotRadius + ringWidth + outlineWidth);
    painter.setBrush(ringColor);
    painter.drawEllipse(marker.centre, dotRadius + ringWidth, dotRadius + ringWidth);
    painter.setBrush(marker.color);
    painter.drawEllipse(marker.centre, dotRadius, dotRadius);
    painter.restore();
}

QRectF fluxMarkerBounds(const QPointF& centre) {
    return {centre.x() - outerRadius, centre.y() - outerRadius, 2.0 * outerRadius, 2.0 * outerRadius};
}

} // namespace halvane
