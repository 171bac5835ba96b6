#include "LineSamples.h"

#include "MeasurementErrorTexts.h"
#include "Median.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace halvane {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

bool isInsideWindow(double wavelength, const std::vector<Interval>& windows) {
    return std::any_of(windows.begin(), windows.end(),
                       [wavelength](const Interval& window) { return window.contains(wavelength); });
}

// Ties in wavelength are ordered by intensity (masked last), so that a descending or shuffled input
// sorts to the very same list as an ascending one.
bool precedes(const DataPoint& left, const DataPoint& right) {
    if (left.wavelength != right.wavelength) {
        return left.wavelength < right.wavelength;
    }
    const bool leftValid = std::isfinite(left.intensity);
    const bool rightValid = std::isfinite(right.intensity);
    if (leftValid != rightValid) {
        return leftValid;
    }
    return leftValid && left.intensity < right.intensity;
}

// The spacings of every sample, masked or not, between the neighbours that enclose the range: a
// masked run must not widen the spacing it is compared with.
double medianSpacingAcross(std::span<const DataPoint> sorted, const Interval& range) {
    std::vector<double> spacings;
    spacings.reserve(sorted.size());
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        const double left = sorted[i].wavelength;
        const double right = sorted[i + 1].wavelength;
        if (right > range.lo && left < range.hi && right > left) {
            spacings.push_back(right - left);
        }
    }
    return medianOf(std::move(spacings));
}

/// What both ways of picking hand on: every sample (masked too) from the valid sample at or below a
/// and the nearest sample below a to their counterparts above b, sorted; and the valid samples the
/// measurement reads (those plus the valid ones in the continuum windows), sorted.
struct PickedSamples {
    std::vector<DataPoint> ownedNearRange; ///< holds `nearRange` when the input had to be sorted
    std::span<const DataPoint> nearRange;
    std::vector<double> wavelengths;
    std::vector<double> intensities;
};

void appendValid(PickedSamples& picked, const DataPoint& sample) {
    if (std::isfinite(sample.intensity)) {
        picked.wavelengths.push_back(sample.wavelength);
        picked.intensities.push_back(sample.intensity);
    }
}

// Any order: one pass finds the valid span and the nearest samples on either side of the range, so
// that the second pass copies (and the sorts order) only what the measurement reads. Absent when the
// valid samples do not cover the range.
std::optional<PickedSamples> pickBySorting(std::span<const DataPoint> samples,
                                           const LineMeasurementSettings& settings) {
    const Interval range = settings.range;
    const bool wantsSidebands = settings.continuumMode == ContinuumMode::sidebands;
    double validLowest = infinity;
    double validHighest = -infinity;
    double validAtOrBelow = -infinity;
    double validAtOrAbove = infinity;
    double anyBelow = -infinity;
    double anyAbove = infinity;
    for (const DataPoint& sample : samples) {
        const double x = sample.wavelength;
        if (!std::isfinite(x)) {
            continue;
        }
        if (std::isfinite(sample.intensity)) {
            validLowest = std::min(validLowest, x);
            validHighest = std::max(validHighest, x);
            if (x <= range.lo) {
                validAtOrBelow = std::max(validAtOrBelow, x);
            }
            if (x >= range.hi) {
                validAtOrAbove = std::min(validAtOrAbove, x);
            }
        }
        if (x < range.lo) {
            anyBelow = std::max(anyBelow, x);
        }
        if (x > range.hi) {
            anyAbove = std::min(anyAbove, x);
        }
    }
    if (validLowest > range.lo || validHighest < range.hi) {
        return std::nullopt;
    }
    const double keepFrom = std::min(validAtOrBelow, anyBelow);
    const double keepTo = std::max(validAtOrAbove, anyAbove);

    PickedSamples picked;
    std::vector<DataPoint> inWindows;
    for (const DataPoint& sample : samples) {
        const double x = sample.wavelength;
        if (!std::isfinite(x)) {
            continue;
        }
        if (x >= keepFrom && x <= keepTo) {
            picked.ownedNearRange.push_back(sample);
        } else if (wantsSidebands && std::isfinite(sample.intensity) &&
                   isInsideWindow(x, settings.sidebandWindows)) {
            inWindows.push_back(sample);
        }
    }
    std::sort(picked.ownedNearRange.begin(), picked.ownedNearRange.end(), precedes);
    picked.nearRange = picked.ownedNearRange;

    std::vector<DataPoint> valid;
    valid.reserve(picked.ownedNearRange.size() + inWindows.size());
    std::copy_if(picked.ownedNearRange.begin(), picked.ownedNearRange.end(), std::back_inserter(valid),
                 [](const DataPoint& sample) { return std::isfinite(sample.intensity); });
    valid.insert(valid.end(), inWindows.begin(), inWindows.end());
    std::sort(valid.begin(), valid.end(), precedes);
    picked.wavelengths.reserve(valid.size());
    picked.intensities.reserve(valid.size());
    for (const DataPoint& sample : valid) {
        appendValid(picked, sample);
    }
    return picked;
}

using IndexSpan = std::pair<std::size_t, std::size_t>; // [first, last)

