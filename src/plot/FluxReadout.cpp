/*
 * Finds the sample the flux readout shows and where it is drawn. fluxReadoutSample chooses a
 * series with fluxReadoutSeriesIndex and, in velocity mode with overlays, an overlay with
 * fluxReadoutOverlayIndex, then reads the nearest point of that overlay's drawn line; otherwise it
 * reads the nearest stored sample and maps it with plotX and plotY. plotPointPosition turns the
 * resulting chart point into a position in the plot rectangle.
 */
#include "FluxReadout.h"

#include "ChartPoints.h"
#include "NearestSample.h"

#include <cmath>

namespace halvane {

namespace {

bool isFiniteNonEmpty(const Interval& interval) {
    // Requiring hi > lo excludes zero width, which would divide by zero in plotPointPosition.
    return std::isfinite(interval.lo) && std::isfinite(interval.hi) && interval.hi > interval.lo;
}

} // namespace

std::optional<std::size_t> fluxReadoutSeriesIndex(std::span<const SeriesEntry> visibleSeries,
                                                  const QSet<QUuid>& selectedSeriesIds) {
    if (visibleSeries.empty()) {
        return std::nullopt;
    }
    // The first match in visible order wins, not any order of the set.
    for (std::size_t i = 0; i < visibleSeries.size(); ++i) {
        if (selectedSeriesIds.contains(visibleSeries[i].id)) {
            return i;
        }
    }
    return 0;
}

std::optional<int> fluxReadoutOverlayIndex(const PlotViewState& view) {
    if (view.velocityOverlays.empty()) {
        return std::nullopt;
    }
    // The scan runs backward so the last overlay whose reference equals the axis reference exactly
    // is chosen.
    for (std::size_t i = view.velocityOverlays.size(); i-- > 0;) {
        if (view.velocityOverlays[i].referenceWavelength == view.xAxisMode.referenceWavelength) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(view.velocityOverlays.size()) - 1;
}

std::optional<FluxSample> fluxReadoutSample(const SpectrumChartInputs& inputs,
                                            const QSet<QUuid>& selectedSeriesIds,
                                            std::optional<double> hoveredWavelength) {
    const std::optional<std::size_t> seriesIndex = fluxReadoutSeriesIndex(inputs.series, selectedSeriesIds);
    if (!hoveredWavelength || !seriesIndex) {
        return std::nullopt;
    }
    const SeriesEntry& series = inputs.series[*seriesIndex];
    const std::optional<int> overlayIndex =
        inputs.view.xAxisMode.isVelocity() ? fluxReadoutOverlayIndex(inputs.view) : std::nullopt;
    if (overlayIndex) {
        // Overlay lines are normalised over what they draw, so the value is read from the drawn line.
        const VelocityOverlayEntry& overlay =
            inputs.view.velocityOverlays[static_cast<std::size_t>(*overlayIndex)];
        const std::vector<PlotPoint> points = chartPointsForOverlay(series, overlay, *overlayIndex, inputs);
        const std::optional<std::size_t> index =
            nearestPointIndex(points, wavelengthToVelocity(*hoveredWavelength, overlay.referenceWavelength));
        if (!index) {
            return std::nullopt;
        }
        return FluxSample{*seriesIndex, *overlayIndex, points[*index]};
    }
    if (!series.points) {
        return std::nullopt;
    }
    const PointList& samples = *series.points;
    // Stored samples are unshifted, so the series' x shift is taken off the hovered, plotted
    // wavelength.
    const std::optional<std::size_t> index = nearestSampleIndex(samples, *hoveredWavelength - series.xShift);
    if (!index) {
        return std::nullopt;
    }
    const DataPoint& sample = samples[*index];
    return FluxSample{
        *seriesIndex, -1,
        PlotPoint{plotX(sample.wavelength, series, inputs.view.xAxisMode), plotY(sample.intensity, series)}};
}

std::optional<QPointF> plotPointPosition(const PlotPoint& point, const QRectF& plotFrame,
                                         const Interval& xDomain, const Interval& yRange) {
    if (!isFiniteNonEmpty(xDomain) || !isFiniteNonEmpty(yRange)) {
        return std::nullopt;
    }
    // y is measured up from the bottom edge; example: xDomain 4000..5000 and width 400 put x =
    // 4250 at left + 100.
    const QPointF position(
        plotFrame.left() + (point.x - xDomain.lo) / (xDomain.hi - xDomain.lo) * plotFrame.width(),
        plotFrame.bottom() - (point.y - yRange.lo) / (yRange.hi - yRange.lo) * plotFrame.height());
    // QRectF::contains treats the right and bottom edges as inside, as the chart's clip does.
    if (!std::isfinite(position.x()) || !std::isfinite(position.y()) || !plotFrame.contains(position)) {
        // Huge point values can overflow the position to a non-finite value, which also gives
        // nothing.
        return std::nullopt;
    }
    return position;
}

} // namespace halvane
