#pragma once

#include "SampleForm.h"

#include <optional>
#include <span>

namespace halvane {

/// The one-σ error of a result given as a form (or linearised into one), for independent samples of
/// equal noise σ: σ·‖weights‖.
double propagatedError(const SampleForm& form, double noiseSigma);

/// numerator / denominator, linearised at the samples: its value is the quotient and its weights are
/// (∇N − q·∇D) / D. Absent where the denominator is zero or the quotient is not finite.
std::optional<SampleForm> linearisedQuotient(const SampleForm& numerator, const SampleForm& denominator,
                                             std::span<const double> intensities);

/// A form whose value at `intensities` is `value` and whose weights are `gradient`: the first-order
/// expansion of a result that is not linear in the samples.
SampleForm linearisedAt(double value, std::vector<double> gradient, std::span<const double> intensities);

} // namespace halvane
