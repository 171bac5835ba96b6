/*
 * Estimates noise and signal-to-noise from intensities alone: the noise scales the median absolute
 * second difference taken over a two-sample stride, and the signal is the plain median of all
 * intensities.
 */
#include "DerSnr.h"

#include "Median.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace halvane {

DerSnrEstimate estimateDerSnr(std::span<const double> intensities) {
    const std::size_t count = intensities.size();
    // Each curvature needs two neighbours on each side, so five samples give one term; fewer give
    // an empty estimate.
    if (count < 5) {
        return {};
    }
    std::vector<double> curvatures;
    curvatures.reserve(count - 4);
    for (std::size_t i = 2; i + 2 < count; ++i) {
        curvatures.push_back(std::abs(2.0 * intensities[i] - intensities[i - 2] - intensities[i + 2]));
    }
    DerSnrEstimate estimate;
    estimate.noise = 1.482602 / std::sqrt(6.0) * medianOf(std::move(curvatures));
    const double signal = medianOf(std::vector<double>(intensities.begin(), intensities.end()));
    if (*estimate.noise > 0.0) {
        estimate.snr = signal / *estimate.noise;
    }
    return estimate;
}

} // namespace halvane
