/*
 * Turns wheel and key input into new x and y views. Zooms scale the current view about an anchor
 * through scaledAbout. The x zoom also keeps a minimum width, which minimumZoomWidth derives from
 * the visible series' sample spacing, and keptInside pushes x zooms and pans back inside the
 * source domain. An x view as wide as that domain becomes absent, which is the full view, and
 * invalid input returns the previous view.
 */
#include "NavigationRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvane {

namespace {

// Testing the width as well rejects an interval whose span is not finite even though both ends
// are.
bool hasFinitePositiveWidth(const Interval& interval) {
    const double width = interval.span();
    return std::isfinite(interval.lo) && std::isfinite(interval.hi) && std::isfinite(width) && width > 0.0;
}

// The same width moved as little as possible to lie inside `bounds` (which must be wider).
Interval keptInside(Interval view, const Interval& bounds) {
    const double width = view.span();
    // Example: view [8, 12] in bounds [0, 10] keeps its width of 4 and becomes [6, 10].
    const double lo = std::clamp(view.lo, bounds.lo, bounds.hi - width);
    return Interval{lo, lo + width};
}

} // namespace

double wheelNotches(int angleDeltaEighthsOfDegree) {
    // Example: 240 gives 2 notches, and -60 gives -0.5.
    return static_cast<double>(angleDeltaEighthsOfDegree) / 120.0;
}

double wheelZoomFactor(double notches) {
    // Example: 2 notches give 1.5625, and -2 give 0.64, its reciprocal.
    return std::pow(wheelZoomFactorPerNotch, notches);
}

Interval scaledAbout(const Interval& view, double anchor, double factor) {
    const double newWidth = view.span() / factor;
    // Example: view [0, 10], anchor 2 and factor 2 give [1, 6], with 2 still at 0.2 of the width.
    // A zero-width view scales about its middle instead of dividing by zero.
    const double anchorFraction = view.span() > 0.0 ? (anchor - view.lo) / view.span() : 0.5;
    const double lo = anchor - anchorFraction * newWidth;
    return Interval{lo, lo + newWidth};
}

double minimumZoomWidth(std::span<const SeriesEntry> visibleSeries) {
    double narrowest = std::numeric_limits<double>::infinity();
    for (const SeriesEntry& series : visibleSeries) {
        const std::size_t count = series.points ? series.points->size() : 0;
        if (!series.range || count < 2) {
            continue;
        }
        // Twice the mean spacing spans three adjacent samples. For example, a range of 6500–6600 Å
        // with 101 points gives a spacing of 1 and a floor of 2 Å.
        const double spacing =
            (series.range->maxWavelength - series.range->minWavelength) / static_cast<double>(count - 1);
        if (spacing > 0.0 && std::isfinite(spacing)) {
            narrowest = std::min(narrowest, 2.0 * spacing);
        }
    }
    return std::isfinite(narrowest) ? narrowest : 0.0;
}

OptionalInterval zoomedXDomain(const OptionalInterval& zoomDomain, const Interval& sourceXDomain,
                               std::optional<double> anchor, double factor, double minimumWidth) {
    // Writing the test as !(factor > 0.0) also rejects a NaN factor.
    if (!hasFinitePositiveWidth(sourceXDomain) || !(factor > 0.0) || !std::isfinite(factor)) {
        return zoomDomain;
    }
    const Interval current = zoomDomain.value_or(sourceXDomain);
    if (!hasFinitePositiveWidth(current)) {
        return zoomDomain;
    }
    const double centre = current.lo + current.span() / 2.0;
    // An anchor outside the view scales about the view's nearest edge.
    const double pivot = std::clamp(anchor.value_or(centre), current.lo, current.hi);
    // A width of zero would make every later zoom a no-op, so a tiny share of the data is the floor
    // even for series without a sample spacing.
    const double floorWidth = std::max(minimumWidth, sourceXDomain.span() * 1e-12);
    double newWidth = current.span() / factor;
    if (factor > 1.0) {
        // Zooming in never widens a view that is already narrower than the limit.
        newWidth = std::max(newWidth, std::min(floorWidth, current.span()));
    }
    // This check also keeps the new width below the source span, as keptInside requires.
    if (newWidth >= sourceXDomain.span()) {
        return std::nullopt;
    }
    const Interval scaled = scaledAbout(current, pivot, current.span() / newWidth);
    return keptInside(scaled, sourceXDomain);
}

OptionalInterval pannedXDomain(const OptionalInterval& zoomDomain, const Interval& sourceXDomain,
                               double fractionOfWidth) {
    if (!zoomDomain || !hasFinitePositiveWidth(sourceXDomain) || !hasFinitePositiveWidth(*zoomDomain) ||
        zoomDomain->span() >= sourceXDomain.span() || !std::isfinite(fractionOfWidth)) {
        return zoomDomain;
    }
    const double shift = fractionOfWidth * zoomDomain->span();
    return keptInside(Interval{zoomDomain->lo + shift, zoomDomain->hi + shift}, sourceXDomain);
}

Interval zoomedYDomain(const Interval& shownYDomain, std::optional<double> anchor, double factor) {
    if (!hasFinitePositiveWidth(shownYDomain) || !(factor > 0.0) || !std::isfinite(factor)) {
        return shownYDomain;
    }
    const double centre = shownYDomain.lo + shownYDomain.span() / 2.0;
    const Interval scaled = scaledAbout(shownYDomain, anchor.value_or(centre), factor);
    // Below a relative height of 1e-12 the axis can no longer tell its ticks apart.
    const double magnitude = std::max(std::abs(scaled.lo), std::abs(scaled.hi));
    // Example: near 1000, a height of 1e-10 is below the 1e-9 threshold and is refused.
    if (!hasFinitePositiveWidth(scaled) || scaled.span() <= magnitude * 1e-12) {
        return shownYDomain;
    }
    return scaled;
}

Interval pannedYDomain(const Interval& shownYDomain, double fractionOfHeight) {
    const double shift = fractionOfHeight * shownYDomain.span();
    const Interval moved{shownYDomain.lo + shift, shownYDomain.hi + shift};
    return hasFinitePositiveWidth(moved) ? moved : shownYDomain;
}

QPointF clampedIntoPlot(QPointF position, const QRectF& plotFrame) {
    return QPointF(std::clamp(position.x(), plotFrame.left(), plotFrame.right()),
                   std::clamp(position.y(), plotFrame.top(), plotFrame.bottom()));
}

std::optional<double> valueAtHeight(double y, const QRectF& plotFrame, const Interval& yDomain) {
    if (!(plotFrame.height() > 0.0) || y < plotFrame.top() || y > plotFrame.bottom()) {
        return std::nullopt;
    }
    // Example: a frame with top 0 and height 200 puts y 50 at 0.75 from the bottom, so the domain
    // [0, 4] reads 3.
    const double fromBottom = (plotFrame.bottom() - y) / plotFrame.height();
    return yDomain.lo + fromBottom * yDomain.span();
}

} // namespace halvane
