/*
 * Picks the corner of the plot where a legend covers the fewest data points. cornerRect gives each
 * corner's candidate box, the two counting functions count points under a box, and
 * leastCoveredCorner chooses from the four counts. countSamplesInBox maps the box back through the
 * linear sample-to-plot mapping, so raw samples are counted without transforming each one. Both
 * counts use a binary search and need their input sorted by x.
 */
#include "LegendCorner.h"

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// The interval that `affine` (value x scale + offset) maps into `range`, ordered; absent when the map is
// constant and misses the range, everything when it is constant and inside it.
std::optional<Interval> preimage(const Interval& range, double scale, double offset) {
    // A non-finite scale is treated like zero, as a constant map at offset.
    if (scale == 0.0 || !std::isfinite(scale)) {
        if (offset >= range.lo && offset <= range.hi) {
            return Interval{-HUGE_VAL, HUGE_VAL};
        }
        return std::nullopt;
    }
    // Example: scale 2, offset 10 and range [20, 40] give [5, 15]; a negative scale swaps a and b,
    // hence the min and max.
    const double a = (range.lo - offset) / scale;
    const double b = (range.hi - offset) / scale;
    return Interval{std::min(a, b), std::max(a, b)};
}

template <typename Point, typename X, typename Y>
std::size_t countInBox(std::span<const Point> points, const Interval& xRange, const Interval& yRange, X xOf,
                       Y yOf) {
    // A binary search for the first point with x ≥ lo, which is only correct for ascending x.
    const auto first = std::partition_point(points.begin(), points.end(),
                                            [&](const Point& p) { return xOf(p) < xRange.lo; });
    std::size_t count = 0;
    // The loop stops at the first point past hi. Both range ends count as inside.
    for (auto it = first; it != points.end() && xOf(*it) <= xRange.hi; ++it) {
        const double y = yOf(*it);
        count += (y >= yRange.lo && y <= yRange.hi) ? 1 : 0;
    }
    return count;
}

} // namespace

QRectF cornerRect(const QRectF& area, const QSizeF& size, double inset, PlotCorner corner) {
    const bool isRight = corner == PlotCorner::topRight || corner == PlotCorner::bottomRight;
    const bool isTop = corner == PlotCorner::topRight || corner == PlotCorner::topLeft;
    // Example: area left 0 and right 500, inset 8 and width 100 give left 392 on the right side
    // and 8 on the left side.
    const double left = isRight ? area.right() - inset - size.width() : area.left() + inset;
    const double top = isTop ? area.top() + inset : area.bottom() - inset - size.height();
    return {left, top, size.width(), size.height()};
}

PlotCorner leastCoveredCorner(const std::array<std::size_t, 4>& coveredPoints) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < coveredPoints.size(); ++i) {
        // The strict comparison keeps the earlier index on a tie. Indices follow plotCorners
        // order.
        if (coveredPoints[i] < coveredPoints[best]) {
            best = i;
        }
    }
    return plotCorners[best];
}

std::size_t countPointsInBox(std::span<const PlotPoint> points, const Interval& xRange,
                             const Interval& yRange) {
    return countInBox(
        points, xRange, yRange, [](const PlotPoint& p) { return p.x; },
        [](const PlotPoint& p) { return p.y; });
}

std::size_t countSamplesInBox(std::span<const DataPoint> samples, const SeriesPlotMapping& mapping,
                              const Interval& xRange, const Interval& yRange) {
    const std::optional<Interval> wavelengths = preimage(xRange, mapping.xPerWavelength, mapping.xOffset);
    const std::optional<Interval> intensities = preimage(yRange, mapping.yPerIntensity, mapping.yOffset);
    // A constant mapping that misses the box on either axis means nothing can fall inside.
    if (!wavelengths || !intensities) {
        return 0;
    }
    return countInBox(
        samples, *wavelengths, *intensities, [](const DataPoint& p) { return p.wavelength; },
        [](const DataPoint& p) { return p.intensity; });
}

} // namespace halvane
