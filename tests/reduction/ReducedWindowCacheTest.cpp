/*
 * Tests reducedWindowOf, which hands out a shared display reduction for a window of a shared point
 * list and keeps it for reuse. shapedPoints builds random ascending spectra in four shapes, and
 * valuesOf turns point lists into comparable value pairs. The first test checks each kept result
 * against reduceForDisplay on the same window and checks that a repeat request returns the same
 * object. The second test checks that a different window, budget or list gives a different object,
 * that an entry is reduced afresh after many other windows, and that the list itself is released
 * independently of what was kept.
 */
#include "reduction/ReducedWindowCache.h"

#include "reduction/SpectrumReduction.h"

#include <gtest/gtest.h>

#include <cmath>

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

using namespace halvane;

namespace {

// count is not a shape: it is the number of shapes, used as the modulus that turns a seed into a
// shape, and shapeName maps it to "?".
enum class Shape { noise, gaps, lonelySamples, ties, count };

const char* shapeName(Shape shape) {
    switch (shape) {
    case Shape::noise:
        return "noise";
    case Shape::gaps:
        return "gaps";
    case Shape::lonelySamples:
        return "lonely samples";
    case Shape::ties:
        return "equal intensities";
    case Shape::count:
        break;
    }
    return "?";
}

// Ascending samples of the shape; wavelengths are distinct, so a sample is known by its values.
SharedPoints shapedPoints(Shape shape, std::size_t count, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    PointList points;
    points.reserve(count);
    // Each step adds a positive amount to the wavelength, so wavelengths rise strictly from 5000
    // and every sample is distinct.
    double wavelength = 5000.0;
    for (std::size_t i = 0; i < count; ++i) {
        switch (shape) {
        case Shape::gaps:
            // In about one step per thousand the wavelength jumps by 1 to 31, leaving an empty
            // stretch between 0.01 steps.
            wavelength += unit(random) < 0.001 ? 30.0 * unit(random) + 1.0 : 0.01;
            break;
        case Shape::lonelySamples:
            // Within each run of 1000 samples, the first 900 are 0.002 apart and the last 100 are
            // 0.5 to 1.0 apart, so some slots hold a single sample.
            wavelength += i % 1000 < 900 ? 0.002 : 0.5 * (1.0 + unit(random));
            break;
        default:
            wavelength += 0.01;
            break;
        }
        double intensity = std::sin(wavelength) + unit(random);
        if (shape == Shape::ties) {
            // Only the values 0, 1 and 2 occur, so many samples share a slot's extreme intensity.
            intensity = static_cast<double>(random() % 3);
        }
        DataPoint point;
        point.wavelength = wavelength;
        point.intensity = intensity;
        points.push_back(point);
    }
    // The list is shared and const, so the same list object can be passed again and the test can
    // watch its lifetime.
    return std::make_shared<const PointList>(std::move(points));
}

// Pairs compare by value, so a kept copy matches a fresh reduction regardless of where either was
// stored.
std::vector<std::pair<double, double>> valuesOf(std::span<const DataPoint> points) {
    std::vector<std::pair<double, double>> values;
    for (const DataPoint& point : points) {
        values.emplace_back(point.wavelength, point.intensity);
    }
    return values;
}

} // namespace

