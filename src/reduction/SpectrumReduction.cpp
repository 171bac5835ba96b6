/*
 * Turns parsed points into a ParsedData: it checks that they are finite and plottable, puts them
 * in ascending wavelength order, and builds the per-bucket intensity ranges and the reduced
 * display list. Ascending input goes through AscendingSpectrumScan. Other input is validated here,
 * reversed or stable-sorted, and then handed to a second scan, or finished here when that scan
 * does not apply. The same file holds the display reduction (budget / 2 slots across a wavelength
 * window) and the helpers that turn buckets into a padded intensity interval for a visible
 * wavelength window.
 */
#include "SpectrumReduction.h"

#include "AscendingSpectrumScan.h"
#include "DisplaySlots.h"
#include "support/Uuid.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace halvane {

using namespace Qt::StringLiterals;

namespace {

FITSError invalidData(QString message) {
    return FITSError{FITSError::Kind::invalidData, std::move(message)};
}

} // namespace

Result<ParsedData, FITSError> finishSpectrum(PointList points, std::optional<ParsedMetadata> metadata,
                                             std::optional<QString> headerText, int bucketCount,
                                             int displayBudget) {
    // front() and back() are read just below, so an empty list must stop here.
    if (points.empty()) {
        return invalidData(u"No valid spectrum data points were found."_s);
    }

    // Sorted input, the usual case, is finished in one read of the points and pays no sort: its
    // wavelength extremes are its ends.
    AscendingSpectrumScan ascendingScan(points.size(), points.front().wavelength, points.back().wavelength,
                                        bucketCount, displayBudget);
    if (ascendingScan.isApplicable()) {
        // A false add sends the list to the general path below, which reads every point again from
        // the start.
        if (ascendingScan.add(points)) {
            return ascendingScan.finish(std::move(points), std::move(metadata), std::move(headerText));
        }
    }

    // Every other input: validate and find the extremes in the given order, then sort if needed.
    double minWavelength = points.front().wavelength;
    double maxWavelength = minWavelength;
    double minIntensity = points.front().intensity;
    double maxIntensity = minIntensity;
    bool isAscending = true;
    double previousWavelength = minWavelength;
    for (const DataPoint& point : points) {
        if (!std::isfinite(point.wavelength) || !std::isfinite(point.intensity)) {
            return invalidData(
                u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s);
        }
        // Uses !(w < previous) so equal neighbours still count as ascending; the first point is
        // compared with itself.
        isAscending = isAscending && !(point.wavelength < previousWavelength);
        minWavelength = std::min(minWavelength, point.wavelength);
        maxWavelength = std::max(maxWavelength, point.wavelength);
        minIntensity = std::min(minIntensity, point.intensity);
        maxIntensity = std::max(maxIntensity, point.intensity);
        previousWavelength = point.wavelength;
    }
    // Strict descent is checked separately because reversing would swap equal wavelengths. For 3,
    // 2, 2 the two 2s must keep their order, so that list takes the stable sort instead.
    if (!isAscending) {
        bool isStrictlyDescending = true;
        for (std::size_t i = 1; i < points.size() && isStrictlyDescending; ++i) {
            isStrictlyDescending = points[i].wavelength < points[i - 1].wavelength;
        }
        if (isStrictlyDescending) {
            // Without equal wavelengths the reversal is exactly the stable sort (a negative CDELT1).
            std::reverse(points.begin(), points.end());
        } else {
            std::stable_sort(points.begin(), points.end(), [](const DataPoint& a, const DataPoint& b) {
                return a.wavelength < b.wavelength;
            });
        }
    }
    // The extremes come from the pass over the unsorted order, which is valid because the minimum
    // and maximum do not depend on order.
    const SeriesRange range{minWavelength, maxWavelength, minIntensity, maxIntensity};
    if (!isPlottableRange(range)) {
        return invalidData(u"Spectrum values exceed the supported plotting range."_s);
    }

    // Sorted and valid now: a scan over the ends is complete, so it never hands back to this function.
    AscendingSpectrumScan sortedScan(points.size(), minWavelength, maxWavelength, bucketCount, displayBudget);
    // When the sorted scan does not apply, the result is assembled here from computeBuckets and
    // reduceForDisplay.
    if (sortedScan.isApplicable()) {
        sortedScan.add(points);
        return sortedScan.finish(std::move(points), std::move(metadata), std::move(headerText));
    }
    ParsedData parsed;
    parsed.range = range;
    parsed.buckets = computeBuckets(points, parsed.range, bucketCount);
    // A negative budget counts as 0. A list no longer than the budget is shown whole.
    if (points.size() > std::size_t(std::max(displayBudget, 0))) {
        parsed.displayPoints = reduceForDisplay(points, displayBudget, minWavelength, maxWavelength);
    } else {
        parsed.displayPoints = points;
    }
    parsed.points = std::move(points);
    parsed.metadata = std::move(metadata);
    parsed.headerText = std::move(headerText);
    parsed.pointIdBase = makeRandomUuid();
    return parsed;
}

