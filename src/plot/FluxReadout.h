#pragma once

#include "PlotGeometry.h"
#include "SpectrumChartInputs.h"
#include "spectrum/Interval.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <cstddef>
#include <optional>
#include <span>

namespace halvane {

/// The sample the flux readout reads, as the chart draws it.
struct FluxSample {
    std::size_t seriesIndex = 0; ///< position in the chart's visible series
    int overlayIndex = -1;       ///< the velocity overlay whose line holds the sample; -1 for a series line
    PlotPoint point;             ///< chart coordinates: x in Å (km/s in velocity mode), y as plotted
    bool operator==(const FluxSample&) const = default;
};

/// The series the readout reads: the first of `visibleSeries` (store order) whose id is selected,
/// else the first visible series. A selected series that is hidden is not drawn and so not read.
/// Absent when no series is visible.
std::optional<std::size_t> fluxReadoutSeriesIndex(std::span<const SeriesEntry> visibleSeries,
                                                  const QSet<QUuid>& selectedSeriesIds);

/// The overlay line the readout reads in a velocity plot with overlays: the last overlay around the
/// x axis mode's reference wavelength, the profile whose velocity the "Velocity:" readout shows
/// (the overlay list always holds it); the last overlay should none match. Absent without overlays.
std::optional<int> fluxReadoutOverlayIndex(const PlotViewState& view);

/// The sample under the pointer: of the readout's series (fluxReadoutSeriesIndex), the stored sample
/// nearest to `hoveredWavelength` (plotted Å, x shifts included), mapped as the chart maps it. In
/// velocity mode the velocity mapping is monotonic, so the sample nearest in km/s to the velocity the
/// readout shows is the one nearest in wavelength. With overlays the nearest point of the series'
/// line in fluxReadoutOverlayIndex is read, normalised and raised as drawn. Absent without a hovered
/// wavelength or where nearestSampleIndex finds none.
std::optional<FluxSample> fluxReadoutSample(const SpectrumChartInputs& inputs,
                                            const QSet<QUuid>& selectedSeriesIds,
                                            std::optional<double> hoveredWavelength);

/// Where `point` (chart coordinates) is drawn in a plot rectangle spanning `xDomain` from left to
/// right and `yRange` from bottom to top. Absent when either interval is empty or not finite, or the
/// point falls outside the rectangle (edges included), where the chart clips its lines.
std::optional<QPointF> plotPointPosition(const PlotPoint& point, const QRectF& plotFrame,
                                         const Interval& xDomain, const Interval& yRange);

} // namespace halvane
