/*
 * Compares the ascending spectrum scan with the plain rules it has to reproduce. Slot start
 * wavelengths are checked against the proportional slot formula, over fixed and random spans.
 * Seeded spectra of six shapes are fed to the scan in random blocks, and its buckets, display
 * indices and finished result are compared bit for bit with computeBuckets,
 * reduceForDisplayIndices and a direct min/max fold. A last test shows that one bad sample makes
 * the scan refuse that block and every block after it.
 */
#include "data/AscendingSpectrumScan.h"

#include "PointSamples.h"
#include "data/DisplaySlots.h"
#include "data/SlotStarts.h"
#include "data/SpectrumReduction.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

using namespace halvane;
using halvane::testing_support::sampleBitsOf;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// For example, wavelength 0.5 on span 0..1 with 3 slots gives (0.5 - 0) / 1 * 3 = 1.5 before
// clampedSlotIndex is applied.
qsizetype plainSlotOf(double wavelength, double first, double last, qsizetype count) {
    return clampedSlotIndex((wavelength - first) / (last - first) * double(count), count);
}

// ---- slot starts ---------------------------------------------------------------------------------

struct SpanCase {
    double first;
    double last;
    qsizetype count;
};

// Start k must be the smallest double whose plain slot is at least k. A start of +infinity is
// allowed only when even the last wavelength falls below slot k, so that slot stays empty.
void expectStartsMatchThePlainSlots(const SpanCase& c) {
    // Hexfloat prints the exact bits of the span ends, so a failing span can be rebuilt exactly.
    SCOPED_TRACE(testing::Message() << std::hexfloat << "span " << c.first << ".." << c.last << ", "
                                    << c.count << " slots");
    const std::vector<double> starts = slotStartWavelengths(c.first, c.last, c.count);
    // There are count + 1 starts: the two infinite sentinels around count - 1 interior boundaries.
    ASSERT_EQ(starts.size(), std::size_t(c.count) + 1);
    EXPECT_EQ(starts.front(), -infinity);
    EXPECT_EQ(starts.back(), infinity);
    for (qsizetype k = 1; k < c.count; ++k) {
        const double start = starts[std::size_t(k)];
        ASSERT_LE(starts[std::size_t(k - 1)], start) << "slot " << k;
        if (start == infinity) {
            ASSERT_LT(plainSlotOf(c.last, c.first, c.last, c.count), k) << "slot " << k;
            continue;
        }
        ASSERT_GT(start, c.first) << "slot " << k;
        ASSERT_LE(start, c.last) << "slot " << k;
        ASSERT_GE(plainSlotOf(start, c.first, c.last, c.count), k) << "slot " << k;
        // The double just below the start must still land in an earlier slot, which pins the start
        // to that exact double.
        ASSERT_LT(plainSlotOf(std::nextafter(start, -infinity), c.first, c.last, c.count), k) << "slot " << k;
    }
}

TEST(SlotStartWavelengths, EachStartIsTheFirstWavelengthOfItsSlot) {
    const std::vector<SpanCase> cases = {
        {3800.0, 3800.0 + 0.001 * 1999999, 1024},
        {3800.0, 3800.0 + 0.001 * 1999999, 1500},
        {0.0, 1.0, 3},
        {-5.0, 5.0, 1024},                                                      // through zero
        {-7000.0, -3000.0, 777},                                                // entirely negative
        {1e20, std::nextafter(std::nextafter(1e20, infinity), infinity), 1024}, // three doubles, empty slots
        {1.0, 1.0 + 1e-12, 5000},
        {-1e-300, 1e-300, 1500},
        {1e-310, 5e-308, 1024}, // subnormal start
        {4000.0, 4000.25, 1},
    };
    for (const SpanCase& c : cases) {
        expectStartsMatchThePlainSlots(c);
    }
    // A fixed seed keeps the 200 random spans the same on every run.
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        // The exponent is 0 to 11, so first has either sign and a magnitude up to half of 1e11.
        const double first = (unit(random) - 0.5) * std::pow(10.0, std::floor(unit(random) * 12.0));
        // The span is 1e-8 to 1e8 times the size of first (at least 1e-3). This reaches from spans
        // that cover only a few doubles to very wide ones.
        const double span = std::pow(10.0, unit(random) * 16.0 - 8.0) * std::max(std::abs(first), 1e-3);
        const qsizetype count = qsizetype(1 + random() % 6000);
        expectStartsMatchThePlainSlots({first, first + span, count});
    }
}

// ---- the scan against the plain rules ------------------------------------------------------------

enum class Shape { even, gaps, repeatedWavelengths, lonelyEnds, belowResolution, throughZero, shapeCount };

