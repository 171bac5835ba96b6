#pragma once

#include "NormalizationError.h"
#include "SeriesEntry.h"
#include "spectrum/Interval.h"
#include "support/Result.h"

#include <optional>
#include <span>
#include <vector>

namespace halvane {

/// The mean raw intensity of a series over a selection in plotted wavelengths: the selection is
/// moved back by the series' x shift, and every point inside (both ends included) counts once, in
/// list order. Neither the scale nor the y shift enters. Absent when no point lies inside.
std::optional<double> meanIntensityInSelection(const SeriesEntry& series, Interval plottedWavelengthRange);

/// The scale of every series (in list order) that makes its mean over the selection equal the mean
/// of the first series, or the error of the first series that cannot be scaled. An empty list gives
/// an empty list. The first series always gets 1; earlier scales play no part.
Result<std::vector<double>, NormalizationError> normalizationScales(std::span<const SeriesEntry> series,
                                                                    Interval plottedWavelengthRange);

} // namespace halvane
