#pragma once

#include "spectrum/Interval.h"
#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace halvane {

/// Validates, sorts and reduces freshly read samples: the common last step of both readers.
/// Fails with invalidData for no points, a non-finite value or values too large to plot.
Result<ParsedData, FITSError> finishSpectrum(PointList points, std::optional<ParsedMetadata> metadata,
                                             std::optional<QString> headerText, int bucketCount,
                                             int displayBudget);

/// Per-bucket intensity extremes over the full wavelength range of wavelength-sorted points.
/// Absent without a range or points; a single bucket when all samples share one wavelength.
std::optional<std::vector<BucketRange>> computeBuckets(std::span<const DataPoint> sortedPoints,
                                                       const std::optional<SeriesRange>& range,
                                                       int bucketCount);

/// Min/max decimation of wavelength-sorted points to at most `budget` points over the window
/// loWavelength..hiWavelength (budget/2 slots; points outside fall into the end slots).
PointList reduceForDisplay(std::span<const DataPoint> sortedPoints, int budget, double loWavelength,
                           double hiWavelength);

/// The positions in sortedPoints of the points reduceForDisplay returns, in its order: a point's
/// position is its identity within its list.
std::vector<std::size_t> reduceForDisplayIndices(std::span<const DataPoint> sortedPoints, int budget,
                                                 double loWavelength, double hiWavelength);

/// The run of wavelength-sorted points with lo <= wavelength <= hi (both ends inclusive), found by
/// binary search; empty when nothing lies inside.
std::span<const DataPoint> pointsInRange(std::span<const DataPoint> sortedPoints, double loWavelength,
                                         double hiWavelength);

/// The plottability rule of finishSpectrum: the wavelength span, the intensity span and the padded
/// intensity interval of the range are all finite, so the plot's axis arithmetic cannot overflow.
bool isPlottableRange(const SeriesRange& range);

/// The padding rule: 5 % of the span on each side, 5 % of |value| for a flat non-zero series, else 0.5.
Interval paddedIntensityInterval(double low, double high);

/// The first and last bucket index (inclusive) covering the wavelength window lo..hi of a series
/// whose samples span minWavelength..maxWavelength.
std::pair<int, int> bucketWindow(int bucketTotal, double loWavelength, double hiWavelength,
                                 double minWavelength, double maxWavelength);

/// The padded intensity interval of one series over the raw wavelength window lo..hi, answered from
/// its buckets (or its whole range when isFullRange); absent when nothing is known there.
std::optional<Interval> intensityRange(double loWavelength, double hiWavelength, bool isFullRange,
                                       const std::optional<SeriesRange>& range,
                                       const std::vector<BucketRange>* buckets);

} // namespace halvane