// Only used to name the shape in the trace message of a failing seed.
const char* shapeName(Shape shape) {
    switch (shape) {
    case Shape::even:
        return "even";
    case Shape::gaps:
        return "gaps";
    case Shape::repeatedWavelengths:
        return "repeated wavelengths";
    case Shape::lonelyEnds:
        return "lonely first and last samples";
    case Shape::belowResolution:
        return "increment below the resolution of the axis";
    case Shape::throughZero:
        return "through zero";
    case Shape::shapeCount:
        break;
    }
    return "?";
}

// Ascending samples of one shape; intensities on a coarse grid with flat stretches, so that ties
// for the lowest and highest are common, and signed zeros among them.
std::vector<DataPoint> shapedSamples(Shape shape, std::size_t count, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<DataPoint> points;
    points.reserve(count);
    // A throughZero spectrum starts at minus half its length times the 0.01 step, so the
    // wavelengths cross zero near the middle.
    double wavelength = shape == Shape::throughZero ? -0.01 * double(count) / 2.0 : 3800.0;
    if (shape == Shape::belowResolution) {
        wavelength = 1e17;
    }
    // Intensities are rounded to multiples of 1, 1/4 or 1/64, which makes ties common.
    const double coarseness = std::array{1.0, 4.0, 64.0}[random() % 3];
    double flatValue = 0.0;
    std::size_t flatLeft = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double step = 0.01;
        switch (shape) {
        case Shape::gaps:
            // One step in a thousand is a jump of up to 50, which leaves runs of empty slots.
            step = unit(random) < 0.001 ? 50.0 * unit(random) : 0.01;
            break;
        case Shape::repeatedWavelengths:
            step = unit(random) < 0.3 ? 0.0 : 0.01 + 0.02 * unit(random);
            break;
        case Shape::lonelyEnds:
            // Only the steps into the second sample and into the last sample are 1000 wide, which
            // isolates the first and last samples.
            step = (i == 1 || i + 1 == count) ? 1000.0 : 0.01;
            break;
        case Shape::belowResolution:
            step = 0.0; // set below
            break;
        default:
            break;
        }
        if (shape == Shape::belowResolution) {
            wavelength = 1e17 + 3.0 * double(i); // the doubles near 1e17 are 16 apart: runs of equal ones
        } else if (i > 0) {
            wavelength += step;
        }
        // A flat stretch starts with probability 0.001 and holds one rounded value for up to 2999
        // samples.
        if (flatLeft == 0 && unit(random) < 0.001) {
            flatLeft = random() % 3000;
            flatValue = std::round(unit(random) * coarseness) / coarseness;
        }
        double intensity = flatValue;
        if (flatLeft > 0) {
            --flatLeft;
        } else {
            intensity = std::round((std::sin(double(i) / 40.0) + unit(random)) * coarseness) / coarseness;
        }
        // Half of the zero intensities become -0.0, so the tie rules must also pick the right sign
        // of zero.
        if (intensity == 0.0 && random() % 2 == 0) {
            intensity = -0.0;
        }
        points.push_back({wavelength, intensity});
    }
    return points;
}

// Bits are compared instead of values, so +0.0 and -0.0 count as different.
std::vector<std::array<std::uint64_t, 3>> bucketBits(const std::vector<BucketRange>& buckets) {
    std::vector<std::array<std::uint64_t, 3>> bits;
    for (const BucketRange& bucket : buckets) {
        bits.push_back({std::bit_cast<std::uint64_t>(bucket.minIntensity),
                        std::bit_cast<std::uint64_t>(bucket.maxIntensity), std::uint64_t(bucket.hasData)});
    }
    return bits;
}

