#include "WindowReduction.h"

#include "DisplaySlots.h"
#include "FirstExtremes.h"
#include "ShortRunExtremes.h"
#include "SpectrumReduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <type_traits>

namespace halvane {

namespace {

constexpr std::size_t blockSize = 16;

// Slots of at most this many samples are read whole rather than through the index.
constexpr std::size_t directScanLength = maximumShortRunLength;

// The end of the run of samples in `slot` that starts at runStart: the first index past runStart
// whose slot differs, or `end`. Starts at the guess, gallops towards the boundary, then bisects
// between the last sample known inside and the first known outside. The guess is only an estimate
// (gaps make it land anywhere), so every probe is kept inside runStart + 1 .. end - 1: the steps are
// compared with the distance that is left instead of being subtracted past the run's ends.
template <typename SlotOf>
std::size_t endOfSlotRun(const SlotOf& slotOf, qsizetype slot, std::size_t runStart, std::size_t guess,
                         std::size_t end) {
    std::size_t inside = runStart;
    std::size_t outside = end;
    const std::size_t probe = std::clamp(guess, runStart + 1, end);
    if (probe < end && slotOf(probe) == slot) {
        inside = probe;
        for (std::size_t step = 1; step < end - inside; step *= 2) {
            if (slotOf(inside + step) != slot) {
                outside = inside + step;
                break;
            }
            inside += step;
        }
    } else {
        outside = probe;
        for (std::size_t step = 1; step < outside - runStart; step *= 2) {
            if (slotOf(outside - step) == slot) {
                inside = outside - step;
                break;
            }
            outside -= step;
        }
    }
    while (outside - inside > 1) {
        const std::size_t middle = inside + (outside - inside) / 2;
        if (slotOf(middle) == slot) {
            inside = middle;
        } else {
            outside = middle;
        }
    }
    return outside;
}

} // namespace

IntensityExtremaIndex::IntensityExtremaIndex(std::span<const DataPoint> points) {
    if (points.empty() || points.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return;
    }
    m_isUsable = true;
    m_pointCount = points.size();
    // Level 1 summarises blocks of samples; each further level blocks of the level below, until a
    // level is short enough to scan.
    std::vector<Entry> level;
    level.reserve(points.size() / blockSize + 1);
    for (std::size_t start = 0; start < points.size(); start += blockSize) {
        const std::size_t stop = std::min(points.size(), start + blockSize);
        Entry entry = sampleEntry(points, start);
        bool hasNaN = std::isnan(entry.lowestIntensity);
        for (std::size_t i = start + 1; i < stop; ++i) {
            keepFirstExtremes(entry, sampleEntry(points, i));
            hasNaN = hasNaN || std::isnan(points[i].intensity);
        }
        m_hasNaNIntensity = m_hasNaNIntensity || hasNaN;
        level.push_back(entry);
    }
    m_levels.push_back({}); // level 0 is the point list itself
    m_levels.push_back(std::move(level));
    while (m_levels.back().size() > 2 * blockSize) {
        const std::vector<Entry>& below = m_levels.back();
        std::vector<Entry> above;
        above.reserve(below.size() / blockSize + 1);
        for (std::size_t start = 0; start < below.size(); start += blockSize) {
            const std::size_t stop = std::min(below.size(), start + blockSize);
            Entry entry = below[start];
            for (std::size_t i = start + 1; i < stop; ++i) {
                keepFirstExtremes(entry, below[i]);
            }
            above.push_back(entry);
        }
        m_levels.push_back(std::move(above));
    }
}

void IntensityExtremaIndex::scanPoints(std::span<const DataPoint> points, std::size_t begin, std::size_t end,
                                       Entry& best) const {
    if (end - begin > 1 && end - begin <= maximumShortRunLength && isOrderedList(points)) {
        const FirstExtremes found = firstExtremesOfShortRun(points.subspan(begin, end - begin));
        Entry run = sampleEntry(points, begin + found.lowest);
        run.highestIntensity = points[begin + found.highest].intensity;
        run.highest = static_cast<std::uint32_t>(begin + found.highest);
        keepFirstExtremes(best, run);
        return;
    }
    Entry kept = best; // in registers for the loop
    for (std::size_t i = begin; i < end; ++i) {
        keepFirstExtremes(kept, sampleEntry(points, i));
    }
    best = kept;
}

void IntensityExtremaIndex::scanEntries(const std::vector<Entry>& entries, std::size_t begin, std::size_t end,
                                        Entry& best) const {
    if (begin >= end) {
        return;
    }
    // Only lists without a NaN intensity are queried, so the extreme values can come first, in
    // independent chains, and then the first entry holding each, which is the one whose block
    // holds its first sample.
    double lowestIntensity = entries[begin].lowestIntensity;
    double highestIntensity = entries[begin].highestIntensity;
    for (std::size_t i = begin + 1; i < end; ++i) {
        lowestIntensity = std::min(lowestIntensity, entries[i].lowestIntensity);
        highestIntensity = std::max(highestIntensity, entries[i].highestIntensity);
    }
    std::size_t lowestAt = end - 1;
    std::size_t highestAt = end - 1;
    for (std::size_t i = end - 1; i-- > begin;) {
        lowestAt = entries[i].lowestIntensity == lowestIntensity ? i : lowestAt;
        highestAt = entries[i].highestIntensity == highestIntensity ? i : highestAt;
    }
    Entry run = entries[lowestAt];
    run.highestIntensity = entries[highestAt].highestIntensity;
    run.highest = entries[highestAt].highest;
    keepFirstExtremes(best, run);
}

// Left to right, so that on equal intensities the earliest sample stays (keepFirstExtremes).
void IntensityExtremaIndex::query(std::span<const DataPoint> points, std::size_t level, std::size_t begin,
                                  std::size_t end, Entry& best) const {
    const auto scan = [&](std::size_t from, std::size_t to) {
        if (level == 0) {
            scanPoints(points, from, to, best);
        } else {
            scanEntries(m_levels[level], from, to, best);
        }
    };
    const std::size_t alignedBegin = (begin + blockSize - 1) / blockSize * blockSize;
    const std::size_t alignedEnd = end / blockSize * blockSize;
    if (level + 1 >= m_levels.size() || alignedBegin >= alignedEnd) {
        scan(begin, end);
        return;
    }
    scan(begin, alignedBegin);
    query(points, level + 1, alignedBegin / blockSize, alignedEnd / blockSize, best);
    scan(alignedEnd, end);
}

IntensityExtremaIndex::Extrema IntensityExtremaIndex::extremaIn(std::span<const DataPoint> points,
                                                                std::size_t begin, std::size_t end) const {
    // The first sample seeds the extremes; the rest are merged in list order.
    Entry best = sampleEntry(points, begin);
    // The index holds positions in the list it summarised; on any other list they would point
    // anywhere. A block whose first sample has a NaN intensity keeps that NaN as both extremes,
    // which no later value replaces, so its entry would hide the block's other samples from a
    // range that met a number first: a list with a NaN intensity is read sample by sample.
    if (isOrderedList(points)) {
        query(points, 0, begin + 1, end, best);
    } else {
        scanPoints(points, begin + 1, end, best);
    }
    return {best.lowest, best.highest};
}

namespace {

// The index answers for the list it summarised when no intensity is NaN (see extremaIn); any
// other list is reduced the plain way, to the same points.
bool isAnsweredByIndex(std::span<const DataPoint> points, const IntensityExtremaIndex& index,
                       std::size_t windowSize, int budget, double loWavelength, double hiWavelength) {
    return budget > 2 && windowSize > static_cast<std::size_t>(budget) && hiWavelength - loWavelength > 0.0 &&
           index.isOrderedList(points);
}

// Where the slots of a window begin, as wavelengths computed without dividing, and how far the
// exact start of a slot (the first wavelength whose display-reduction slot expression reaches it)
// can lie from the computed one. Three roundings in that expression and three in the computed start
// each move it by at most half an ulp of the largest magnitude involved; the margin allows for many
// times that, so a wavelength further than the margin from a computed start is on the same side of
// the exact start, and only the rare sample closer than that needs the exact expression.
class ApproximateSlotStarts {
public:
    ApproximateSlotStarts(double loWavelength, double span, qsizetype slotCount)
        : m_loWavelength(loWavelength)
        , m_span(span)
        , m_slotCount(double(slotCount))
        , m_slotWidth(span / double(slotCount))
        , m_margin(64.0 * std::numeric_limits<double>::epsilon() *
                       (std::abs(loWavelength) + std::abs(loWavelength + span) + span) +
                   std::numeric_limits<double>::min() * 64.0) {}

