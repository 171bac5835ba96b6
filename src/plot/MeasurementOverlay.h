#pragma once

#include "data/SeriesColor.h"
#include "measure/LineMeasurement.h"
#include "spectrum/Interval.h"

#include <optional>
#include <vector>

namespace halvane {

/// A fitted Gaussian as drawn: C(x) + A·exp(−(x − μ)²/2s²) over the line range (Å, intensity).
struct GaussianCurve {
    double amplitude = 0.0;
    double centre = 0.0;
    double sigma = 0.0;
    bool operator==(const GaussianCurve&) const = default;
};

/// What the chart draws of the line measurements over the spectrum: the shaded sideband windows,
/// and the selected measurement's continuum and Gaussian, dashed, in its series' colour. All
/// wavelengths are plotted wavelengths (Å); intensities are plotted intensities.
struct MeasurementOverlay {
    std::vector<Interval> sidebandWindows;  ///< shaded bands
    std::optional<Interval> lineRange;      ///< the selected measurement's range [a, b]
    std::optional<ContinuumLine> continuum; ///< drawn across the range and continuumWindows
    /// The selected measurement's own sideband windows: its continuum was fitted over them, so it
    /// is drawn across them (the shaded bands are the windows for the next measurement).
    std::vector<Interval> continuumWindows;
    std::optional<GaussianCurve> gaussian; ///< drawn over the range, on top of the continuum
    SeriesColor color;                     ///< the measured series' colour

    bool operator==(const MeasurementOverlay&) const = default;
};

} // namespace halvane
