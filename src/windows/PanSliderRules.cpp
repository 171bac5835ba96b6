/*
 * Computes the pan slider for a zoomed wavelength plot and the zoom a slider move produces. Both
 * share the same bounds, from the source domain's lower end up to lastLowerEnd. Panning therefore
 * keeps the zoom width and keeps the zoom inside the data.
 */
#include "PanSliderRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvane {

namespace {

// The lower end the zoom window can reach at most: flush with the upper end of the data.
double lastLowerEnd(const Interval& sourceXDomain, double zoomWidth) {
    // The max covers a zoom wider than the data, where hi - width falls below lo. Example: domain
    // [4000, 5000] and width 200 give 4800.
    return std::max(sourceXDomain.lo, sourceXDomain.hi - zoomWidth);
}

} // namespace

std::optional<PanSliderModel> panSliderModel(const PlotXAxisMode& mode, const OptionalInterval& zoomDomain,
                                             const Interval& sourceXDomain) {
    if (mode.isVelocity() || !zoomDomain) {
        return std::nullopt;
    }
    const double zoomWidth = zoomDomain->hi - zoomDomain->lo;
    const double fullWidth = sourceXDomain.hi - sourceXDomain.lo;
    // The slider is shown only when there is room to pan: the data must be wider than the zoom by
    // more than epsilon.
    if (!std::isfinite(zoomWidth) || !std::isfinite(fullWidth) ||
        !(fullWidth > zoomWidth + std::numeric_limits<double>::epsilon())) {
        return std::nullopt;
    }
    return PanSliderModel{sourceXDomain.lo, lastLowerEnd(sourceXDomain, zoomWidth), zoomDomain->lo,
                          zoomWidth};
}

OptionalInterval pannedZoomDomain(const OptionalInterval& zoomDomain, const Interval& sourceXDomain,
                                  double lowerEnd) {
    if (!zoomDomain) {
        return std::nullopt;
    }
    const double zoomWidth = zoomDomain->hi - zoomDomain->lo;
    // lastLowerEnd is never below lo, so the clamp bounds are ordered. Example: 4900 on [4000,
    // 5000] with width 200 clamps to 4800, giving [4800, 5000].
    const double lower = std::clamp(lowerEnd, sourceXDomain.lo, lastLowerEnd(sourceXDomain, zoomWidth));
    return Interval{lower, lower + zoomWidth};
}

} // namespace halvane
