/*
 * Builds a spectrum's reduced form while its samples arrive in chunks, so that the full reduction
 * of finishSpectrum can be skipped. The constructor decides whether the spectrum qualifies and
 * sizes the buckets and display slots. add folds each chunk, in wavelength order, into the
 * buckets, slots and intensity extremes. finish keeps that work only when the final vector matches
 * what was streamed, and otherwise hands everything to finishSpectrum.
 */
#include "AscendingSpectrumScan.h"

#include "SpectrumReduction.h"

#include <cmath>

namespace halvane {

AscendingSpectrumScan::AscendingSpectrumScan(std::size_t sampleCount, double firstWavelength,
                                             double lastWavelength, int bucketCount, int displayBudget)
    : m_sampleCount(sampleCount)
    , m_bucketCount(bucketCount)
    , m_displayBudget(displayBudget)
    , m_firstWavelength(firstWavelength)
    , m_lastWavelength(lastWavelength)
    , m_span(lastWavelength - firstWavelength)
    , m_previousWavelength(firstWavelength) {
    // The conditions under which finishSpectrum reduces the points and fills bucketCount buckets.
    m_isApplicable = sampleCount > std::size_t(std::max(displayBudget, 0)) && displayBudget > 2 &&
                     bucketCount >= 1 && std::isfinite(firstWavelength) && std::isfinite(lastWavelength) &&
                     m_span > 0.0;
    if (m_isApplicable) {
        m_isOnTrack = true;
        m_bucketTotal = bucketCount;
        m_buckets.assign(std::size_t(bucketCount), BucketRange{});
        // Each slot takes half of the display budget's points; a budget of 1000 gives 500 slots.
        m_slots = DisplaySlots(displayBudget / 2);
    }
}

bool AscendingSpectrumScan::add(std::span<const DataPoint> points) {
    // Once a chunk has failed, later chunks are ignored and finish takes the finishSpectrum path.
    if (!m_isOnTrack) {
        return false;
    }
    // Locals rather than members in the loop: stores into the buckets could otherwise alias them
    // and force a reload of every member for every sample.
    const double firstWavelength = m_firstWavelength;
    const double lastWavelength = m_lastWavelength;
    const double span = m_span;
    const qsizetype bucketTotal = m_bucketTotal;
    const qsizetype slotTotal = m_slots.slotCount();
    BucketRange* const buckets = m_buckets.data();
    double previousWavelength = m_previousWavelength;
    double minIntensity = m_minIntensity;
    double maxIntensity = m_maxIntensity;
    // index continues from the samples already added, so the slots record each point's position in
    // the whole spectrum, not in the chunk.
    std::size_t index = m_addedCount;
    bool isOnTrack = true;
    for (const DataPoint& point : points) {
        // A NaN or an infinity fails one of these comparisons.
        if (!(point.wavelength >= previousWavelength) || !(point.wavelength <= lastWavelength) ||
            !std::isfinite(point.intensity)) {
            isOnTrack = false;
            break;
        }
        previousWavelength = point.wavelength;
        minIntensity = std::min(minIntensity, point.intensity);
        maxIntensity = std::max(maxIntensity, point.intensity);
        // The same fraction indexes bucket and slot, exactly as computeBuckets and reduceForDisplay do.
        const double fraction = (point.wavelength - firstWavelength) / span;
        // For a range of 4000 to 5000 with 100 buckets, a point at 4505 gives fraction 0.505, so
        // 50.5 goes to the clamp.
        BucketRange& bucket = buckets[clampedSlotIndex(fraction * double(bucketTotal), bucketTotal)];
        bucket.minIntensity = std::min(bucket.minIntensity, point.intensity);
        bucket.maxIntensity = std::max(bucket.maxIntensity, point.intensity);
        bucket.hasData = true;
        m_slots.add(clampedSlotIndex(fraction * double(slotTotal), slotTotal), index, point.intensity);
        ++index;
    }
    // The locals are stored back even after a break, so the counts and extremes include every
    // point accepted before the failure.
    m_isOnTrack = isOnTrack;
    m_previousWavelength = previousWavelength;
    m_minIntensity = minIntensity;
    m_maxIntensity = maxIntensity;
    m_addedCount = index;
    return isOnTrack;
}

Result<ParsedData, FITSError> AscendingSpectrumScan::finish(std::vector<DataPoint> points,
                                                            std::optional<ParsedMetadata> metadata,
                                                            std::optional<QString> headerText) {
    // The size checks come before front() and back(), and applicability requires more samples than
    // a budget above 2, so the vector is never empty when they are read.
    const bool isComplete =
        m_isApplicable && m_isOnTrack && m_addedCount == m_sampleCount && points.size() == m_sampleCount &&
        points.front().wavelength == m_firstWavelength && points.back().wavelength == m_lastWavelength;
    if (!isComplete) {
        return finishSpectrum(std::move(points), std::move(metadata), std::move(headerText), m_bucketCount,
                              m_displayBudget);
    }
    const SeriesRange range{m_firstWavelength, m_lastWavelength, m_minIntensity, m_maxIntensity};
    // A range the plot cannot draw ends in an invalidData error rather than in a fallback.
    if (!isPlottableRange(range)) {
        return FITSError{FITSError::Kind::invalidData,
                         QStringLiteral("Spectrum values exceed the supported plotting range.")};
    }
    ParsedData parsed;
    parsed.range = range;
    parsed.buckets = std::move(m_buckets);
    // The slots' choices are read from points before points is moved into the result.
    parsed.displayPoints = m_slots.reducedPoints(points);
    parsed.points = std::move(points);
    parsed.metadata = std::move(metadata);
    parsed.headerText = std::move(headerText);
    return parsed;
}

} // namespace halvane
