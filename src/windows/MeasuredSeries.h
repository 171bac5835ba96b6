#pragma once

#include "data/SeriesEntry.h"
#include "spectrum/Interval.h"

#include <QSet>
#include <QUuid>

#include <span>
#include <vector>

namespace halvane {

/// The series a line is measured on: the first series of the list that is selected in the sidebar
/// and visible, else the first visible one; null when no series is visible.
const SeriesEntry* measuredSeries(const std::vector<SeriesEntry>& series, const QSet<QUuid>& selectedIds);

/// The samples of `entry` that a measurement over `intervals` (plotted wavelengths, Å) reads, in
/// plotted units: (wavelength + xShift, intensity · normalizationScale + yShift), ascending. Taken
/// from the full point list, not the display reduction, and only around the intervals: each one's
/// samples, widened on both sides to the nearest sample with a finite intensity so the interpolant
/// at its ends is the one over the whole series. Overlapping pieces are copied once. The pieces are
/// found by binary search, so the cost follows the intervals, not the length of the series.
std::vector<DataPoint> measurementSamples(const SeriesEntry& entry, std::span<const Interval> intervals);

} // namespace halvane
