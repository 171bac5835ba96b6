#include "LineSamples.h"

#include "MeasurementErrorTexts.h"
#include "Median.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvane {

namespace {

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
double medianSpacingAcross(const std::vector<DataPoint>& sorted, const Interval& range) {
    std::vector<double> spacings;
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        const double left = sorted[i].wavelength;
        const double right = sorted[i + 1].wavelength;
        if (right > range.lo && left < range.hi && right > left) {
            spacings.push_back(right - left);
        }
    }
    return medianOf(std::move(spacings));
}

} // namespace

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

    // First pass: the valid span and the nearest samples on either side of the range, so that the
    // second pass copies only what the measurement reads.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    double validLowest = infinity;
    double validHighest = -infinity;
    double keepFrom = infinity;
    double keepTo = -infinity;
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
        return measurement_errors::beyondData();
    }
    keepFrom = std::min(validAtOrBelow, anyBelow);
    keepTo = std::max(validAtOrAbove, anyAbove);

    std::vector<DataPoint> nearRange;
    std::vector<DataPoint> inWindows;
    for (const DataPoint& sample : samples) {
        const double x = sample.wavelength;
        if (!std::isfinite(x)) {
            continue;
        }
        if (x >= keepFrom && x <= keepTo) {
            nearRange.push_back(sample);
        } else if (wantsSidebands && std::isfinite(sample.intensity) &&
                   isInsideWindow(x, settings.sidebandWindows)) {
            inWindows.push_back(sample);
        }
    }
    std::sort(nearRange.begin(), nearRange.end(), precedes);

    LineSamples selected;
    selected.medianSpacing = medianSpacingAcross(nearRange, range);
    for (const DataPoint& sample : nearRange) {
        if (range.contains(sample.wavelength)) {
            ++(std::isfinite(sample.intensity) ? selected.validInRange : selected.maskedInRange);
        }
    }
    if (selected.validInRange < 3) {
        return measurement_errors::tooFewSamples();
    }

    std::vector<DataPoint> valid;
    valid.reserve(nearRange.size() + inWindows.size());
    for (const DataPoint& sample : nearRange) {
        if (std::isfinite(sample.intensity)) {
            valid.push_back(sample);
        }
    }
    valid.insert(valid.end(), inWindows.begin(), inWindows.end());
    std::sort(valid.begin(), valid.end(), precedes);

    selected.wavelengths.reserve(valid.size());
    selected.intensities.reserve(valid.size());
    for (const DataPoint& sample : valid) {
        selected.wavelengths.push_back(sample.wavelength);
        selected.intensities.push_back(sample.intensity);
    }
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
