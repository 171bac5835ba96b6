#include "SpectrumReduction.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A slot or bucket index from a fraction of a span: floor(fraction x count) clamped to
// 0 .. count - 1. NaN (from a degenerate window) lands in the first slot instead of reaching an
// undefined float-to-integer conversion.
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

// computeBuckets and reduceForDisplay of the load path in a single read of the points: both index a
// point by the same fraction (w - minW) / (maxW - minW) of the series' span, so one division
// serves both and the results are exactly those of the two separate functions.
// Requires span > 0, bucketCount >= 1 and budget > 2.
void bucketAndReduce(std::span<const DataPoint> points, const SeriesRange& range, int bucketCount, int budget,
                     ParsedData& parsed) {
    const double minWavelength = range.minWavelength;
    const double span = range.maxWavelength - minWavelength;
    const qsizetype bucketTotal = bucketCount;
    std::vector<BucketRange> buckets(std::size_t(bucketTotal), BucketRange{});
    DisplaySlots slots(points, budget / 2);
    const qsizetype slotTotal = slots.slotCount();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DataPoint& point = points[i];
        const double fraction = (point.wavelength - minWavelength) / span;
        BucketRange& bucket =
            buckets[std::size_t(clampedIndex(std::floor(fraction * double(bucketTotal)), bucketTotal))];
        bucket.minIntensity = std::min(bucket.minIntensity, point.intensity);
        bucket.maxIntensity = std::max(bucket.maxIntensity, point.intensity);
        bucket.hasData = true;
        slots.add(clampedIndex(std::floor(fraction * double(slotTotal)), slotTotal), i);
    }
    parsed.buckets = std::move(buckets);
    parsed.displayPoints = slots.reducedPoints();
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

    // One pass finds a bad sample, the extremes and whether the order is already known, so that
    // sorted input (the usual case) pays no sort.
    double minWavelength = points.front().wavelength;
    double maxWavelength = minWavelength;
    double minIntensity = points.front().intensity;
    double maxIntensity = minIntensity;
    bool isAscending = true;
    bool isStrictlyDescending = true;
    double previousWavelength = minWavelength;
    for (const DataPoint& point : points) {
        if (!std::isfinite(point.wavelength) || !std::isfinite(point.intensity)) {
            return invalidData(
                u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s);
        }
        isAscending = isAscending && !(point.wavelength < previousWavelength);
        minWavelength = std::min(minWavelength, point.wavelength);
        maxWavelength = std::max(maxWavelength, point.wavelength);
        minIntensity = std::min(minIntensity, point.intensity);
        maxIntensity = std::max(maxIntensity, point.intensity);
        previousWavelength = point.wavelength;
    }
    if (!isAscending) {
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

    const Interval padded = paddedIntensityInterval(minIntensity, maxIntensity);
    if (!std::isfinite(maxWavelength - minWavelength) || !std::isfinite(maxIntensity - minIntensity) ||
        !std::isfinite(padded.lo) || !std::isfinite(padded.hi)) {
        return invalidData(u"Spectrum values exceed the supported plotting range."_s);
    }

    ParsedData parsed;
    parsed.range = SeriesRange{minWavelength, maxWavelength, minIntensity, maxIntensity};
    const bool isReduced = points.size() > std::size_t(std::max(displayBudget, 0));
    if (isReduced && displayBudget > 2 && maxWavelength - minWavelength > 0.0 && bucketCount >= 1) {
        bucketAndReduce(points, *parsed.range, bucketCount, displayBudget, parsed);
    } else {
        parsed.buckets = computeBuckets(points, parsed.range, bucketCount);
        parsed.displayPoints =
            isReduced ? reduceForDisplay(points, displayBudget, minWavelength, maxWavelength) : points;
    }
    parsed.points = std::move(points);
    parsed.metadata = std::move(metadata);
    parsed.headerText = std::move(headerText);
    return parsed;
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
        const double scaled = std::floor((point.wavelength - minWavelength) / span * double(count));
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
        const double scaled =
            std::floor((sortedPoints[i].wavelength - loWavelength) / span * double(slots.slotCount()));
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
