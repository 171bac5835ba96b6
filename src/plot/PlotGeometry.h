#pragma once

#include "PlotAxisMode.h"
#include "data/SeriesEntry.h"
#include "spectrum/Interval.h"

#include <span>
#include <vector>

namespace halvane {

/// The speed of light in km/s.
inline constexpr double speedOfLight = 299792.458;

/// One drawn point of a chart line in plot coordinates: x in Å (or km/s in velocity mode), y in
/// the plotted intensity unit (scale and shift applied).
struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const PlotPoint&) const = default;
};

/// The window-level fields that the plot domains depend on besides the series.
struct PlotViewState {
    OptionalInterval zoomDomain;  ///< wavelength window (Å) in both axis modes; absent = full view
    OptionalInterval yZoomDomain; ///< the window's explicit y range; absent = computed from the data
    PlotXAxisMode xAxisMode;
    std::vector<VelocityOverlayEntry> velocityOverlays;
    bool normaliseVelocityOverlays = true;
    double velocityOverlayYShift = 0.0; ///< vertical step between consecutive overlays
};

/// Radial velocity in km/s of a wavelength relative to a reference wavelength (same unit).
double wavelengthToVelocity(double wavelength, double referenceWavelength);

/// The wavelength seen at a radial velocity in km/s relative to a reference wavelength.
double velocityToWavelength(double velocityKmS, double referenceWavelength);

/// The plotted x of a stored wavelength: shifted by the series' xShift, then in velocity mode
/// converted to km/s against the mode's reference wavelength.
inline double plotX(double wavelength, const SeriesEntry& series, const PlotXAxisMode& mode) {
    const double shifted = wavelength + series.xShift;
    return mode.isVelocity() ? (shifted / mode.referenceWavelength - 1.0) * speedOfLight : shifted;
}

/// The plotted y of a stored intensity: scaled by normalizationScale, then shifted by yShift.
inline double plotY(double intensity, const SeriesEntry& series) {
    return intensity * series.normalizationScale + series.yShift;
}

/// The series that are drawn and fitted: those with isVisible, in store order.
std::vector<SeriesEntry> visibleSeries(std::span<const SeriesEntry> series);

/// The wavelength extent (Å) of the given series' ranges, x shifts included. (0, 1) when no series
/// has a range; a single wavelength w becomes (w - 0.5, w + 0.5).
Interval computeSourceXDomain(std::span<const SeriesEntry> visibleSeries);

/// The interval the x axis shows: the velocity domain in velocity mode, else the zoom window when
/// present, else the source domain.
Interval computeXDomain(const PlotXAxisMode& mode, const OptionalInterval& zoomDomain,
                        const Interval& sourceXDomain);

/// The wavelength interval (Å) that spans the plot area from left to right for line markers and the
/// pointer: the zoom window when present, else the source domain, in both axis modes.
Interval computeAnnotationXDomain(const OptionalInterval& zoomDomain, const Interval& sourceXDomain);

/// The y interval the chart shows, answered from the series' ranges and buckets (never from the
/// samples); absent when nothing contributes, which lets the chart choose its own range.
OptionalInterval computeYDomain(std::span<const SeriesEntry> visibleSeries, const PlotViewState& state);

/// The y interval the chart shows for a window: its explicit y range when set, else computeYDomain.
OptionalInterval shownYDomain(std::span<const SeriesEntry> visibleSeries, const PlotViewState& state);

/// The raw (unshifted) wavelength window (Å) of a series that an overlay shows when the x axis
/// spans the velocity interval `xDomainKmS` around the overlay's reference wavelength.
Interval overlayWavelengthWindow(const Interval& xDomainKmS, const VelocityOverlayEntry& overlay,
                                 const SeriesEntry& series);

/// The points with y rescaled to 0..1 over their own minimum and maximum; a flat line (or a span
/// that is not finite) becomes 0.5 everywhere.
std::vector<PlotPoint> normaliseOverlayPoints(std::vector<PlotPoint> points);

/// The points raised by overlayIndex x yStep; returned unchanged when that product is 0.
std::vector<PlotPoint> offsetOverlayPoints(std::vector<PlotPoint> points, int overlayIndex, double yStep);

} // namespace halvane