    /// Whether the bounds hold: every magnitude involved is finite and of normal size. Other windows
    /// (overflowing ends) are left to the exact expression throughout.
    bool isUsable() const {
        return std::isfinite(m_margin) && std::isfinite(m_span) && m_span > 0.0 &&
               m_margin < m_span / m_slotCount;
    }

    double startOf(qsizetype slot) const { return m_loWavelength + double(slot) * m_slotWidth; }
    double margin() const { return m_margin; }

private:
    double m_loWavelength;
    double m_span;
    double m_slotCount;
    double m_slotWidth;
    double m_margin;
};

// The first position in [from, end) whose wavelength is at least `wavelength`, or `end`, found by
// bisection; the list is sorted.
std::size_t bisectFirstAtOrAbove(std::span<const DataPoint> points, std::size_t from, std::size_t end,
                                 double wavelength) {
    const auto first = points.begin();
    return static_cast<std::size_t>(
        std::partition_point(first + static_cast<std::ptrdiff_t>(from),
                             first + static_cast<std::ptrdiff_t>(end),
                             [&](const DataPoint& point) { return point.wavelength < wavelength; }) -
        first);
}

// The same, starting at `guess` and stepping a few samples either way, which settles evenly sampled
// data; anything further off is bisected.
inline std::size_t firstAtOrAbove(std::span<const DataPoint> points, std::size_t from, std::size_t end,
                                  double wavelength, std::size_t guess) {
    constexpr std::size_t maximumSteps = 8;
    std::size_t at = std::clamp(guess, from, end);
    if (at < end && points[at].wavelength < wavelength) {
        for (std::size_t step = 0; step < maximumSteps; ++step) {
            ++at;
            if (at == end || !(points[at].wavelength < wavelength)) {
                return at;
            }
        }
        return bisectFirstAtOrAbove(points, at, end, wavelength);
    }
    for (std::size_t step = 0; step < maximumSteps; ++step) {
        if (at == from || points[at - 1].wavelength < wavelength) {
            return at;
        }
        --at;
    }
    return bisectFirstAtOrAbove(points, from, at, wavelength);
}

// reduceWindowForDisplay's choice for a window that isAnsweredByIndex: the positions in `points`
// (Output std::size_t) or the points themselves (Output DataPoint), taken while their samples are
// still cached rather than gathered in a second pass.
template <typename Output>
ReducedList<Output> indexedWindowReduction(std::span<const DataPoint> points,
                                           const IntensityExtremaIndex& index, std::size_t begin,
                                           std::size_t end, int budget, double loWavelength,
                                           double hiWavelength) {
    const double span = hiWavelength - loWavelength;
    // The slot of a sample is the display reduction's own expression; it never decreases along the
    // sorted list, so each slot is one run of samples. A run ends at the first sample at or past
    // the next slot's start. That start is computed without dividing and the samples next to it are
    // compared with it; only a sample within the computed start's margin of error is put through
    // the exact expression, and then the run's end is searched with it (endOfSlotRun). Spectra are
    // close to evenly sampled, so the search for the start begins at a guess from the sampling
    // density. Short runs are read whole; long ones are answered by the index, and the memory
    // around the guesses a few slots ahead is requested early, since a window of millions of
    // samples is far larger than the caches.
    const qsizetype slotCount = budget / 2;
    const auto slotOf = [&](std::size_t i) {
        return clampedSlotIndex((points[i].wavelength - loWavelength) / span * double(slotCount), slotCount);
    };
    const ApproximateSlotStarts starts(loWavelength, span, slotCount);
    const bool isApproximated = starts.isUsable();
    const double margin = starts.margin();
    ReducedList<Output> reduced;
    reduced.reserve(static_cast<std::size_t>(2 * slotCount));
    const auto emitSlot = [&](std::size_t lowestIndex, std::size_t highestIndex) {
        appendSlotExtremes<Output>(reduced, points, lowestIndex, highestIndex);
    };
    const double firstWavelength = points[begin].wavelength;
    const double windowWavelengths = points[end - 1].wavelength - firstWavelength;
    const double samplesPerWavelength =
        windowWavelengths > 0.0 ? static_cast<double>(end - begin) / windowWavelengths : 0.0;
    const auto guessedPosition = [&](double wavelength) {
        const double offset = (wavelength - firstWavelength) * samplesPerWavelength;
        if (!(offset > 0.0)) {
            return begin;
        }
        return offset >= static_cast<double>(end - begin) ? end : begin + static_cast<std::size_t>(offset);
    };
    const auto guessedEnd = [&](qsizetype slot) {
        return guessedPosition(loWavelength +
                               span * static_cast<double>(slot + 1) / static_cast<double>(slotCount));
    };
    constexpr qsizetype prefetchDistance = 16; // slots
    // With short slots the samples are read one after the other and the hardware fetches ahead.
    const bool isSparse = end - begin > directScanLength * static_cast<std::size_t>(slotCount);
    constexpr std::size_t emitDelay = 16; // slots
    // The extremes of the slots found but not yet emitted, by slot number modulo the ring's size.
    std::array<IntensityExtremaIndex::Extrema, 2 * emitDelay> pendingExtrema;
    std::size_t foundSlots = 0;
    std::size_t emittedSlots = 0;
    const auto emitPending = [&] {
        const IntensityExtremaIndex::Extrema& pending = pendingExtrema[emittedSlots % pendingExtrema.size()];
        emitSlot(pending.lowest, pending.highest);
        ++emittedSlots;
    };
    std::size_t runStart = begin;
    qsizetype slot = slotOf(begin);
    while (runStart < end) {
        // The block of samples around a boundary is read both by the search for it and by the
        // extremes' edge scans.
        const std::size_t ahead = isSparse ? guessedEnd(slot + prefetchDistance) : end;
        if (ahead < end) {
            const std::size_t blockStart = ahead / blockSize * blockSize;
            const std::size_t blockEnd = std::min(end, blockStart + blockSize);
            for (std::size_t i = blockStart; i < blockEnd; i += 2) {
                __builtin_prefetch(&points[i]);
            }
        }
        std::size_t outside = end;
        qsizetype nextSlot = slot;
        if (slot == slotCount - 1) {
            // The last slot takes everything that follows.
        } else if (isApproximated) {
            const double nextStart = starts.startOf(slot + 1);
            outside = firstAtOrAbove(points, runStart + 1, end, nextStart, guessedPosition(nextStart));
            const bool isClearlyBefore = points[outside - 1].wavelength < nextStart - margin;
            const bool isClearlyAfter = outside == end || points[outside].wavelength >= nextStart + margin;
            if (!isClearlyBefore || !isClearlyAfter) {
                outside = endOfSlotRun(slotOf, slot, runStart, outside, end);
            }
            if (outside < end) {
                // Past the run the slot is at least one more; exactly one more unless the sample
                // reaches the start after that, which a gap can make it do.
                const bool isNeighbour =
                    slot + 2 >= slotCount || points[outside].wavelength < starts.startOf(slot + 2) - margin;
                nextSlot = isNeighbour ? slot + 1 : slotOf(outside);
            }
        } else {
            outside = endOfSlotRun(slotOf, slot, runStart, guessedEnd(slot), end);
            nextSlot = outside < end ? slotOf(outside) : slot;
        }
        IntensityExtremaIndex::Extrema extrema;
        if (outside - runStart > directScanLength) {
            extrema = index.extremaIn(points, runStart, outside);
        } else {
            // No intensity is NaN (isAnsweredByIndex), so the run's values alone decide.
            const FirstExtremes found = firstExtremesOfShortRun(points.subspan(runStart, outside - runStart));
            extrema = {runStart + found.lowest, runStart + found.highest};
        }
        // The extremes lie anywhere in their slot: request them now, read them a few slots later,
        // when they have arrived and are still cached (a second pass over a long window's slots
        // would find them evicted again).
        __builtin_prefetch(&points[extrema.lowest]);
        __builtin_prefetch(&points[extrema.highest]);
        pendingExtrema[foundSlots % pendingExtrema.size()] = extrema;
        ++foundSlots;
        if (foundSlots - emittedSlots > emitDelay) {
            emitPending();
        }
        runStart = outside;
        slot = nextSlot;
    }
    while (emittedSlots < foundSlots) {
        emitPending();
    }
    return reduced;
}

// The window cut to the list, then answered by the index where it can, else reduced the plain way.
template <typename Output>
ReducedList<Output> windowReduction(std::span<const DataPoint> points, const IntensityExtremaIndex& index,
                                    std::size_t begin, std::size_t end, int budget, double loWavelength,
                                    double hiWavelength) {
    end = std::min(end, points.size());
    begin = std::min(begin, end);
    if (isAnsweredByIndex(points, index, end - begin, budget, loWavelength, hiWavelength)) {
        return indexedWindowReduction<Output>(points, index, begin, end, budget, loWavelength, hiWavelength);
    }
    const std::span<const DataPoint> window = points.subspan(begin, end - begin);
    if constexpr (std::is_same_v<Output, DataPoint>) {
        return reduceForDisplay(window, budget, loWavelength, hiWavelength);
    } else {
        std::vector<std::size_t> indices =
            reduceForDisplayIndices(window, budget, loWavelength, hiWavelength);
        for (std::size_t& position : indices) {
            position += begin;
        }
        return indices;
    }
}

} // namespace

PointList reduceWindowForDisplay(std::span<const DataPoint> points, const IntensityExtremaIndex& index,
                                 std::size_t begin, std::size_t end, int budget, double loWavelength,
                                 double hiWavelength) {
    return windowReduction<DataPoint>(points, index, begin, end, budget, loWavelength, hiWavelength);
}

std::vector<std::size_t> reduceWindowForDisplayIndices(std::span<const DataPoint> points,
                                                       const IntensityExtremaIndex& index, std::size_t begin,
                                                       std::size_t end, int budget, double loWavelength,
                                                       double hiWavelength) {
    return windowReduction<std::size_t>(points, index, begin, end, budget, loWavelength, hiWavelength);
}

std::shared_ptr<const IntensityExtremaIndex> intensityExtremaIndexFor(const SharedPoints& points) {
    if (!points || points->size() < minimumIndexedPointCount) {
        return nullptr;
    }
    struct CacheEntry {
        std::weak_ptr<const PointList> points;
        const PointList* address;
        std::shared_ptr<const IntensityExtremaIndex> index;
    };
    // Stored samples never change, so an index stays valid for as long as its list lives; entries
    // of lists that have gone are dropped on the next lookup.
    static std::mutex mutex;
    static std::vector<CacheEntry> cache;
    const std::lock_guard lock(mutex);
    std::erase_if(cache, [](const CacheEntry& entry) { return entry.points.expired(); });
    for (const CacheEntry& entry : cache) {
        if (entry.address == points.get()) {
            return entry.index;
        }
    }
    auto index = std::make_shared<const IntensityExtremaIndex>(*points);
    cache.push_back({points, points.get(), index});
    return index;
}

} // namespace halvane
