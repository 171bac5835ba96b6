/*
 * Picks the series that a line measurement reads, then copies the stored samples that measurement
 * needs into plotted units. For each interval, binary search finds a piece of indices, which is
 * widened to a finite neighbour on each side. The pieces are then sorted and merged before a
 * single copy. The stored point list must be sorted by ascending wavelength for the searches to be
 * right.
 */
#include "MeasuredSeries.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halvane {

const SeriesEntry* measuredSeries(const std::vector<SeriesEntry>& series, const QSet<QUuid>& selectedIds) {
    // A selected series only counts while it is visible. Otherwise the list order decides, and the
    // sidebar selection order plays no part.
    const auto selected = std::find_if(series.begin(), series.end(), [&](const SeriesEntry& entry) {
        return entry.isVisible && selectedIds.contains(entry.id);
    });
    if (selected != series.end()) {
        return &*selected;
    }
    const auto visible =
        std::find_if(series.begin(), series.end(), [](const SeriesEntry& entry) { return entry.isVisible; });
    return visible == series.end() ? nullptr : &*visible;
}

namespace {

/// Indices [first, last) of the stored points inside `stored`, widened to a finite sample each side.
std::pair<std::size_t, std::size_t> pieceAround(const PointList& points, Interval stored) {
    const auto byWavelength = [](const DataPoint& point, double wavelength) {
        return point.wavelength < wavelength;
    };
    const auto beforeWavelength = [](double wavelength, const DataPoint& point) {
        return wavelength < point.wavelength;
    };
    // first is the first sample with wavelength ≥ stored.lo, and last is one past the final sample
    // with wavelength ≤ stored.hi. An interval lying between two samples gives first == last
    // before widening.
    std::size_t first = static_cast<std::size_t>(
        std::lower_bound(points.begin(), points.end(), stored.lo, byWavelength) - points.begin());
    std::size_t last = static_cast<std::size_t>(
        std::upper_bound(points.begin(), points.end(), stored.hi, beforeWavelength) - points.begin());
    // The interpolant at an end bridges masked samples, so it needs the nearest finite one outside.
    while (first > 0) {
        --first;
        if (std::isfinite(points[first].intensity)) {
            break;
        }
    }
    // last is one past the end, so the sample tested is points[last - 1]. Example with wavelengths
    // 1…10, NaN at index 2 and stored [4, 6]: the search gives [3, 6). The first loop steps past
    // index 2 to index 1, and the second stops at 7, so the result is [1, 7). With no finite
    // sample on a side, the widening runs to the list's end.
    while (last < points.size()) {
        ++last;
        if (std::isfinite(points[last - 1].intensity)) {
            break;
        }
    }
    return {first, last};
}

} // namespace

std::vector<DataPoint> measurementSamples(const SeriesEntry& entry, std::span<const Interval> intervals) {
    const PointList& points = *entry.points;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    for (const Interval& interval : intervals) {
        // Written as a negated test, this skips intervals with a NaN end as well as reversed ones.
        if (!(interval.lo <= interval.hi)) {
            continue;
        }
        // The samples are plotted at stored wavelength + xShift, so subtracting xShift maps the
        // plotted interval onto stored wavelengths.
        const std::pair<std::size_t, std::size_t> piece =
            pieceAround(points, Interval{interval.lo - entry.xShift, interval.hi - entry.xShift});
        if (piece.first < piece.second) {
            pieces.push_back(piece);
        }
    }
    // Pairs sort by first index, then by second. Each piece then needs comparing only with the
    // last joined one.
    std::sort(pieces.begin(), pieces.end());
    // Overlapping pieces are joined first, so the copy is sized once and each sample taken once.
    std::vector<std::pair<std::size_t, std::size_t>> joined;
    for (const auto& piece : pieces) {
        // Touching pieces are joined too. For example, [2, 5) and [5, 8) become [2, 8), so index 5
        // is copied once.
        if (!joined.empty() && piece.first <= joined.back().second) {
            joined.back().second = std::max(joined.back().second, piece.second);
        } else {
            joined.push_back(piece);
        }
    }
    std::size_t count = 0;
    for (const auto& [first, last] : joined) {
        count += last - first;
    }
    std::vector<DataPoint> samples;
    samples.reserve(count);
    for (const auto& [first, last] : joined) {
        for (std::size_t index = first; index < last; ++index) {
            const DataPoint& point = points[index];
            // Each sample is mapped into plotted units the same way, whichever interval it came
            // from.
            samples.push_back(DataPoint{point.wavelength + entry.xShift,
                                        point.intensity * entry.normalizationScale + entry.yShift});
        }
    }
    return samples;
}

} // namespace halvane
