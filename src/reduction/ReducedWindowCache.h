#pragma once

#include "spectrum/SharedPoints.h"
#include "spectrum/SpectrumRecords.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace halvane {

/// Exactly reduceForDisplay((*points)[begin, end), budget, loWavelength, hiWavelength), answered
/// through the list's extrema index when it has one. The reductions of the windows drawn last are
/// kept (a few dozen, a few tens of megabytes at most, none past the life of their list), so a
/// repaint that draws a series through the same window again (another series changed, the plot was
/// resized or rebuilt, the export of the view on screen) does not reduce it again. `points` must not
/// be null; a range reaching past the list is cut to it.
std::shared_ptr<const PointList> reducedWindowOf(const SharedPoints& points, std::size_t begin,
                                                 std::size_t end, int budget, double loWavelength,
                                                 double hiWavelength);

} // namespace halvane
