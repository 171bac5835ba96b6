#pragma once

#include "SampleForm.h"

#include <optional>
#include <span>
#include <vector>

namespace halvane {

/// The one-σ error of a result given as a form (or linearised into one), for independent samples of
/// equal noise σ: σ·‖weights‖.
double propagatedError(const SampleForm& form, double noiseSigma);

/// `noise`, or 0 where it is no larger than the rounding of the intensities (16 ulps of the largest
/// |intensity|): a flat sideband's scatter about its fitted line is then the fit's own rounding, and
/// taking it for noise would report errors of 1e-15 and weight a fit by 1e30.
double noiseAboveRounding(double noise, std::span<const double> intensities);

/// numerator / denominator, linearised at the samples: its value is the quotient and its weights are
/// (∇N − q·∇D) / D. Absent where the denominator is zero or the quotient is not finite.
std::optional<SampleForm> linearisedQuotient(const SampleForm& numerator, const SampleForm& denominator,
                                             std::span<const double> intensities);

/// A form whose value at `intensities` is `value` and whose weights are `gradient`: the first-order
/// expansion of a result that is not linear in the samples.
SampleForm linearisedAt(double value, std::vector<double> gradient, std::span<const double> intensities);

} // namespace halvane
