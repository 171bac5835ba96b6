/*
 * Checks that the extrema index's range query finds the same first lowest and highest sample as a
 * brute-force scan, and that the windowed reduction through the index returns the same indices and
 * points as the plain reduction of the same window. The data is awkward, unevenly spaced or holds
 * NaN intensities. The index is built once from a list and then queried with that same list. The
 * last test covers the shared per-list lookup, which gives an index only to long lists.
 */
#include "reduction/WindowReduction.h"

#include "PointSamples.h"
#include "reduction/SpectrumReduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <utility>

using namespace halvane;
using halvane::testing_support::plainWindowReductionIndices;
using halvane::testing_support::sampleBitsOf;

namespace {

// Wavelength-sorted samples with the awkward parts of real data: runs of equal wavelengths, plateaus
// of equal intensities (ties), uneven spacing and a gap.
PointList awkwardPoints(std::size_t count, unsigned seed) {
    // A fixed seed, so each call with the same arguments yields the same list.
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    PointList points;
    points.reserve(count);
    double wavelength = 4000.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double roll = unit(random);
        // About 5% of rolls keep the previous wavelength, a roll in [0.05, 0.0501) (about one in
        // 10,000) opens a 50 Å gap, and the rest advance by 0.01 to 0.03.
        if (roll < 0.05) {
            // same wavelength as the previous sample
        } else if (roll < 0.0501) {
            wavelength += 50.0; // a gap
        } else {
            wavelength += 0.01 + 0.02 * unit(random);
        }
        // Intensities on a coarse grid so that equal values are common.
        const double intensity = std::round((std::sin(wavelength / 7.0) + unit(random)) * 8.0) / 8.0;
        points.push_back({wavelength, intensity});
    }
    return points;
}

// Positions in the list, not intensities, so tests can tell apart tied samples.
struct Extremes {
    std::size_t lowest;
    std::size_t highest;
};

// Assumes begin < end. Both extremes start at begin, and a later sample replaces one only when
// strictly beyond it, so among ties the first one wins.
Extremes bruteForceExtremes(const PointList& points, std::size_t begin, std::size_t end) {
    Extremes result{begin, begin};
    for (std::size_t i = begin + 1; i < end; ++i) {
        // Written as kept > candidate: any comparison with NaN is false, so a NaN never replaces a
        // kept extreme, but a NaN at begin stays.
        if (points[result.lowest].intensity > points[i].intensity) {
            result.lowest = i;
        }
        if (points[i].intensity > points[result.highest].intensity) {
            result.highest = i;
        }
    }
    return result;
}

} // namespace

TEST(IntensityExtremaIndex, FindsTheFirstExtremesOfAnyRange) {
    const PointList points = awkwardPoints(200000, 1);
    const IntensityExtremaIndex index(points);
    ASSERT_TRUE(index.isUsable());
    std::mt19937_64 random(2);
    for (int trial = 0; trial < 3000; ++trial) {
        std::size_t begin = random() % points.size();
        // Every third trial uses a short range of 1 to 40 samples, the others up to 60,000;
        // clamping end to the list size shortens ranges that start near the end.
        std::size_t length = 1 + random() % (trial % 3 == 0 ? 40 : 60000);
        const std::size_t end = std::min(points.size(), begin + length);
        const IntensityExtremaIndex::Extrema found = index.extremaIn(points, begin, end);
        const Extremes expected = bruteForceExtremes(points, begin, end);
        ASSERT_EQ(found.lowest, expected.lowest) << "range " << begin << ".." << end;
        ASSERT_EQ(found.highest, expected.highest) << "range " << begin << ".." << end;
    }
    // The whole list as one range, the widest query the index can get.
    const IntensityExtremaIndex::Extrema whole = index.extremaIn(points, 0, points.size());
    const Extremes expected = bruteForceExtremes(points, 0, points.size());
    EXPECT_EQ(whole.lowest, expected.lowest);
    EXPECT_EQ(whole.highest, expected.highest);
}

