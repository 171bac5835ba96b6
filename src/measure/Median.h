#pragma once

#include <algorithm>
#include <vector>

namespace halvane {

/// The median of `values` (the mean of the middle two for an even count); 0 for none. Takes any
/// vector of doubles by value, since finding the middle reorders it.
template <typename Values> double medianOf(Values values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) {
        return *middle;
    }
    return 0.5 * (*std::max_element(values.begin(), middle) + *middle);
}

} // namespace halvane
