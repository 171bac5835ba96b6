#include "SpectrumReduction.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A slot or bucket index, floor(scaled) clamped to 0 .. count - 1, for scaled = fraction x count.
// Truncation equals floor for the non-negative values that are kept, and every negative value
// clamps to 0 either way, so no floor is needed in the per-sample loops. NaN (from a degenerate
// window) lands in the first slot instead of reaching an undefined float-to-integer conversion.
qsizetype clampedIndex(double scaled, qsizetype count) {
    if (!(scaled >= 0.0)) {
        return 0;
    }
    if (scaled >= double(count)) {
        return count - 1;
    }
    return std::min(qsizetype(scaled), count - 1);
}

// The min/max decimation state: per slot the first lowest and the first highest point met.
class DisplaySlots {
public:
    DisplaySlots(std::span<const DataPoint> points, qsizetype slotCount)
        : m_points(points)
        , m_slots(static_cast<std::size_t>(slotCount)) {}

    qsizetype slotCount() const { return qsizetype(m_slots.size()); }

    void add(qsizetype slotIndex, std::size_t pointIndex) {
        Slot& slot = m_slots[std::size_t(slotIndex)];
        const double intensity = m_points[pointIndex].intensity;
        if (slot.lowest == emptyRole) {
            slot = Slot{pointIndex, pointIndex, intensity, intensity};
            return;
        }
        // Strict comparisons: on ties the earlier point keeps its role.
        if (slot.lowestIntensity > intensity) {
            slot.lowest = pointIndex;
            slot.lowestIntensity = intensity;
        }
        if (intensity > slot.highestIntensity) {
            slot.highest = pointIndex;
            slot.highestIntensity = intensity;
        }
    }

    /// Slot by slot, the lowest and highest point in wavelength order, a point filling both roles once.
    std::vector<DataPoint> reducedPoints() const {
        std::vector<DataPoint> reduced;
        reduced.reserve(2 * m_slots.size());
        for (const Slot& slot : m_slots) {
            if (slot.lowest == emptyRole) {
                continue;
            }
            const DataPoint& lowest = m_points[slot.lowest];
            const DataPoint& highest = m_points[slot.highest];
            const bool isLowestFirst = highest.wavelength >= lowest.wavelength;
            const DataPoint& first = isLowestFirst ? lowest : highest;
            const DataPoint& second = isLowestFirst ? highest : lowest;
            reduced.push_back(first);
            if (second.id != first.id) {
                reduced.push_back(second);
            }
        }
        return reduced;
    }

private:
    static constexpr std::size_t emptyRole = std::numeric_limits<std::size_t>::max();
    struct Slot {
        std::size_t lowest = emptyRole;
        std::size_t highest = emptyRole;
        double lowestIntensity = 0.0;
        double highestIntensity = 0.0;
    };
    std::span<const DataPoint> m_points;
    std::vector<Slot> m_slots;
};

enum class AscendingScan { done, notAscending, nonFinite };

// The load path's work for input already in ascending order (the usual case: a FITS axis with a
// positive increment, a text file in order) in a single read of the points: validation, intensity
// extremes, buckets and display slots. The wavelength extremes of ascending input are its ends, so
// buckets and slots can be filled before the scan has finished; both index a point by the same
// fraction (w - minW) / (maxW - minW), exactly as computeBuckets and reduceForDisplay do. Stops at
// the first non-finite value or descending step; `parsed` is complete only for done.
// Requires at least one point, bucketCount >= 1 and budget > 2.
AscendingScan scanAscending(std::span<const DataPoint> points, int bucketCount, int budget,
                            ParsedData& parsed) {
    const double minWavelength = points.front().wavelength;
    const double span = points.back().wavelength - minWavelength;
    const qsizetype bucketTotal = bucketCount;
    std::vector<BucketRange> buckets(std::size_t(bucketTotal), BucketRange{});
    DisplaySlots slots(points, budget / 2);
    const qsizetype slotTotal = slots.slotCount();
    double minIntensity = points.front().intensity;
    double maxIntensity = minIntensity;
    double previousWavelength = minWavelength;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DataPoint& point = points[i];
        if (!std::isfinite(point.wavelength) || !std::isfinite(point.intensity)) {
            return AscendingScan::nonFinite;
        }
        if (point.wavelength < previousWavelength) {
            return AscendingScan::notAscending;
        }
        previousWavelength = point.wavelength;
        minIntensity = std::min(minIntensity, point.intensity);
        maxIntensity = std::max(maxIntensity, point.intensity);
        const double fraction = (point.wavelength - minWavelength) / span;
        BucketRange& bucket = buckets[std::size_t(clampedIndex(fraction * double(bucketTotal), bucketTotal))];
        bucket.minIntensity = std::min(bucket.minIntensity, point.intensity);
        bucket.maxIntensity = std::max(bucket.maxIntensity, point.intensity);
        bucket.hasData = true;
        slots.add(clampedIndex(fraction * double(slotTotal), slotTotal), i);
    }
    parsed.range = SeriesRange{minWavelength, points.back().wavelength, minIntensity, maxIntensity};
    parsed.buckets = std::move(buckets);
    parsed.displayPoints = slots.reducedPoints();
    return AscendingScan::done;
}

