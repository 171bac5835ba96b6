#pragma once

#include "plot/PlotAxisMode.h"
#include "spectrum/Interval.h"

#include <optional>

namespace halvane {

/// What the pan slider under a zoomed wavelength plot shows: the positions the zoom window's lower
/// end can take (Å) and where it is now.
struct PanSliderModel {
    double lowerBound = 0.0; ///< the source domain's lower end
    double upperBound = 0.0; ///< the last lower end that keeps the window inside the data
    double value = 0.0;      ///< the zoom window's lower end
    double zoomWidth = 0.0;  ///< the zoom window's width, kept while panning
    bool operator==(const PanSliderModel&) const = default;
};

/// The slider for a plot, or absent when it is hidden: only in wavelength mode with a zoom whose
/// width and the source domain's width are both finite and the zoom narrower than the data (by more
/// than the double epsilon).
std::optional<PanSliderModel> panSliderModel(const PlotXAxisMode& mode, const OptionalInterval& zoomDomain,
                                             const Interval& sourceXDomain);

/// The zoom after the slider is set to `lowerEnd` (Å): the same width starting at `lowerEnd` clamped
/// to the slider's bounds. Absent (no change) without a zoom.
OptionalInterval pannedZoomDomain(const OptionalInterval& zoomDomain, const Interval& sourceXDomain,
                                  double lowerEnd);

} // namespace halvane