TEST(ReduceWindowForDisplay, SameResultAsTheDisplayReduction) {
    const PointList points = awkwardPoints(300000, 3);
    const IntensityExtremaIndex index(points);
    const double first = points.front().wavelength;
    const double last = points.back().wavelength;
    struct Case {
        double loFraction;
        double hiFraction;
        int budget;
    };
    // Long slots (searched through the index) and short ones (one pass), windows inside the data,
    // reaching past its ends, and a budget so large that nothing is reduced.
    const Case cases[] = {{0.25, 0.75, 7000},  {0.0, 1.0, 3000},   {0.4, 0.45, 1000},   {0.1, 0.3, 35000},
                          {-0.2, 0.5, 4000},   {0.6, 1.3, 12000},  {0.3, 0.31, 20000},  {0.5, 0.9, 3},
                          {0.2, 0.8, 1000000}, {0.33, 0.34, 2001}, {0.0, 0.999, 20000}, {0.7, 0.7001, 4},
                          {0.2, 0.8, 1000},    {0.1, 0.9, 500},    {-1.0, 2.0, 800}};
    for (const Case& c : cases) {
        // Fractions below 0 or above 1 put lo or hi outside the data; for example, -0.2..0.5
        // starts a fifth of the span before the first sample.
        const double lo = first + (last - first) * c.loFraction;
        const double hi = first + (last - first) * c.hiFraction;
        const std::span<const DataPoint> window = pointsInRange(points, lo, hi);
        // With no samples in the window there is nothing to reduce, and no begin offset to derive.
        if (window.empty()) {
            continue;
        }
        // pointsInRange returns a view into points, so the pointer difference is the window's
        // first position in the list.
        const std::size_t begin = static_cast<std::size_t>(window.data() - points.data());
        const std::size_t end = begin + window.size();
        const std::vector<std::size_t> expected =
            plainWindowReductionIndices(points, begin, end, c.budget, lo, hi);
        const std::vector<std::size_t> actual =
            reduceWindowForDisplayIndices(points, index, begin, end, c.budget, lo, hi);
        EXPECT_EQ(actual, expected) << "window " << c.loFraction << ".." << c.hiFraction << " budget "
                                    << c.budget << ": " << actual.size() << " points instead of "
                                    << expected.size();
        // Beyond the indices, the returned points themselves must match those at the expected
        // indices, compared through sampleBitsOf.
        EXPECT_EQ(sampleBitsOf(reduceWindowForDisplay(points, index, begin, end, c.budget, lo, hi)),
                  sampleBitsOf(pointsAtIndices(points, expected)))
            << "window " << c.loFraction << ".." << c.hiFraction << " budget " << c.budget;
    }
}

TEST(ReduceWindowForDisplay, SameResultForUnevenlySampledData) {
    // Dense at the start, sparse at the end: the guessed slot ends are far off and must be corrected.
    PointList points;
    std::mt19937_64 random(5);
    for (int i = 0; i < 150000; ++i) {
        // A cubic spacing: near the start neighbouring samples are about 1e-5 Å apart at t = 0.01,
        // and at the end about 0.18 Å apart (27,000 t² / 150,000 at t = 1). Intensities are
        // integers 0..49, so ties are frequent.
        const double t = i / 150000.0;
        points.push_back({1000.0 + 9000.0 * t * t * t, static_cast<double>(random() % 50)});
    }
    const IntensityExtremaIndex index(points);
    for (const int budget : {300, 500, 3000, 7000}) {
        // The window is the whole list, so the expected result comes straight from the display
        // reduction of the list, not from the window helper.
        const std::vector<std::size_t> expected = reduceForDisplayIndices(points, budget, 1000.0, 10000.0);
        const std::vector<std::size_t> actual =
            reduceWindowForDisplayIndices(points, index, 0, points.size(), budget, 1000.0, 10000.0);
        EXPECT_EQ(actual, expected) << "budget " << budget;
    }
}

