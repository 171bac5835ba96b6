#pragma once

#include "PlotGeometry.h"
#include "spectrum/SpectrumRecords.h"

#include <cstddef>
#include <optional>
#include <span>

namespace halvane {

/// The index of the stored sample nearest in wavelength to `wavelength` (same unit), found by
/// binary search on `samples`, which must be ascending by wavelength (as every series keeps them).
/// Absent when there are no samples, when `wavelength` is not a number or lies outside the first
/// and last sample's wavelengths (the pointer is not over the series), and when the nearest sample's
/// intensity is not finite (the pointer is over a gap). Halfway between two samples the lower one
/// wins; of several samples at the same wavelength the first with a finite intensity is taken.
std::optional<std::size_t> nearestSampleIndex(std::span<const DataPoint> samples, double wavelength);

/// The same rule over drawn points ascending by x: the index of the point nearest in x to `x`.
std::optional<std::size_t> nearestPointIndex(std::span<const PlotPoint> points, double x);

} // namespace halvane
