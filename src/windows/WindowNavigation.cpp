/*
 * Turns a navigation command into a new window view. History commands go straight to the window's
 * back and forward. Every other command is computed by navigatedView from the current view and
 * limits drawn from the visible series, then stored through navigateTo so the history records it.
 */
#include "WindowNavigation.h"

#include "PlotNavigation.h"
#include "PlotWindowState.h"

#include "plot/NavigationRules.h"
#include "plot/PlotGeometry.h"

namespace halvane {

namespace {

// Gathers the window's current plot view fields into the struct that the plot geometry functions
// read.
PlotViewState viewStateOf(const PlotWindowState& state) {
    PlotViewState view;
    view.zoomDomain = state.zoomDomain();
    view.yZoomDomain = state.yZoomDomain();
    view.xAxisMode = state.xAxisMode();
    view.velocityOverlays = state.velocityOverlays();
    view.normaliseVelocityOverlays = state.normaliseVelocityOverlays();
    view.velocityOverlayYShift = state.velocityOverlayYShift();
    return view;
}

} // namespace

void applyNavigationCommand(PlotWindowState& state, const NavigationCommand& command) {
    // Back and forward skip the limit computation entirely. none, clearSelection and openMenu do
    // nothing, and every other action falls through.
    switch (command.action) {
    case NavigationAction::back:
        state.goBack();
        return;
    case NavigationAction::forward:
        state.goForward();
        return;
    case NavigationAction::none:
    case NavigationAction::clearSelection:
    case NavigationAction::openMenu:
        return;
    default:
        break;
    }
    // Hidden series are left out, so the source x range, both y ranges and the minimum zoom width
    // reflect only what is drawn.
    const std::vector<SeriesEntry> shown = visibleSeries(state.seriesStore().series());
    const PlotViewState view = viewStateOf(state);
    NavigationContext context;
    context.sourceXDomain = computeSourceXDomain(shown);
    // shownYDomain is the y range on screen now, while computeYDomain below is the range fitted to
    // the data.
    context.shownYDomain = shownYDomain(shown, view);
    context.fittedYDomain = computeYDomain(shown, view);
    context.minimumZoomWidth = minimumZoomWidth(shown);
    // The velocity mode is set only in velocity plots; otherwise the context keeps its default.
    if (state.xAxisMode().isVelocity()) {
        context.velocityMode = state.xAxisMode();
    }
    // Continuous commands such as wheel steps and drags coalesce in the view history, while the
    // rest each make their own entry.
    const ViewChangeKind kind = command.isContinuous ? ViewChangeKind::continuous : ViewChangeKind::step;
    state.navigateTo(navigatedView(state.view(), command, context), kind);
}

} // namespace halvane
