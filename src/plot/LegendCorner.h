#pragma once

#include "ChartPoints.h"
#include "PlotGeometry.h"
#include "spectrum/Interval.h"

#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstddef>
#include <span>

namespace halvane {

/// A corner of the plot area, in the order preferred when corners tie.
enum class PlotCorner { topRight, topLeft, bottomRight, bottomLeft };

/// Every corner, in order of preference.
inline constexpr std::array<PlotCorner, 4> plotCorners{PlotCorner::topRight, PlotCorner::topLeft,
                                                       PlotCorner::bottomRight, PlotCorner::bottomLeft};

/// The rectangle of a box of `size` placed in `corner` of `area`, `inset` points from both edges.
QRectF cornerRect(const QRectF& area, const QSizeF& size, double inset, PlotCorner corner);

/// The corner whose count of covered points is smallest; ties go to the earlier corner of
/// plotCorners, so a legend over empty corners stays at the top right.
PlotCorner leastCoveredCorner(const std::array<std::size_t, 4>& coveredPoints);

/// How many of `points` (ascending in x) lie inside the closed box x in `xRange`, y in `yRange`. Only
/// the points inside the x range are visited.
std::size_t countPointsInBox(std::span<const PlotPoint> points, const Interval& xRange,
                             const Interval& yRange);

/// The same for stored samples (ascending in wavelength) drawn through `mapping`: the box is given in
/// plot coordinates and taken back to wavelength and intensity.
std::size_t countSamplesInBox(std::span<const DataPoint> samples, const SeriesPlotMapping& mapping,
                              const Interval& xRange, const Interval& yRange);

} // namespace halvane
