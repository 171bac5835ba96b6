#pragma once

#include "ViewHistory.h"

#include "plot/NavigationCommand.h"
#include "spectrum/Interval.h"

namespace halvane {

/// What a navigation command is measured against, taken from the plot as it is shown.
struct NavigationContext {
    Interval sourceXDomain;         ///< the full x view (Å)
    OptionalInterval shownYDomain;  ///< the y range on screen; absent when the plot shows none
    OptionalInterval fittedYDomain; ///< the y range of the data inside the visible x range
    double minimumZoomWidth = 0.0;  ///< the narrowest x zoom (Å)
};

/// The view after a view-changing command (zoom, pan, full view, fit y) on `current`. Commands that
/// are not view changes (back, forward, the selection and the menu) return `current`. A y command
/// without a shown y range leaves the view as it is.
PlotView navigatedView(const PlotView& current, const NavigationCommand& command,
                       const NavigationContext& context);

} // namespace halvane