// The plottability rule: the plot's axis arithmetic must stay finite for the extremes.
bool isPlottable(const SeriesRange& range) {
    const Interval padded = paddedIntensityInterval(range.minIntensity, range.maxIntensity);
    return std::isfinite(range.maxWavelength - range.minWavelength) &&
           std::isfinite(range.maxIntensity - range.minIntensity) && std::isfinite(padded.lo) &&
           std::isfinite(padded.hi);
}

FITSError invalidData(QString message) {
    return FITSError{FITSError::Kind::invalidData, std::move(message)};
}

} // namespace

Result<ParsedData, FITSError> finishSpectrum(std::vector<DataPoint> points,
                                             std::optional<ParsedMetadata> metadata,
                                             std::optional<QString> headerText, int bucketCount,
                                             int displayBudget) {
    if (points.empty()) {
        return invalidData(u"No valid spectrum data points were found."_s);
    }
    const auto nonFiniteError = [] {
        return invalidData(
            u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s);
    };
    const auto tooLargeError = [] {
        return invalidData(u"Spectrum values exceed the supported plotting range."_s);
    };
    const bool isReduced = points.size() > std::size_t(std::max(displayBudget, 0));
    // Whether buckets and reduction can come from scanAscending: they need a positive span, which
    // for ascending input is last minus first.
    const auto canScanAscending = [&](double span) {
        return isReduced && displayBudget > 2 && bucketCount >= 1 && span > 0.0;
    };
    const auto finished = [&](ParsedData parsed) {
        parsed.points = std::move(points);
        parsed.metadata = std::move(metadata);
        parsed.headerText = std::move(headerText);
        return parsed;
    };

    // Sorted input, the usual case, is loaded in one read of the points and pays no sort.
    if (canScanAscending(points.back().wavelength - points.front().wavelength)) {
        ParsedData parsed;
        switch (scanAscending(points, bucketCount, displayBudget, parsed)) {
        case AscendingScan::nonFinite:
            return nonFiniteError();
        case AscendingScan::done:
            if (!isPlottable(*parsed.range)) {
                return tooLargeError();
            }
            return finished(std::move(parsed));
        case AscendingScan::notAscending:
            break;
        }
    }

    // Every other input: validate and find the extremes in the given order, then sort only if needed.
    double minWavelength = points.front().wavelength;
    double maxWavelength = minWavelength;
    double minIntensity = points.front().intensity;
    double maxIntensity = minIntensity;
    bool isAscending = true;
    double previousWavelength = minWavelength;
    for (const DataPoint& point : points) {
        if (!std::isfinite(point.wavelength) || !std::isfinite(point.intensity)) {
            return nonFiniteError();
        }
        isAscending = isAscending && !(point.wavelength < previousWavelength);
        minWavelength = std::min(minWavelength, point.wavelength);
        maxWavelength = std::max(maxWavelength, point.wavelength);
        minIntensity = std::min(minIntensity, point.intensity);
        maxIntensity = std::max(maxIntensity, point.intensity);
        previousWavelength = point.wavelength;
    }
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
    const SeriesRange range{minWavelength, maxWavelength, minIntensity, maxIntensity};
    if (!isPlottable(range)) {
        return tooLargeError();
    }

    ParsedData parsed;
    if (canScanAscending(maxWavelength - minWavelength)) {
        scanAscending(points, bucketCount, displayBudget, parsed); // sorted and finite now: always done
    } else {
        parsed.range = range;
        parsed.buckets = computeBuckets(points, parsed.range, bucketCount);
        parsed.displayPoints =
            isReduced ? reduceForDisplay(points, displayBudget, minWavelength, maxWavelength) : points;
    }
    return finished(std::move(parsed));
}

