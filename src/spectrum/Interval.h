#pragma once

#include <optional>

namespace halvane {

/// A closed interval lo..hi of doubles (lo <= hi for anything built from a minimum and a maximum).
/// Used for wavelength and velocity domains, zoom ranges and intensity ranges; an absent
/// interval (std::optional) means "not set".
struct Interval {
    double lo = 0.0;
    double hi = 0.0;

    double span() const { return hi - lo; }
    bool contains(double value) const { return lo <= value && value <= hi; }
    bool operator==(const Interval&) const = default;
};

using OptionalInterval = std::optional<Interval>;

} // namespace halvane
