#pragma once

#include "LineMeasurement.h"

#include <span>

namespace halvane {

/// The largest power of two at most the largest |intensity| (1 when all are zero). Dividing by it is
/// exact and brings the intensities to order one, so that sums and differences of intensities near
/// the largest double cannot overflow while a line is measured.
double intensityScale(std::span<const double> intensities);

/// Multiplies every value of `measurement` that is in intensity units (the continuum, the flux, the
/// extreme, σ, the fit's amplitude and flux, with their errors) by `factor`, a power of two. Values in
/// Å, ratios and W do not depend on the intensities' unit. An optional value that leaves the range of
/// doubles is made absent.
void scaleIntensityUnits(LineMeasurement& measurement, double factor);

} // namespace halvane
