#pragma once

#include "spectrum/SharedPoints.h"
#include "spectrum/SpectrumRecords.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace halvane {

/// The intensity extremes of a wavelength-sorted point list summarised in blocks at several levels,
/// so that the first lowest and the first highest sample of any index range are found by reading
/// a few dozen entries instead of every sample of the range.
class IntensityExtremaIndex {
public:
    /// Positions of the first lowest and the first highest sample of a range.
    struct Extrema {
        std::size_t lowest = 0;
        std::size_t highest = 0;
    };

    /// Summarises `points`; the same list must be passed to extremaIn. Lists of 2^32 points or
    /// more are not summarised (isUsable() is false).
    explicit IntensityExtremaIndex(std::span<const DataPoint> points);

    bool isUsable() const { return m_isUsable; }

    /// Whether `points` is the summarised list (by its length) and none of its intensities is NaN:
    /// then a run's first extremes may be found by comparing values alone, since no sample is
    /// unordered against the others.
    bool isOrderedList(std::span<const DataPoint> points) const {
        return m_isUsable && !m_hasNaNIntensity && points.size() == m_pointCount;
    }

    /// The first lowest and the first highest sample of points[begin, end), begin < end <=
    /// points.size(): on equal intensities the earlier sample wins, as in the display reduction. A
    /// list of another length than the summarised one, or one with a NaN intensity, is scanned
    /// instead of answered by the index.
    Extrema extremaIn(std::span<const DataPoint> points, std::size_t begin, std::size_t end) const;

private:
    struct Entry {
        double lowestIntensity;
        double highestIntensity;
        std::uint32_t lowest;
        std::uint32_t highest;
    };

    /// One sample as an entry: its position in both roles.
    static Entry sampleEntry(std::span<const DataPoint> points, std::size_t index) {
        const double intensity = points[index].intensity;
        return Entry{intensity, intensity, static_cast<std::uint32_t>(index),
                     static_cast<std::uint32_t>(index)};
    }
    /// Merges the samples (level 0) or entries of points[begin, end) at `level` into `best`, which
    /// holds the extremes of everything before them.
    void scanPoints(std::span<const DataPoint> points, std::size_t begin, std::size_t end, Entry& best) const;
    /// Merges the entries [begin, end) of one level into `best`, as scanPoints does samples.
    void scanEntries(const std::vector<Entry>& entries, std::size_t begin, std::size_t end,
                     Entry& best) const;
    void query(std::span<const DataPoint> points, std::size_t level, std::size_t begin, std::size_t end,
               Entry& best) const;

    std::vector<std::vector<Entry>> m_levels; ///< m_levels[k] summarises blocks of level k (points for k = 0)
    std::size_t m_pointCount = 0;             ///< length of the summarised list
    bool m_isUsable = false;
    bool m_hasNaNIntensity = false;
};

/// Exactly reduceForDisplay(points[begin, end), budget, lo, hi) of the display reduction, answered
/// slot by slot from the index: the slot boundaries are found by searching the sorted wavelengths,
/// the extremes of each slot from the index. Costs about budget x log(points) instead of the
/// number of points in the window. A range reaching past the list is cut to the list.
PointList reduceWindowForDisplay(std::span<const DataPoint> points, const IntensityExtremaIndex& index,
                                 std::size_t begin, std::size_t end, int budget, double loWavelength,
                                 double hiWavelength);

/// The positions in `points` (not in the window) of the points reduceWindowForDisplay returns, in
/// its order.
std::vector<std::size_t> reduceWindowForDisplayIndices(std::span<const DataPoint> points,
                                                       const IntensityExtremaIndex& index, std::size_t begin,
                                                       std::size_t end, int budget, double loWavelength,
                                                       double hiWavelength);

/// The extrema index of a series' points, built on first use and kept while the points are alive;
/// null for lists too short to be worth one.
std::shared_ptr<const IntensityExtremaIndex> intensityExtremaIndexFor(const SharedPoints& points);

/// Point lists shorter than this are reduced by reading every sample.
inline constexpr std::size_t minimumIndexedPointCount = 65536;

} // namespace halvane
