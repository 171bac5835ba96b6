#include "PlotNavigation.h"

#include "plot/NavigationRules.h"

namespace halvane {

PlotView navigatedView(const PlotView& current, const NavigationCommand& command,
                       const NavigationContext& context) {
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
        next = PlotView{};
        break;
    case NavigationAction::fitY:
        if (context.fittedYDomain) {
            next.yZoomDomain = context.fittedYDomain;
        }
        break;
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
