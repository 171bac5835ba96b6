#pragma once

#include "plot/NavigationCommand.h"

namespace halvane {

class PlotWindowState;

/// Carries out a navigation command on a window: zoom, pan, full view and fit y become the window's
/// new view through its history (wheel steps and drags coalescing); back and forward walk the
/// history. The limits come from the window's visible series. In velocity mode the x axis follows
/// the velocity setup, so x zoom and x pan do nothing there. Selection and menu commands belong to
/// the pointer layer and do nothing here.
void applyNavigationCommand(PlotWindowState& state, const NavigationCommand& command);

} // namespace halvane