TEST(ReduceWindowForDisplay, SameResultWhenIntensitiesIncludeNaN) {
    // The display reduction never lets a NaN replace a kept extreme but keeps one met first; the
    // windowed reduction and the index's range query must pick the same samples, whatever shortcut
    // a list without NaN may take.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::size_t firstNaN; // position of the first NaN intensity
        std::size_t every;    // then every this many samples (0: only the first)
    };
    const Case cases[] = {{"one NaN in the middle", 150001, 0},
                          {"NaN as the very first sample", 0, 0},
                          {"NaN every 37 samples", 5, 37},
                          {"NaN every 4001 samples", 17, 4001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointList points = awkwardPoints(300000, 11);
        // With every equal to 0, the break stops after the NaN at firstNaN. Otherwise NaNs repeat
        // from firstNaN in steps of every.
        for (std::size_t i = c.firstNaN; i < points.size(); i += c.every) {
            points[i].intensity = nan;
            if (c.every == 0) {
                break;
            }
        }
        const IntensityExtremaIndex index(points);
        const double first = points.front().wavelength;
        const double span = points.back().wavelength - first;
        // Slots of a few samples (read whole) and of thousands (answered by the index).
        for (const auto& [loFraction, hiFraction, budget] :
             {std::tuple{0.0, 1.0, 3000}, std::tuple{0.1, 0.3, 35000}, std::tuple{0.45, 0.55, 20000},
              std::tuple{0.0, 0.5, 7000}}) {
            const double lo = first + span * loFraction;
            const double hi = first + span * hiFraction;
            const std::span<const DataPoint> window = pointsInRange(points, lo, hi);
            // These fractions lie inside the data, so the window is never empty here.
            const std::size_t begin = static_cast<std::size_t>(window.data() - points.data());
            const std::size_t end = begin + window.size();
            EXPECT_EQ(reduceWindowForDisplayIndices(points, index, begin, end, budget, lo, hi),
                      plainWindowReductionIndices(points, begin, end, budget, lo, hi))
                << "window " << loFraction << ".." << hiFraction << ", budget " << budget;
        }
        // Direct index queries: the whole list, a 60,000-sample range, and 100 samples starting
        // just before the NaN at 150001 in the first case.
        for (const auto& [begin, end] : {std::pair<std::size_t, std::size_t>{0, points.size()},
                                         std::pair<std::size_t, std::size_t>{1000, 61000},
                                         std::pair<std::size_t, std::size_t>{150000, 150100}}) {
            const IntensityExtremaIndex::Extrema found = index.extremaIn(points, begin, end);
            const Extremes expected = bruteForceExtremes(points, begin, end);
            EXPECT_EQ(found.lowest, expected.lowest) << "range " << begin << ".." << end;
            EXPECT_EQ(found.highest, expected.highest) << "range " << begin << ".." << end;
        }
    }
}

TEST(IntensityExtremaIndexFor, SharedPerListAndOnlyForLongLists) {
    // Exactly minimumIndexedPointCount samples, the shortest length that gets an index; the
    // 1000-sample list is below it.
    auto longList = std::make_shared<const PointList>(awkwardPoints(minimumIndexedPointCount, 7));
    const SharedPoints shortList = std::make_shared<const PointList>(awkwardPoints(1000, 8));
    const auto first = intensityExtremaIndexFor(longList);
    ASSERT_NE(first, nullptr);
    // A second request for the same list must return the same shared index rather than build
    // another.
    EXPECT_EQ(intensityExtremaIndexFor(longList), first) << "built once per list";
    EXPECT_EQ(intensityExtremaIndexFor(shortList), nullptr);
    EXPECT_EQ(intensityExtremaIndexFor(nullptr), nullptr);

    // A list that has gone is forgotten: a new list is never answered with an old index.
    const std::weak_ptr<const IntensityExtremaIndex> old = first;
    // This drops the only owner of the first list while first still holds its index. The
    // replacement's extrema are then checked against a brute-force scan of the replacement, which
    // an index built from the old samples could fail.
    longList.reset();
    auto replacement = std::make_shared<const PointList>(awkwardPoints(minimumIndexedPointCount, 9));
    const auto fresh = intensityExtremaIndexFor(replacement);
    ASSERT_NE(fresh, nullptr);
    const IntensityExtremaIndex::Extrema extremes = fresh->extremaIn(*replacement, 0, replacement->size());
    const Extremes expected = bruteForceExtremes(*replacement, 0, replacement->size());
    EXPECT_EQ(extremes.lowest, expected.lowest);
    EXPECT_EQ(extremes.highest, expected.highest);
}