void expectScanEqualsThePlainRules(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    // The seed picks the shape (seed mod 6) and the length ((seed / 6) mod 4).
    const auto shape = static_cast<Shape>(seed % std::uint64_t(Shape::shapeCount));
    const std::size_t count = std::array<std::size_t, 4>{3001, 20000, 150000, 400000}[(seed / 6) % 4];
    const int bucketCount = std::array{1, 7, 1024, 1024, 5000}[random() % 5];
    // The last choice, one less than the sample count, is a budget just below the length of the
    // spectrum.
    const int budget = std::array{3, 4, 101, 3000, 3000, int(count) - 1}[random() % 6];
    std::ostringstream name;
    name << "seed " << seed << " (" << shapeName(shape) << ", " << count << " samples, " << bucketCount
         << " buckets, budget " << budget << "; rerun it alone with HALVANE_TEST_SEED=" << seed << ")";
    SCOPED_TRACE(name.str());

    const std::vector<DataPoint> points = shapedSamples(shape, count, random);
    AscendingSpectrumScan scan(points.size(), points.front().wavelength, points.back().wavelength,
                               bucketCount, budget);
    // Passing the announced count and the true first and last wavelengths must leave the scan
    // usable.
    ASSERT_TRUE(scan.isApplicable());
    // Blocks of random length, as a reader hands them over.
    for (std::size_t start = 0; start < points.size();) {
        // Blocks are 1 to 9000 samples long and the last one is cut to what remains.
        const std::size_t length = std::min(points.size() - start, std::size_t(1 + random() % 9000));
        ASSERT_TRUE(scan.add(std::span<const DataPoint>(points).subspan(start, length)))
            << "block at " << start;
        start += length;
    }

    // std::min and std::max return their first argument on a tie, so the earliest of equal
    // extremes is kept, including its sign of zero.
    double minIntensity = points.front().intensity;
    double maxIntensity = minIntensity;
    for (const DataPoint& point : points) {
        minIntensity = std::min(minIntensity, point.intensity);
        maxIntensity = std::max(maxIntensity, point.intensity);
    }
    const SeriesRange range{points.front().wavelength, points.back().wavelength, minIntensity, maxIntensity};
    // computeBuckets is the plain rule the scan's buckets must equal exactly.
    EXPECT_EQ(bucketBits(scan.buckets()), bucketBits(*computeBuckets(points, range, bucketCount)));
    const std::vector<std::size_t> expectedDisplay =
        reduceForDisplayIndices(points, budget, range.minWavelength, range.maxWavelength);
    EXPECT_EQ(scan.displayPointIndices(points), expectedDisplay);

    const Result<ParsedData, FITSError> finished = scan.finish(points, std::nullopt, std::nullopt);
    ASSERT_TRUE(finished);
    // The bit comparisons catch a +0.0/-0.0 mismatch, which == on the range would miss.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(finished->range->minIntensity),
              std::bit_cast<std::uint64_t>(minIntensity));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(finished->range->maxIntensity),
              std::bit_cast<std::uint64_t>(maxIntensity));
    EXPECT_EQ(finished->range, range);
    EXPECT_EQ(sampleBitsOf(finished->displayPoints), sampleBitsOf(pointsAtIndices(points, expectedDisplay)));
    EXPECT_EQ(sampleBitsOf(finished->points), sampleBitsOf(points));
}

TEST(AscendingSpectrumScanDifferential, SameBucketsAndDisplayPointsAsThePlainRules) {
    // Setting HALVANE_TEST_SEED runs only that seed, which is the seed the trace message names.
    const QByteArray requestedSeed = qgetenv("HALVANE_TEST_SEED");
    if (!requestedSeed.isEmpty()) {
        expectScanEqualsThePlainRules(requestedSeed.toULongLong());
        return;
    }
    // Every shape at every length, with random bucket counts and budgets.
    constexpr std::uint64_t firstSeed = 3100;
    // Seeds 3100 to 3123 cover each length index exactly once per shape. For example, 3100 and
    // 3101 give length index 0 with shapes 4 and 5, and 3120 to 3123 give index 0 with shapes 0 to
    // 3.
    for (std::uint64_t seed = firstSeed; seed < firstSeed + 24; ++seed) {
        expectScanEqualsThePlainRules(seed);
    }
}

// The five cases cover a wavelength that goes backwards, one above the announced last, a NaN
// wavelength, an infinite intensity and a NaN in the final sample.
TEST(AscendingSpectrumScan, GoesOffTrackOnASampleOutOfOrderOrNotFinite) {
    struct Case {
        const char* name;
        std::size_t position;
        DataPoint sample;
    };
    const Case cases[] = {
        {"a wavelength below the previous one", 2500, {3800.0, 1.0}},
        {"a wavelength above the announced last one", 2500, {1e9, 1.0}},
        {"a NaN wavelength", 4000, {std::nan(""), 1.0}},
        {"an infinite intensity", 10, {3800.1, infinity}},
        {"a NaN intensity in the last sample", 4999, {3800.0 + 0.01 * 4999, std::nan("")}},
    };
    for (const Case& test : cases) {
        std::vector<DataPoint> points;
        for (int i = 0; i < 5000; ++i) {
            points.push_back({3800.0 + 0.01 * i, std::sin(i * 0.1)});
        }
        // The changed sample never alters the last wavelength, so the announced last wavelength
        // stays 3800 + 0.01 * 4999.
        points[test.position] = test.sample;
        AscendingSpectrumScan scan(points.size(), points.front().wavelength, 3800.0 + 0.01 * 4999,
                                   defaultBucketCount, defaultMaxDisplayPoints);
        ASSERT_TRUE(scan.isApplicable()) << test.name;
        const std::span<const DataPoint> all(points);
        // The first half of the samples before the bad one is still accepted.
        EXPECT_TRUE(scan.add(all.first(test.position / 2))) << test.name;
        EXPECT_FALSE(scan.add(all.subspan(test.position / 2))) << test.name;
        // A later block of good samples is refused as well, because the failure persists.
        EXPECT_FALSE(scan.add(all.first(1))) << test.name << ": stays off track";
    }
}

} // namespace
