/*
 * Turns a navigation command into the next plot view. When the context holds a velocity mode that
 * is in velocity, the x commands (zoom, pan, full view) go through the velocity helpers, and the
 * wavelength zoom is recomputed from the new velocity domain. Every other command, and every
 * command in a wavelength plot, falls through to the wavelength and y rules. Those rules change
 * one field of a copy of the current view.
 */
#include "PlotNavigation.h"

#include "plot/NavigationRules.h"
#include "plot/VelocityNavigation.h"

namespace halvane {

namespace {

// Sets the velocity domain and the wavelength zoom derived from it together, so the two never
// disagree.
PlotView showingVelocities(PlotView view, const PlotXAxisMode& mode, const Interval& velocityDomainKmS) {
    view.velocityDomainKmS = velocityDomainKmS;
    view.zoomDomain = wavelengthWindowOfVelocities(mode.referenceWavelength, velocityDomainKmS);
    return view;
}

// x commands in a velocity plot; absent for every other command.
std::optional<PlotView> navigatedVelocityView(const PlotView& current, const NavigationCommand& command,
                                              const PlotXAxisMode& mode, double minimumZoomWidth) {
    switch (command.action) {
    case NavigationAction::zoomX: {
        // The narrowest zoom is given in Å, so it is converted to a km/s width at the reference
        // wavelength.
        const double minimumWidthKmS =
            velocityWidthOfWavelengthWidth(minimumZoomWidth, mode.referenceWavelength);
        // The anchor comes from the pointer layer, which measures in Å even here.
        std::optional<double> anchorKmS;
        if (command.anchor) {
            anchorKmS = velocityOfWavelength(*command.anchor, mode.referenceWavelength);
        }
        return showingVelocities(current, mode,
                                 zoomedVelocityDomain(mode, anchorKmS, command.amount, minimumWidthKmS));
    }
    case NavigationAction::panX:
        return showingVelocities(current, mode, pannedVelocityDomain(mode, command.amount));
    case NavigationAction::fullView:
        // Starting from a default view also clears the y zoom; the velocity domain is then set to
        // the mode's full one.
        return showingVelocities(PlotView{}, mode, mode.fullVelocityDomainKmS);
    // Absent lets the y commands and the non-view commands fall through to the shared rules below.
    default:
        return std::nullopt;
    }
}

} // namespace

PlotView navigatedView(const PlotView& current, const NavigationCommand& command,
                       const NavigationContext& context) {
    if (context.velocityMode && context.velocityMode->isVelocity()) {
        if (std::optional<PlotView> moved =
                navigatedVelocityView(current, command, *context.velocityMode, context.minimumZoomWidth)) {
            return *moved;
        }
    }
    // Working on a copy keeps every field that the command does not touch.
    PlotView next = current;
    switch (command.action) {
    case NavigationAction::zoomX:
        next.zoomDomain = zoomedXDomain(current.zoomDomain, context.sourceXDomain, command.anchor,
                                        command.amount, context.minimumZoomWidth);
        break;
    case NavigationAction::panX:
        next.zoomDomain = pannedXDomain(current.zoomDomain, context.sourceXDomain, command.amount);
        break;
    case NavigationAction::zoomY:
        // A y zoom or pan is measured against the y range on screen; without one the view stays as
        // it is.
        if (context.shownYDomain) {
            next.yZoomDomain = zoomedYDomain(*context.shownYDomain, command.anchor, command.amount);
        }
        break;
    case NavigationAction::panY:
        if (context.shownYDomain) {
            next.yZoomDomain = pannedYDomain(*context.shownYDomain, command.amount);
        }
        break;
    case NavigationAction::fullView:
        // A default view drops both the x and y zooms, which means the full range in both.
        next = PlotView{};
        break;
    case NavigationAction::fitY:
        if (context.fittedYDomain) {
            next.yZoomDomain = context.fittedYDomain;
        }
        break;
    // These commands do not change the view, so `current` is returned unchanged.
    case NavigationAction::none:
    case NavigationAction::back:
    case NavigationAction::forward:
    case NavigationAction::clearSelection:
    case NavigationAction::openMenu:
        break;
    }
    return next;
}

} // namespace halvane