// Short lists (reduced sample by sample) and long ones (through their extrema index), random windows
// and budgets: the kept reduction is the display reduction, and asking again gives the same one.
TEST(ReducedWindowCache, IsTheDisplayReductionAndKeepsIt) {
    // Eight seeds from 900, each picking its shape from seed modulo 4 and its size from the seed's
    // parity: seed 900 gives noise with 5000 samples and seed 901 gives gaps with 70000.
    for (std::uint64_t seed = 900; seed < 900 + 2 * static_cast<std::uint64_t>(Shape::count); ++seed) {
        const auto shape = static_cast<Shape>(seed % static_cast<std::uint64_t>(Shape::count));
        const std::size_t count = seed % 2 == 0 ? 5000 : 70000;
        std::ostringstream name;
        name << "seed " << seed << " (" << shapeName(shape) << ", " << count << " samples)";
        SCOPED_TRACE(name.str());
        std::mt19937_64 random(seed);
        const SharedPoints points = shapedPoints(shape, count, random);
        const double first = points->front().wavelength;
        const double span = points->back().wavelength - first;
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int trial = 0; trial < 40; ++trial) {
            // lo falls anywhere from 5% of the span below the first sample to 5% above the last,
            // and the product of two uniforms makes most windows narrow, so windows can be empty,
            // partial or lie outside the data.
            const double lo = first - 0.05 * span + 1.1 * span * unit(random);
            const double hi = lo + span * unit(random) * unit(random);
            const std::span<const DataPoint> window = pointsInRange(*points, lo, hi);
            // Budgets range from tiny to larger than the whole list, so some windows need no
            // reduction.
            const int budget = std::array{3, 100, 3000, 7000, 20000}[random() % 5];
            // The window span points into the list, so its offset from the list's start is the
            // begin index the cache is keyed on.
            const std::size_t begin = static_cast<std::size_t>(window.data() - points->data());
            const auto reduced = reducedWindowOf(points, begin, begin + window.size(), budget, lo, hi);
            ASSERT_NE(reduced, nullptr);
            EXPECT_EQ(valuesOf(*reduced), valuesOf(reduceForDisplay(window, budget, lo, hi)))
                << "window " << lo << ".." << hi << ", budget " << budget;
            // Comparing shared pointers checks that the second request returns the same object,
            // not merely equal values.
            EXPECT_EQ(reducedWindowOf(points, begin, begin + window.size(), budget, lo, hi), reduced)
                << "asked again";
        }
    }
}

// Another window, budget or list is another reduction; many windows later the first is reduced again,
// and a kept reduction never keeps its list alive.
TEST(ReducedWindowCache, KeepsOnlyRecentWindowsOfLiveLists) {
    std::mt19937_64 random(77);
    SharedPoints points = shapedPoints(Shape::noise, 70000, random);
    const auto first = reducedWindowOf(points, 0, 60000, 3000, 5000.0, 5600.0);
    EXPECT_NE(reducedWindowOf(points, 0, 60000, 3000, 5000.0, 5600.5), first) << "another window";
    EXPECT_NE(reducedWindowOf(points, 0, 60000, 4000, 5000.0, 5600.0), first) << "another budget";
    // The copy holds equal values in a different list object, so the key must tell lists apart by
    // identity, not by content.
    const SharedPoints copy = std::make_shared<const PointList>(*points);
    EXPECT_NE(reducedWindowOf(copy, 0, 60000, 3000, 5000.0, 5600.0), first) << "another list";
    EXPECT_EQ(reducedWindowOf(points, 0, 60000, 3000, 5000.0, 5600.0), first) << "still kept";

    // A hundred different hi values fill the cache with other windows before the first window is
    // requested again.
    for (int i = 1; i <= 100; ++i) {
        reducedWindowOf(points, 0, 60000, 3000, 5000.0, 5600.0 + i);
    }
    const auto again = reducedWindowOf(points, 0, 60000, 3000, 5000.0, 5600.0);
    EXPECT_NE(again, first) << "reduced again after many other windows";
    EXPECT_EQ(valuesOf(*again), valuesOf(*first));

    // The weak pointer expires only if nothing else owns the list, so this checks that kept
    // reductions do not hold their source list.
    const std::weak_ptr<const PointList> watched = points;
    points.reset();
    EXPECT_TRUE(watched.expired()) << "the kept reductions hold their list";
    // A reduction already handed out must stay readable after its source list is gone.
    EXPECT_EQ(valuesOf(*again), valuesOf(*first)) << "a reduction handed out stays valid";
}