// Rejects ranges whose widths or padded intensity bounds overflow. For example, intensities from
// -1e308 to 1e308 have an infinite difference.
bool isPlottableRange(const SeriesRange& range) {
    const Interval padded = paddedIntensityInterval(range.minIntensity, range.maxIntensity);
    return std::isfinite(range.maxWavelength - range.minWavelength) &&
           std::isfinite(range.maxIntensity - range.minIntensity) && std::isfinite(padded.lo) &&
           std::isfinite(padded.hi);
}

std::optional<std::vector<BucketRange>> computeBuckets(std::span<const DataPoint> sortedPoints,
                                                       const std::optional<SeriesRange>& range,
                                                       int bucketCount) {
    if (!range || sortedPoints.empty()) {
        return std::nullopt;
    }
    const double span = range->maxWavelength - range->minWavelength;
    // Also catches a NaN span. All points at one wavelength give a single bucket that holds the
    // whole intensity range.
    if (!(span > 0.0)) {
        return std::vector<BucketRange>{BucketRange{range->minIntensity, range->maxIntensity, true}};
    }
    // A negative bucketCount gives an empty vector rather than nullopt, so callers can tell "no
    // buckets asked for" from "no range or no points".
    const qsizetype count = std::max(bucketCount, 0);
    std::vector<BucketRange> buckets(std::size_t(count), BucketRange{});
    if (count == 0) {
        return buckets;
    }
    const double minWavelength = range->minWavelength;
    for (const DataPoint& point : sortedPoints) {
        // With wavelengths from 400 to 500 and 10 buckets, a point at 450 scales to 5.0.
        const double scaled = (point.wavelength - minWavelength) / span * double(count);
        BucketRange& bucket = buckets[std::size_t(clampedSlotIndex(scaled, count))];
        bucket.minIntensity = std::min(bucket.minIntensity, point.intensity);
        bucket.maxIntensity = std::max(bucket.maxIntensity, point.intensity);
        bucket.hasData = true;
    }
    return buckets;
}

namespace {

// A budget above 2 guarantees budget / 2 >= 1 slot. A window span that is zero, negative or NaN
// fails the last test, and the list is then kept whole.
bool isReduced(std::span<const DataPoint> sortedPoints, int budget, double loWavelength,
               double hiWavelength) {
    return budget > 2 && sortedPoints.size() > std::size_t(budget) && hiWavelength - loWavelength > 0.0;
}

// The reduction's choice for a list that isReduced.
std::vector<std::size_t> reducedIndices(std::span<const DataPoint> sortedPoints, int budget,
                                        double loWavelength, double hiWavelength) {
    const double span = hiWavelength - loWavelength;
    // Budget 1000 gives 500 slots. The positions are relative to the window lo..hi, not to the
    // data's own extremes.
    DisplaySlots slots(budget / 2);
    for (std::size_t i = 0; i < sortedPoints.size(); ++i) {
        const double scaled = (sortedPoints[i].wavelength - loWavelength) / span * double(slots.slotCount());
        slots.add(clampedSlotIndex(scaled, slots.slotCount()), i, sortedPoints[i].intensity);
    }
    return slots.reducedIndices(sortedPoints);
}

} // namespace

PointList reduceForDisplay(std::span<const DataPoint> sortedPoints, int budget, double loWavelength,
                           double hiWavelength) {
    if (!isReduced(sortedPoints, budget, loWavelength, hiWavelength)) {
        // Unreduced lists are returned as a full copy of the span.
        return PointList(sortedPoints.begin(), sortedPoints.end());
    }
    return pointsAtIndices(sortedPoints, reducedIndices(sortedPoints, budget, loWavelength, hiWavelength));
}

std::vector<std::size_t> reduceForDisplayIndices(std::span<const DataPoint> sortedPoints, int budget,
                                                 double loWavelength, double hiWavelength) {
    if (!isReduced(sortedPoints, budget, loWavelength, hiWavelength)) {
        // Without reduction the answer is every index in order, matching the copy made by
        // reduceForDisplay.
        std::vector<std::size_t> all(sortedPoints.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = i;
        }
        return all;
    }
    return reducedIndices(sortedPoints, budget, loWavelength, hiWavelength);
}