std::optional<std::vector<BucketRange>> computeBuckets(std::span<const DataPoint> sortedPoints,
                                                       const std::optional<SeriesRange>& range,
                                                       int bucketCount) {
    if (!range || sortedPoints.empty()) {
        return std::nullopt;
    }
    const double span = range->maxWavelength - range->minWavelength;
    if (!(span > 0.0)) {
        return std::vector<BucketRange>{BucketRange{range->minIntensity, range->maxIntensity, true}};
    }
    const qsizetype count = std::max(bucketCount, 0);
    std::vector<BucketRange> buckets(std::size_t(count), BucketRange{});
    if (count == 0) {
        return buckets;
    }
    const double minWavelength = range->minWavelength;
    for (const DataPoint& point : sortedPoints) {
        const double scaled = (point.wavelength - minWavelength) / span * double(count);
        BucketRange& bucket = buckets[std::size_t(clampedIndex(scaled, count))];
        bucket.minIntensity = std::min(bucket.minIntensity, point.intensity);
        bucket.maxIntensity = std::max(bucket.maxIntensity, point.intensity);
        bucket.hasData = true;
    }
    return buckets;
}

std::vector<DataPoint> reduceForDisplay(std::span<const DataPoint> sortedPoints, int budget,
                                        double loWavelength, double hiWavelength) {
    const double span = hiWavelength - loWavelength;
    if (budget <= 2 || sortedPoints.size() <= std::size_t(budget) || span <= 0.0) {
        return std::vector<DataPoint>(sortedPoints.begin(), sortedPoints.end());
    }
    DisplaySlots slots(sortedPoints, budget / 2);
    for (std::size_t i = 0; i < sortedPoints.size(); ++i) {
        const double scaled = (sortedPoints[i].wavelength - loWavelength) / span * double(slots.slotCount());
        slots.add(clampedIndex(scaled, slots.slotCount()), i);
    }
    return slots.reducedPoints();
}

std::span<const DataPoint> pointsInRange(std::span<const DataPoint> sortedPoints, double loWavelength,
                                         double hiWavelength) {
    // No wavelength satisfies lo <= w <= hi when either end is NaN.
    if (std::isnan(loWavelength) || std::isnan(hiWavelength)) {
        return {};
    }
    const auto start =
        std::lower_bound(sortedPoints.begin(), sortedPoints.end(), loWavelength,
                         [](const DataPoint& point, double lo) { return point.wavelength < lo; });
    const auto end =
        std::upper_bound(sortedPoints.begin(), sortedPoints.end(), hiWavelength,
                         [](double hi, const DataPoint& point) { return hi < point.wavelength; });
    if (start >= end) {
        return {};
    }
    return sortedPoints.subspan(std::size_t(start - sortedPoints.begin()), std::size_t(end - start));
}

Interval paddedIntensityInterval(double low, double high) {
    double pad = 0.5;
    if (low != high) {
        pad = (high - low) * 0.05;
    } else if (low != 0.0) {
        pad = std::abs(low) * 0.05;
    }
    return Interval{low - pad, high + pad};
}

std::pair<int, int> bucketWindow(int bucketTotal, double loWavelength, double hiWavelength,
                                 double minWavelength, double maxWavelength) {
    const int lastIndex = std::max(bucketTotal - 1, 0);
    const double span = maxWavelength - minWavelength;
    if (!(span > 0.0) || bucketTotal <= 0) {
        return {0, lastIndex};
    }
    // NaN fractions (a NaN window end) count as 0 so that no float-to-integer conversion overflows.
    const auto unitFraction = [](double fraction) { return fraction >= 0.0 ? std::min(fraction, 1.0) : 0.0; };
    const double loFraction = unitFraction((loWavelength - minWavelength) / span);
    const double hiFraction = unitFraction((hiWavelength - minWavelength) / span);
    const int first = std::clamp(int(std::floor(loFraction * bucketTotal)), 0, lastIndex);
    const int last = std::clamp(int(std::ceil(hiFraction * bucketTotal)) - 1, 0, lastIndex);
    return {std::min(first, last), std::max(first, last)};
}

std::optional<Interval> intensityRange(double loWavelength, double hiWavelength, bool isFullRange,
                                       const std::optional<SeriesRange>& range,
                                       const std::vector<BucketRange>* buckets) {
    if (!range) {
        return std::nullopt;
    }
    if (isFullRange) {
        return paddedIntensityInterval(range->minIntensity, range->maxIntensity);
    }
    if (buckets == nullptr || buckets->empty()) {
        return std::nullopt;
    }
    const auto [first, last] =
        bucketWindow(int(std::min<std::size_t>(buckets->size(), INT_MAX)), loWavelength, hiWavelength,
                     range->minWavelength, range->maxWavelength);
    bool hasData = false;
    double low = BucketRange::emptyMin;
    double high = BucketRange::emptyMax;
    for (int i = first; i <= last; ++i) {
        const BucketRange& bucket = (*buckets)[std::size_t(i)];
        if (bucket.hasData) {
            hasData = true;
            low = std::min(low, bucket.minIntensity);
            high = std::max(high, bucket.maxIntensity);
        }
    }
    if (!hasData) {
        return std::nullopt;
    }
    return paddedIntensityInterval(low, high);
}
