#pragma once

#include "InterpolantIntegrals.h"
#include "LineContinuum.h"

#include <optional>
#include <vector>

namespace halvane {

/// W = ∫ₐᵇ (1 − f/C) dx by the trapezoid on the interpolant's nodes, so that a line multiplying a
/// sloped continuum keeps its width; linearised at the samples, the continuum's own dependence on
/// them included. Absent where C ≤ 0 somewhere in [a, b].
std::optional<SampleForm> equivalentWidthForm(const InterpolantNodes& nodes,
                                              const ContinuumEstimate& continuum,
                                              std::span<const double> intensities);

} // namespace halvane
