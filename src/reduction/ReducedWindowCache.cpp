#include "ReducedWindowCache.h"

#include "SpectrumReduction.h"
#include "WindowReduction.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <list>
#include <mutex>
#include <span>

namespace halvane {

namespace {

// Enough for ten series with a few velocity overlays each.
constexpr std::size_t maximumKeptReductions = 64;
constexpr std::size_t maximumKeptBytes = 48u * 1024u * 1024u;

struct WindowKey {
    const PointList* points = nullptr;
    std::size_t begin = 0;
    std::size_t end = 0;
    int budget = 0;
    // Bit patterns: the same window is the same doubles, whatever their sign of zero.
    std::uint64_t loBits = 0;
    std::uint64_t hiBits = 0;
    bool operator==(const WindowKey&) const = default;
};

struct KeptReduction {
    WindowKey key;
    std::weak_ptr<const PointList> owner; ///< the list the key's address belongs to
    std::shared_ptr<const PointList> reduced;
};

std::size_t bytesOf(const KeptReduction& kept) {
    return kept.reduced->capacity() * sizeof(DataPoint);
}

PointList reduce(const SharedPoints& points, std::size_t begin, std::size_t end, int budget,
                 double loWavelength, double hiWavelength) {
    if (const std::shared_ptr<const IntensityExtremaIndex> index = intensityExtremaIndexFor(points)) {
        return reduceWindowForDisplay(*points, *index, begin, end, budget, loWavelength, hiWavelength);
    }
    return reduceForDisplay(std::span<const DataPoint>(*points).subspan(begin, end - begin), budget,
                            loWavelength, hiWavelength);
}

} // namespace

std::shared_ptr<const PointList> reducedWindowOf(const SharedPoints& points, std::size_t begin,
                                                 std::size_t end, int budget, double loWavelength,
                                                 double hiWavelength) {
    end = std::min(end, points->size());
    begin = std::min(begin, end);
    const WindowKey key{points.get(),
                        begin,
                        end,
                        budget,
                        std::bit_cast<std::uint64_t>(loWavelength),
                        std::bit_cast<std::uint64_t>(hiWavelength)};
    // Most recently used first. A kept list's address may be reused by a new list once the old
    // one has gone, so an entry counts only while its owner is alive.
    static std::mutex mutex;
    static std::list<KeptReduction> kept;
    {
        const std::lock_guard lock(mutex);
        std::erase_if(kept, [](const KeptReduction& entry) { return entry.owner.expired(); });
        const auto found = std::find_if(kept.begin(), kept.end(),
                                        [&](const KeptReduction& entry) { return entry.key == key; });
        if (found != kept.end()) {
            kept.splice(kept.begin(), kept, found);
            return found->reduced;
        }
    }
    auto reduced =
        std::make_shared<const PointList>(reduce(points, begin, end, budget, loWavelength, hiWavelength));
    const std::lock_guard lock(mutex);
    kept.push_front({key, points, reduced});
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (auto entry = kept.begin(); entry != kept.end();) {
        bytes += bytesOf(*entry);
        ++count;
        // The newest entry always stays, however large.
        if (count > 1 && (count > maximumKeptReductions || bytes > maximumKeptBytes)) {
            bytes -= bytesOf(*entry);
            --count;
            entry = kept.erase(entry);
        } else {
            ++entry;
        }
    }
    return reduced;
}

} // namespace halvane