std::span<const DataPoint> pointsInRange(std::span<const DataPoint> sortedPoints, double loWavelength,
                                         double hiWavelength) {
    // No wavelength satisfies lo <= w <= hi when either end is NaN.
    if (std::isnan(loWavelength) || std::isnan(hiWavelength)) {
        return {};
    }
    // lower_bound finds the first w >= lo and upper_bound the first w > hi, so both ends are
    // inclusive.
    const auto start =
        std::lower_bound(sortedPoints.begin(), sortedPoints.end(), loWavelength,
                         [](const DataPoint& point, double lo) { return point.wavelength < lo; });
    const auto end =
        std::upper_bound(sortedPoints.begin(), sortedPoints.end(), hiWavelength,
                         [](double hi, const DataPoint& point) { return hi < point.wavelength; });
    // A window with lo above hi, or one that falls between samples, leaves start >= end.
    if (start >= end) {
        return {};
    }
    return sortedPoints.subspan(std::size_t(start - sortedPoints.begin()), std::size_t(end - start));
}

Interval paddedIntensityInterval(double low, double high) {
    // For a spread range the pad is 5% of its width: 0..20 becomes -1..21. A flat nonzero value
    // pads by 5% of its magnitude: 10..10 becomes 9.5..10.5. A flat zero pads by 0.5: 0..0 becomes
    // -0.5..0.5.
    double pad = 0.5;
    if (low != high) {
        pad = (high - low) * 0.05;
    } else if (low != 0.0) {
        pad = std::abs(low) * 0.05;
    }
    return Interval{low - pad, high + pad};
}

// Gives the inclusive bucket indices that overlap the window. Take 10 buckets over 400..500 and a
// window of 425..455: the first index is floor(2.5) = 2 and the last is ceil(5.5) - 1 = 5.
std::pair<int, int> bucketWindow(int bucketTotal, double loWavelength, double hiWavelength,
                                 double minWavelength, double maxWavelength) {
    const int lastIndex = std::max(bucketTotal - 1, 0);
    const double span = maxWavelength - minWavelength;
    // A flat series or no buckets gives the whole bucket range.
    if (!(span > 0.0) || bucketTotal <= 0) {
        return {0, lastIndex};
    }
    // NaN fractions (a NaN window end) count as 0 so that no float-to-integer conversion overflows.
    const auto unitFraction = [](double fraction) { return fraction >= 0.0 ? std::min(fraction, 1.0) : 0.0; };
    const double loFraction = unitFraction((loWavelength - minWavelength) / span);
    const double hiFraction = unitFraction((hiWavelength - minWavelength) / span);
    const int first = std::clamp(int(std::floor(loFraction * bucketTotal)), 0, lastIndex);
    // A window ending at or below the minimum gives ceil(0) - 1 = -1, which the clamp raises to 0.
    const int last = std::clamp(int(std::ceil(hiFraction * bucketTotal)) - 1, 0, lastIndex);
    // Window ends given the wrong way round still give first <= last.
    return {std::min(first, last), std::max(first, last)};
}

std::optional<Interval> intensityRange(double loWavelength, double hiWavelength, bool isFullRange,
                                       const std::optional<SeriesRange>& range,
                                       const std::vector<BucketRange>* buckets) {
    if (!range) {
        return std::nullopt;
    }
    // The full view uses the series extremes directly, without consulting any bucket.
    if (isFullRange) {
        return paddedIntensityInterval(range->minIntensity, range->maxIntensity);
    }
    if (buckets == nullptr || buckets->empty()) {
        return std::nullopt;
    }
    // The size is capped at INT_MAX so the narrowing to int cannot wrap.
    const auto [first, last] =
        bucketWindow(int(std::min<std::size_t>(buckets->size(), INT_MAX)), loWavelength, hiWavelength,
                     range->minWavelength, range->maxWavelength);
    bool hasData = false;
    double low = BucketRange::emptyMin;
    double high = BucketRange::emptyMax;
    // Only buckets with data are merged. Empty buckets inside the window do not widen the
    // interval.
    for (int i = first; i <= last; ++i) {
        const BucketRange& bucket = (*buckets)[std::size_t(i)];
        if (bucket.hasData) {
            hasData = true;
            low = std::min(low, bucket.minIntensity);
            high = std::max(high, bucket.maxIntensity);
        }
    }
    // Every bucket in the window was empty, so there is no intensity range to show.
    if (!hasData) {
        return std::nullopt;
    }
    return paddedIntensityInterval(low, high);
}

} // namespace halvane
