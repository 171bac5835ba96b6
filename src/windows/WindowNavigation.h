#pragma once

#include "plot/NavigationCommand.h"

namespace halvane {

class PlotWindowState;

/// Carries out a navigation command on a window: zoom, pan, full view and fit y become the window's
/// new view through its history (wheel steps and drags coalescing); back and forward walk the
/// history. The limits come from the window's visible series. In velocity mode x zoom, x pan and the
/// full view move the mode's velocity domain (anchors in km/s) and the matching wavelength zoom
/// together, inside the velocity range the plot was set up with; anchors stay in Å. Selection and menu
/// commands belong to the pointer layer and do nothing here.
void applyNavigationCommand(PlotWindowState& state, const NavigationCommand& command);

} // namespace halvane
