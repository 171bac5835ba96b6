#pragma once

#include "spectrum/SpectrumRecords.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

namespace halvane {

/// A slot or bucket index, floor(scaled) clamped to 0 .. count - 1, for scaled = fraction x count.
/// Truncation equals floor for the non-negative values that are kept, and every negative value
/// clamps to 0 either way, so the per-sample loops need no floor. NaN (from a degenerate window)
/// lands in the first slot instead of reaching an undefined float-to-integer conversion.
inline qsizetype clampedSlotIndex(double scaled, qsizetype count) {
    if (!(scaled >= 0.0)) {
        return 0;
    }
    if (scaled >= double(count)) {
        return count - 1;
    }
    return std::min(qsizetype(scaled), count - 1);
}

/// The tie rule of the min/max display reduction, for every place that keeps a running first lowest
/// and first highest sample: a later candidate replaces the kept lowest (highest) only when it is
/// strictly lower (higher), so on equal intensities the earlier sample stays, and NaN never
/// replaces. `Extremes` has the fields lowest, highest (sample positions), lowestIntensity and
/// highestIntensity; a single sample is a candidate in both roles. Written with selections rather
/// than branches, so that noisy data costs no mispredicted branches.
template <typename Extremes> inline void keepFirstExtremes(Extremes& kept, const Extremes& later) {
    const bool isLower = kept.lowestIntensity > later.lowestIntensity;
    const bool isHigher = later.highestIntensity > kept.highestIntensity;
    kept.lowest = isLower ? later.lowest : kept.lowest;
    kept.lowestIntensity = isLower ? later.lowestIntensity : kept.lowestIntensity;
    kept.highest = isHigher ? later.highest : kept.highest;
    kept.highestIntensity = isHigher ? later.highestIntensity : kept.highestIntensity;
}

/// What a reduction hands out: positions in a list, or a point list of its own.
template <typename Output>
using ReducedList = std::conditional_t<std::is_same_v<Output, DataPoint>, PointList, std::vector<Output>>;

/// Appends one slot's lowest and highest point in wavelength order, as their indices in `points`
/// (Output std::size_t) or as the points themselves (Output DataPoint); a point that fills both
/// roles is appended once.
template <typename Output = std::size_t>
inline void appendSlotExtremes(ReducedList<Output>& reduced, std::span<const DataPoint> points,
                               std::size_t lowest, std::size_t highest) {
    const auto append = [&](std::size_t index) {
        if constexpr (std::is_same_v<Output, DataPoint>) {
            reduced.push_back(points[index]);
        } else {
            reduced.push_back(index);
        }
    };
    const bool isLowestFirst = points[highest].wavelength >= points[lowest].wavelength;
    append(isLowestFirst ? lowest : highest);
    if (highest != lowest) {
        append(isLowestFirst ? highest : lowest);
    }
}

/// The points at `indices`, in that order.
inline PointList pointsAtIndices(std::span<const DataPoint> points, std::span<const std::size_t> indices) {
    PointList selected;
    selected.reserve(indices.size());
    for (const std::size_t index : indices) {
        selected.push_back(points[index]);
    }
    return selected;
}

/// The state of the min/max display reduction: per slot the first lowest and the first highest
/// sample met, by their index in the point list.
class DisplaySlots {
public:
    explicit DisplaySlots(qsizetype slotCount)
        : m_slots(static_cast<std::size_t>(std::max<qsizetype>(slotCount, 0))) {}

    qsizetype slotCount() const { return qsizetype(m_slots.size()); }

    /// Offers the sample at `pointIndex` to a slot; on ties the earlier sample stays (keepFirstExtremes).
    void add(qsizetype slotIndex, std::size_t pointIndex, double intensity) {
        Slot& slot = m_slots[std::size_t(slotIndex)];
        const Slot sample{pointIndex, pointIndex, intensity, intensity};
        if (slot.lowest == emptyRole) {
            slot = sample;
            return;
        }
        keepFirstExtremes(slot, sample);
    }

    /// Offers the first lowest and the first highest sample of a run of consecutive samples that
    /// all fall into one slot, after every earlier sample: the same as offering the run's samples
    /// one by one.
    void addRun(qsizetype slotIndex, std::size_t lowestIndex, double lowestIntensity,
                std::size_t highestIndex, double highestIntensity) {
        Slot& slot = m_slots[std::size_t(slotIndex)];
        const Slot run{lowestIndex, highestIndex, lowestIntensity, highestIntensity};
        if (slot.lowest == emptyRole) {
            slot = run;
            return;
        }
        keepFirstExtremes(slot, run);
    }

    /// Slot by slot, the indices of the lowest and the highest point in wavelength order, a point
    /// that fills both roles once. `points` is the list the indices refer to.
    std::vector<std::size_t> reducedIndices(std::span<const DataPoint> points) const {
        std::vector<std::size_t> reduced;
        reduced.reserve(2 * m_slots.size());
        for (const Slot& slot : m_slots) {
            if (slot.lowest == emptyRole) {
                continue;
            }
            appendSlotExtremes(reduced, points, slot.lowest, slot.highest);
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
    std::vector<Slot> m_slots;
};

} // namespace halvane
