#include "NearestSample.h"

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// One rule for stored samples and drawn points; `xOf` and `valueOf` read a sample's position and
// value.
template <typename Sample, typename X, typename Value>
std::optional<std::size_t> nearestIndex(std::span<const Sample> samples, double x, X xOf, Value valueOf) {
    if (samples.empty() || std::isnan(x) || x < xOf(samples.front()) || x > xOf(samples.back())) {
        return std::nullopt;
    }
    // The first sample at or after x; the one before it is the only other candidate.
    const auto after = std::partition_point(samples.begin(), samples.end(),
                                            [&](const Sample& sample) { return xOf(sample) < x; });
    auto nearest = after;
    if (after == samples.end() ||
        (after != samples.begin() && x - xOf(*std::prev(after)) <= xOf(*after) - x)) {
        nearest = std::prev(after);
        // Step back to the first of a run of equal positions.
        const double position = xOf(*nearest);
        nearest = std::partition_point(samples.begin(), nearest,
                                       [&](const Sample& sample) { return xOf(sample) < position; });
    }
    const double position = xOf(*nearest);
    for (auto it = nearest; it != samples.end() && xOf(*it) == position; ++it) {
        if (std::isfinite(valueOf(*it))) {
            return static_cast<std::size_t>(it - samples.begin());
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> nearestSampleIndex(std::span<const DataPoint> samples, double wavelength) {
    return nearestIndex(
        samples, wavelength, [](const DataPoint& sample) { return sample.wavelength; },
        [](const DataPoint& sample) { return sample.intensity; });
}

std::optional<std::size_t> nearestPointIndex(std::span<const PlotPoint> points, double x) {
    return nearestIndex(
        points, x, [](const PlotPoint& point) { return point.x; },
        [](const PlotPoint& point) { return point.y; });
}

} // namespace halvane
