/*
 * Turns results into first-order forms for error propagation: a SampleForm is a constant plus one
 * weight per sample, and its error is σ times its noise gain. linearisedAt sets the constant so
 * that the form gives the wanted value at the current intensities, and linearisedQuotient feeds it
 * the gradient of N/D.
 */
#include "LineUncertainties.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvane {

double propagatedError(const SampleForm& form, double noiseSigma) {
    return noiseSigma * form.noiseGain();
}

double noiseAboveRounding(double noise, std::span<const double> intensities) {
    double largest = 0.0;
    for (double intensity : intensities) {
        largest = std::max(largest, std::abs(intensity));
    }
    // Example: a largest |intensity| of 1000 puts the cut near 3.6e-12, so a noise of 1e-13 gives
    // 0. Zero or NaN noise gives 0 too.
    return noise > 16.0 * std::numeric_limits<double>::epsilon() * largest ? noise : 0.0;
}

std::optional<SampleForm> linearisedQuotient(const SampleForm& numerator, const SampleForm& denominator,
                                             std::span<const double> intensities) {
    const double bottom = denominator.valueAt(intensities);
    const double quotient = numerator.valueAt(intensities) / bottom;
    if (bottom == 0.0 || !std::isfinite(quotient)) {
        return std::nullopt;
    }
    std::vector<double> gradient(numerator.weights.size(), 0.0);
    for (std::size_t i = 0; i < gradient.size(); ++i) {
        gradient[i] = (numerator.weights[i] - quotient * denominator.weights[i]) / bottom;
    }
    return linearisedAt(quotient, std::move(gradient), intensities);
}

SampleForm linearisedAt(double value, std::vector<double> gradient, std::span<const double> intensities) {
    SampleForm form{0.0, std::move(gradient)};
    form.constant = value - form.valueAt(intensities);
    return form;
}

} // namespace halvane
