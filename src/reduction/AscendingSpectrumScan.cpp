#include "AscendingSpectrumScan.h"

#include "AscendingFiniteCheck.h"
#include "FirstExtremes.h"
#include "SlotStarts.h"
#include "SpectrumReduction.h"
#include "support/Uuid.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
        m_slots = DisplaySlots(displayBudget / 2);
        m_bucketStarts = slotStartWavelengths(firstWavelength, lastWavelength, bucketCount);
        m_slotStarts = slotStartWavelengths(firstWavelength, lastWavelength, m_slots.slotCount());
    }
}

bool AscendingSpectrumScan::add(std::span<const DataPoint> points) {
    // A long list (finishSpectrum hands over all of it) in cache-sized pieces, so that the runs
    // read each piece while the check has just brought it into the cache.
    constexpr std::size_t pieceSamples = 4096;
    for (std::size_t start = 0; start < points.size(); start += pieceSamples) {
        if (!addBlock(points.subspan(start, std::min(pieceSamples, points.size() - start)),
                      isAscendingAndFinite)) {
            return false;
        }
    }
    return m_isOnTrack;
}

bool AscendingSpectrumScan::addAscendingFinite(std::span<const DataPoint> points) {
    return addBlock(points, [](std::span<const DataPoint>) { return true; });
}

template <typename BlockCheck>
bool AscendingSpectrumScan::addBlock(std::span<const DataPoint> points, BlockCheck isOnTrack) {
    if (!m_isOnTrack || points.empty()) {
        return m_isOnTrack;
    }
    // The samples must ascend from the previous block's last one up to the announced last
    // wavelength, all finite: checked at the ends and then over the whole block in one pass,
    // unless the caller knows the block is. A NaN or an infinity fails one of the comparisons. A
    // block that fails sends finish() to finishSpectrum, which reports what is wrong.
    if (!(points.front().wavelength >= m_previousWavelength) ||
        !(points.back().wavelength <= m_lastWavelength) || !isOnTrack(points)) {
        m_isOnTrack = false;
        return false;
    }
    addRuns(points);
    return true;
}

void AscendingSpectrumScan::addRuns(std::span<const DataPoint> points) {
    // Run by run: the samples of a run all lie in one bucket and one slot. Since they ascend, the
    // run ends at the first sample at or past the next bucket or slot start, found by a binary
    // search; its first extremes come from firstExtremesOf without tracking every sample's index.
    const double* const bucketStarts = m_bucketStarts.data();
    const double* const slotStarts = m_slotStarts.data();
    const qsizetype lastBucket = m_bucketTotal - 1;
    const qsizetype lastSlot = m_slots.slotCount() - 1;
    qsizetype bucket = m_bucket;
    qsizetype slot = m_slot;
    const DataPoint* const samples = points.data();
    const std::size_t count = points.size();
    std::size_t i = 0;
    while (i < count) {
        const double runFirstWavelength = samples[i].wavelength;
        while (bucket < lastBucket && runFirstWavelength >= bucketStarts[bucket + 1]) {
            ++bucket;
        }
        while (slot < lastSlot && runFirstWavelength >= slotStarts[slot + 1]) {
            ++slot;
        }
        const double runEnd = std::min(bucketStarts[bucket + 1], slotStarts[slot + 1]);
        const std::size_t j = std::size_t(
            std::partition_point(samples + i + 1, samples + count,
                                 [runEnd](const DataPoint& point) { return point.wavelength < runEnd; }) -
            samples);
        const FirstExtremes extremes = firstExtremesOf(points.subspan(i, j - i));
        const std::size_t lowest = i + extremes.lowest;
        const std::size_t highest = i + extremes.highest;
        const double lowestIntensity = samples[lowest].intensity;
        const double highestIntensity = samples[highest].intensity;
        BucketRange& range = m_buckets[std::size_t(bucket)];
        range.minIntensity = std::min(range.minIntensity, lowestIntensity);
        range.maxIntensity = std::max(range.maxIntensity, highestIntensity);
        range.hasData = true;
        m_slots.addRun(slot, m_addedCount + lowest, lowestIntensity, m_addedCount + highest,
                       highestIntensity);
        i = j;
    }
    m_previousWavelength = points.back().wavelength;
    m_bucket = bucket;
    m_slot = slot;
    m_addedCount += count;
}

Result<ParsedData, FITSError> AscendingSpectrumScan::finish(PointList points,
                                                            std::optional<ParsedMetadata> metadata,
                                                            std::optional<QString> headerText) {
    const bool isComplete =
        m_isApplicable && m_isOnTrack && m_addedCount == m_sampleCount && points.size() == m_sampleCount &&
        points.front().wavelength == m_firstWavelength && points.back().wavelength == m_lastWavelength;
    if (!isComplete) {
        return finishSpectrum(std::move(points), std::move(metadata), std::move(headerText), m_bucketCount,
                              m_displayBudget);
    }
    // The buckets hold consecutive runs of samples in order, so folding them in order gives the
    // extremes of all samples exactly as a fold over the samples does.
    double minIntensity = BucketRange::emptyMin;
    double maxIntensity = BucketRange::emptyMax;
    for (const BucketRange& bucket : m_buckets) {
        if (bucket.hasData) {
            minIntensity = std::min(minIntensity, bucket.minIntensity);
            maxIntensity = std::max(maxIntensity, bucket.maxIntensity);
        }
    }
    const SeriesRange range{m_firstWavelength, m_lastWavelength, minIntensity, maxIntensity};
    if (!isPlottableRange(range)) {
        return FITSError{FITSError::Kind::invalidData,
                         QStringLiteral("Spectrum values exceed the supported plotting range.")};
    }
    ParsedData parsed;
    parsed.range = range;
    parsed.buckets = std::move(m_buckets);
    parsed.displayPoints = pointsAtIndices(points, m_slots.reducedIndices(points));
    parsed.points = std::move(points);
    parsed.metadata = std::move(metadata);
    parsed.headerText = std::move(headerText);
    parsed.pointIdBase = makeRandomUuid();
    return parsed;
}

} // namespace halvane