// Input already in measurement order: the same samples as pickBySorting, found by binary search and
// copied in the input's order, which is the sorted one.
std::optional<PickedSamples> pickFromOrdered(std::span<const DataPoint> samples,
                                             const LineMeasurementSettings& settings) {
    const Interval range = settings.range;
    auto isValid = [&](std::size_t i) { return std::isfinite(samples[i].intensity); };
    // The first index whose wavelength is not below `bound` (or, with `orEqual`, not at or below it).
    auto firstNotBelow = [&](double bound, bool orEqual) {
        const auto it = std::partition_point(samples.begin(), samples.end(), [&](const DataPoint& sample) {
            return orEqual ? sample.wavelength <= bound : sample.wavelength < bound;
        });
        return static_cast<std::size_t>(it - samples.begin());
    };

    std::size_t firstValid = 0;
    while (firstValid < samples.size() && !isValid(firstValid)) {
        ++firstValid;
    }
    if (firstValid == samples.size()) {
        return std::nullopt;
    }
    std::size_t lastValid = samples.size() - 1;
    while (!isValid(lastValid)) {
        --lastValid;
    }
    if (samples[firstValid].wavelength > range.lo || samples[lastValid].wavelength < range.hi) {
        return std::nullopt;
    }

    // The valid sample at or below a exists (firstValid is one), as does the one at or above b.
    std::size_t validAtOrBelow = firstNotBelow(range.lo, true) - 1;
    while (!isValid(validAtOrBelow)) {
        --validAtOrBelow;
    }
    const std::size_t belowCount = firstNotBelow(range.lo, false);
    const double anyBelow = belowCount > 0 ? samples[belowCount - 1].wavelength : -infinity;
    const double keepFrom = std::min(samples[validAtOrBelow].wavelength, anyBelow);

    std::size_t validAtOrAbove = firstNotBelow(range.hi, false);
    while (!isValid(validAtOrAbove)) {
        ++validAtOrAbove;
    }
    const std::size_t aboveFirst = firstNotBelow(range.hi, true);
    const double anyAbove = aboveFirst < samples.size() ? samples[aboveFirst].wavelength : infinity;
    const double keepTo = std::max(samples[validAtOrAbove].wavelength, anyAbove);

    PickedSamples picked;
    const IndexSpan near{firstNotBelow(keepFrom, false), firstNotBelow(keepTo, true)};
    picked.nearRange = samples.subspan(near.first, near.second - near.first);

    // The valid samples of the near span and of every window, each once, in index order.
    std::vector<IndexSpan> spans{near};
    if (settings.continuumMode == ContinuumMode::sidebands) {
        for (const Interval& window : settings.sidebandWindows) {
            if (!(window.lo <= window.hi)) {
                continue; // holds no wavelength, NaN bounds included
            }
            const std::size_t first = firstNotBelow(window.lo, false);
            const std::size_t last = firstNotBelow(window.hi, true);
            spans.emplace_back(first, last);
        }
    }
    std::sort(spans.begin(), spans.end());
    std::size_t spanned = 0;
    for (const auto& [first, last] : spans) {
        spanned += last - first;
    }
    picked.wavelengths.reserve(spanned);
    picked.intensities.reserve(spanned);
    std::size_t copied = 0;
    for (const auto& [first, last] : spans) {
        for (std::size_t i = std::max(first, copied); i < last; ++i) {
            appendValid(picked, samples[i]);
        }
        copied = std::max(copied, last);
    }
    return picked;
}

} // namespace

bool inMeasurementOrder(std::span<const DataPoint> samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!std::isfinite(samples[i].wavelength) || (i > 0 && precedes(samples[i], samples[i - 1]))) {
            return false;
        }
    }
    return true;
}

Result<LineSamples, MeasurementError> selectLineSamples(std::span<const DataPoint> samples,
                                                        const LineMeasurementSettings& settings) {
    const Interval range = settings.range;
    if (!std::isfinite(range.lo) || !std::isfinite(range.hi) || range.lo >= range.hi) {
        return measurement_errors::emptyRange();
    }
    const bool wantsSidebands = settings.continuumMode == ContinuumMode::sidebands;
    if (wantsSidebands && settings.sidebandWindows.empty()) {
        return measurement_errors::noContinuumWindow();
    }

    std::optional<PickedSamples> picked =
        inMeasurementOrder(samples) ? pickFromOrdered(samples, settings) : pickBySorting(samples, settings);
    if (!picked) {
        return measurement_errors::beyondData();
    }

    LineSamples selected;
    selected.medianSpacing = medianSpacingAcross(picked->nearRange, range);
    for (const DataPoint& sample : picked->nearRange) {
        if (range.contains(sample.wavelength)) {
            ++(std::isfinite(sample.intensity) ? selected.validInRange : selected.maskedInRange);
        }
    }
    if (selected.validInRange < 3) {
        return measurement_errors::tooFewSamples();
    }

    selected.wavelengths = std::move(picked->wavelengths);
    selected.intensities = std::move(picked->intensities);
    const auto& x = selected.wavelengths;
    selected.rangeFirst =
        static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), range.lo) - x.begin()) - 1;
    selected.rangeLast = static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), range.hi) - x.begin());

    for (std::size_t i = selected.rangeFirst; i < selected.rangeLast; ++i) {
        const bool bridgesRange = x[i + 1] > range.lo && x[i] < range.hi;
        if (bridgesRange && x[i + 1] - x[i] > 3.0 * selected.medianSpacing) {
            selected.gap = true;
        }
    }

    if (wantsSidebands) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!range.contains(x[i]) && isInsideWindow(x[i], settings.sidebandWindows)) {
                selected.sidebandSamples.push_back(i);
            }
        }
        for (const Interval& window : settings.sidebandWindows) {
            const bool holdsSample =
                std::any_of(selected.sidebandSamples.begin(), selected.sidebandSamples.end(),
                            [&](std::size_t i) { return window.contains(x[i]); });
            selected.windowsWithSamples += holdsSample ? 1 : 0;
        }
        if (selected.sidebandSamples.empty()) {
            return measurement_errors::emptyContinuumWindows();
        }
    }
    return selected;
}

} // namespace halvane
