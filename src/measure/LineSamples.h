#pragma once

#include "LineMeasurement.h"

#include <cstddef>
#include <vector>

namespace halvane {

/// The samples one line measurement works on, taken from a series in any order: the valid samples
/// (finite wavelength and intensity) that the range's interpolant and the continuum windows need,
/// ascending in wavelength, with ties in a fixed order so that the input's order never matters.
struct LineSamples {
    std::vector<double> wavelengths; ///< Å, ascending
    std::vector<double> intensities; ///< at those wavelengths, all finite
    std::size_t rangeFirst = 0;      ///< the last sample at or below a: where the interpolant at a starts
    std::size_t rangeLast = 0;       ///< the first sample at or above b
    std::vector<std::size_t> sidebandSamples; ///< samples outside [a, b] inside a continuum window
    int windowsWithSamples = 0;               ///< continuum windows holding at least one such sample
    int validInRange = 0;                     ///< valid samples with a ≤ x ≤ b
    int maskedInRange = 0;                    ///< samples with a ≤ x ≤ b and no finite intensity
    double medianSpacing = 0.0; ///< median spacing of all samples (masked too) across the range, Å
    bool gap = false;           ///< a bridge between valid samples wider than 3 median spacings
};

/// Whether `samples` are already in the order the measurement sorts to (ascending wavelength, ties by
/// intensity with masked samples last) with every wavelength finite: such input, the usual case for a
/// loaded series, needs no sort and its slices can be found by binary search.
bool inMeasurementOrder(std::span<const DataPoint> samples);

/// Picks and sorts the samples for measuring over `settings.range`, dropping samples whose wavelength
/// is not finite. Fails with the user's text when the range is empty, reaches beyond the valid samples
/// or holds fewer than 3 of them, and in `sidebands` mode when no window is set or the windows hold no
/// valid sample outside the range.
Result<LineSamples, MeasurementError> selectLineSamples(std::span<const DataPoint> samples,
                                                        const LineMeasurementSettings& settings);

} // namespace halvane
