#pragma once

#include "InterpolantIntegrals.h"
#include "LineSamples.h"
#include "SampleForm.h"

#include <optional>
#include <vector>

namespace halvane {

/// The continuum under a line, with its two coefficients as forms over the samples so that its
/// uncertainty (and its correlation with the line's own samples) carries into every result.
struct ContinuumEstimate {
    ContinuumLine line;
    SampleForm offset;  ///< line.c0: the continuum at the pivot (a + b)/2
    SampleForm slope;   ///< line.c1, per Å
    int parameters = 0; ///< coefficients fitted to the sidebands: 1 (a constant) or 2 (a line); else 0
    std::optional<double> sidebandNoise; ///< sqrt(RSS / (N − p)) about the sideband fit, when N > p
};

/// The continuum for `settings.continuumMode` over `settings.range`: through the interpolant at the
/// range's ends (`nodes.front()` and `nodes.back()`), a least-squares line through the sideband
/// samples (a constant for one window or fewer than 3 samples), or C = `unitLevel` (1 in the
/// spectrum's own units). `samples` has passed selectLineSamples, so sidebands hold at least one sample.
ContinuumEstimate estimateContinuum(const LineSamples& samples, const InterpolantNodes& nodes,
                                    const LineMeasurementSettings& settings, double unitLevel = 1.0);

} // namespace halvane
