#pragma once

#include "data/SeriesColor.h"
#include "plot/FluxReadout.h"
#include "plot/SpectrumChartInputs.h"
#include "spectrum/Interval.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

namespace halvane {

/// The marker of the sample the flux readout reads: where it is drawn and in its line's colour.
struct FluxMarker {
    QPointF centre; ///< in the pointer layer's coordinates
    QColor color;   ///< the colour of the line the sample belongs to
    bool operator==(const FluxMarker&) const = default;
};

/// The colour of the chart line a flux sample lies on: the series' own colour, or the colour of its
/// velocity overlay (`overlayIndex` >= 0), as the chart draws that line.
QColor fluxMarkerLineColor(const SeriesColor& seriesColor, int overlayIndex, bool isDarkAppearance);

/// The marker of `sample` over a chart drawn from `inputs` into `plotFrame` with the y axis spanning
/// `yRange`; absent where the chart clips the sample away (outside the plot rectangle).
std::optional<FluxMarker> fluxMarkerFor(const FluxSample& sample, const SpectrumChartInputs& inputs,
                                        const QRectF& plotFrame, const Interval& yRange,
                                        bool isDarkAppearance);

/// Paints the marker: a dot in the line's colour inside a white ring and a thin dark outer ring, so
/// that it stands out on light and dark plots and on a line of any colour.
void paintFluxMarker(QPainter& painter, const FluxMarker& marker);

/// The rectangle paintFluxMarker may touch, for repainting only that much.
QRectF fluxMarkerBounds(const QPointF& centre);

} // namespace halvane
