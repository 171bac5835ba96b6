#pragma once

#include "ViewHistory.h"

#include "plot/NavigationCommand.h"
#include "plot/PlotAxisMode.h"
#include "spectrum/Interval.h"

#include <optional>

namespace halvane {

/// What a navigation command is measured against, taken from the plot as it is shown.
struct NavigationContext {
    Interval sourceXDomain;         ///< the full x view (Å)
    OptionalInterval shownYDomain;  ///< the y range on screen; absent when the plot shows none
    OptionalInterval fittedYDomain; ///< the y range of the data inside the visible x range
    double minimumZoomWidth = 0.0;  ///< the narrowest x zoom (Å)
    /// The window's velocity mode; absent in a wavelength plot. x commands then act on its velocity
    /// domain (their anchors, in Å, converted at the reference wavelength) and the wavelength zoom
    /// follows it.
    std::optional<PlotXAxisMode> velocityMode;
};

/// The view after a view-changing command (zoom, pan, full view, fit y) on `current`. Commands that
/// are not view changes (back, forward, the selection and the menu) return `current`. A y command
/// without a shown y range leaves the view as it is. In a velocity plot, x commands move the
/// velocity domain within the full view the plot was set up with, the narrowest being
/// minimumZoomWidth converted to km/s at the reference wavelength, and the full view is that one.
PlotView navigatedView(const PlotView& current, const NavigationCommand& command,
                       const NavigationContext& context);

} // namespace halvane
