/*
 * Differential tests that hold the fast paths of spectrum reduction to simple reference rules.
 * slotStartWavelengths is checked against the plain slot formula. AscendingSpectrumScan, fed
 * random blocks, must match computeBuckets, reduceForDisplayIndices and the plain range bit for
 * bit. The ascending-and-finite check must agree with a direct loop on each compiled path.
 * collectSpectrumSamples, under both non-finite policies and both wavelength orders, must match
 * finishSpectrum run on prefiltered samples. The seeded tests print their seed in the trace and
 * rerun a single seed when HALVANE_TEST_SEED is set.
 */
#include "reduction/AscendingSpectrumScan.h"

#include "io/SpectrumSampleCollector.h"
#include "reduction/AscendingFiniteCheck.h"

#include "PointSamples.h"
#include "reduction/DisplaySlots.h"
#include "reduction/SlotStarts.h"
#include "reduction/SpectrumReduction.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

using namespace halvane;
using halvane::testing_support::sampleBitsOf;
using namespace Qt::StringLiterals;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The reference slot rule: the wavelength's fraction of the span times the slot count, passed to
// clampedSlotIndex. Example: 0.5 in the span 0..1 with 3 slots gives 1.5 before clamping.
qsizetype plainSlotOf(double wavelength, double first, double last, qsizetype count) {
    return clampedSlotIndex((wavelength - first) / (last - first) * double(count), count);
}

// ---- slot starts ---------------------------------------------------------------------------------

struct SpanCase {
    double first;
    double last;
    qsizetype count;
};

// The table must have count + 1 entries, with minus and plus infinity as sentinels, and must never
// decrease. Each inner start k must be the smallest double whose plain slot is at least k, which
// the check shows by requiring the double just below it to map under k. A start of plus infinity
// is allowed only when even the last wavelength falls in a slot before k, so slot k is never
// reached.
void expectStartsMatchThePlainSlots(const SpanCase& c) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << "span " << c.first << ".." << c.last << ", "
                                    << c.count << " slots");
    const std::vector<double> starts = slotStartWavelengths(c.first, c.last, c.count);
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
        // A finite start lies above first, since first itself belongs to slot 0, and no higher
        // than last.
        ASSERT_GT(start, c.first) << "slot " << k;
        ASSERT_LE(start, c.last) << "slot " << k;
        ASSERT_GE(plainSlotOf(start, c.first, c.last, c.count), k) << "slot " << k;
        ASSERT_LT(plainSlotOf(std::nextafter(start, -infinity), c.first, c.last, c.count), k) << "slot " << k;
    }
}

TEST(SlotStartWavelengths, EachStartIsTheFirstWavelengthOfItsSlot) {
    // Hand spans cover sign changes, an entirely negative axis, three adjacent doubles with most
    // slots empty, a relative width of 1e-12, subnormal ends and a single slot.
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
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        // Random spans: |first| up to 0.5 * 10^11 in either sign, a width from 1e-8 to 1e8 times
        // |first| (or times 1e-3 near zero), and 1 to 6000 slots.
        const double first = (unit(random) - 0.5) * std::pow(10.0, std::floor(unit(random) * 12.0));
        const double span = std::pow(10.0, unit(random) * 16.0 - 8.0) * std::max(std::abs(first), 1e-3);
        const qsizetype count = qsizetype(1 + random() % 6000);
        expectStartsMatchThePlainSlots({first, first + span, count});
    }
}

// ---- the scan against the plain rules ------------------------------------------------------------

enum class Shape { even, gaps, repeatedWavelengths, lonelyEnds, belowResolution, throughZero, shapeCount };

// Names the shape in the trace; shapeCount only bounds the enum for the seed's modulo.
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
PointList shapedSamples(Shape shape, std::size_t count, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    PointList points;
    points.reserve(count);
    // throughZero starts at -0.005 per sample, so with steps of 0.01 the middle of the run lands
    // near zero. Example: 3001 samples start at -15.005 and end near 14.995.
    double wavelength = shape == Shape::throughZero ? -0.01 * double(count) / 2.0 : 3800.0;
    if (shape == Shape::belowResolution) {
        wavelength = 1e17;
    }
    // One of three intensity grids: whole numbers, quarters or 64ths.
    const double coarseness = std::array{1.0, 4.0, 64.0}[random() % 3];
    double flatValue = 0.0;
    std::size_t flatLeft = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double step = 0.01;
        switch (shape) {
        case Shape::gaps:
            // About one step in a thousand is a gap of up to 50.
            step = unit(random) < 0.001 ? 50.0 * unit(random) : 0.01;
            break;
        case Shape::repeatedWavelengths:
            // Three steps in ten repeat the wavelength; the rest advance by 0.01 to 0.03.
            step = unit(random) < 0.3 ? 0.0 : 0.01 + 0.02 * unit(random);
            break;
        case Shape::lonelyEnds:
            // Only the steps into the second sample and into the last are 1000, which isolates the
            // first and last samples.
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
        // With odds of one in a thousand per sample outside a stretch, a flat run of 0 to 2999
        // samples starts at this sample with one grid value.
        if (flatLeft == 0 && unit(random) < 0.001) {
            flatLeft = random() % 3000;
            flatValue = std::round(unit(random) * coarseness) / coarseness;
        }
        double intensity = flatValue;
        if (flatLeft > 0) {
            --flatLeft;
        } else {
            // Outside a flat run, a slow sine plus noise, rounded to the grid, so neighbours often
            // tie.
            intensity = std::round((std::sin(double(i) / 40.0) + unit(random)) * coarseness) / coarseness;
        }
        // Half of the zeros become minus zero, so each comparison below must also match sign bits.
        if (intensity == 0.0 && random() % 2 == 0) {
            intensity = -0.0;
        }
        points.push_back({wavelength, intensity});
    }
    return points;
}

// Compares buckets by bit pattern, so 0.0 and -0.0, which == treats as equal, must also match.
std::vector<std::array<std::uint64_t, 3>> bucketBits(const std::vector<BucketRange>& buckets) {
    std::vector<std::array<std::uint64_t, 3>> bits;
    for (const BucketRange& bucket : buckets) {
        bits.push_back({std::bit_cast<std::uint64_t>(bucket.minIntensity),
                        std::bit_cast<std::uint64_t>(bucket.maxIntensity), std::uint64_t(bucket.hasData)});
    }
    return bits;
}

// One seeded trial. seed mod 6 picks the shape and (seed / 6) mod 4 the length, so 24 consecutive
// seeds meet each pair once. Bucket count and display budget come from the generator. The scan is
// fed in blocks, and its buckets, display indices and finished spectrum are compared with the
// plain functions.
void expectScanEqualsThePlainRules(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const auto shape = static_cast<Shape>(seed % std::uint64_t(Shape::shapeCount));
    const std::size_t count = std::array<std::size_t, 4>{3001, 20000, 150000, 400000}[(seed / 6) % 4];
    const int bucketCount = std::array{1, 7, 1024, 1024, 5000}[random() % 5];
    // Budgets run from 3 up to one below the sample count.
    const int budget = std::array{3, 4, 101, 3000, 3000, int(count) - 1}[random() % 6];
    std::ostringstream name;
    name << "seed " << seed << " (" << shapeName(shape) << ", " << count << " samples, " << bucketCount
         << " buckets, budget " << budget << "; rerun it alone with HALVANE_TEST_SEED=" << seed << ")";
    SCOPED_TRACE(name.str());

    const PointList points = shapedSamples(shape, count, random);
    AscendingSpectrumScan scan(points.size(), points.front().wavelength, points.back().wavelength,
                               bucketCount, budget);
    ASSERT_TRUE(scan.isApplicable());
    // Blocks of random length, as a reader hands them over.
    for (std::size_t start = 0; start < points.size();) {
        // Blocks of 1 to 9000 samples; the last one is cut to what remains.
        const std::size_t length = std::min(points.size() - start, std::size_t(1 + random() % 9000));
        ASSERT_TRUE(scan.add(std::span<const DataPoint>(points).subspan(start, length)))
            << "block at " << start;
        start += length;
    }

    // The plain range folds in list order. std::min and std::max return their first argument
    // unless the second is strictly beyond it, so of 0.0 and -0.0 the earlier one is kept.
    double minIntensity = points.front().intensity;
    double maxIntensity = minIntensity;
    for (const DataPoint& point : points) {
        minIntensity = std::min(minIntensity, point.intensity);
        maxIntensity = std::max(maxIntensity, point.intensity);
    }
    const SeriesRange range{points.front().wavelength, points.back().wavelength, minIntensity, maxIntensity};
    EXPECT_EQ(bucketBits(scan.buckets()), bucketBits(*computeBuckets(points, range, bucketCount)));
    const std::vector<std::size_t> expectedDisplay =
        reduceForDisplayIndices(points, budget, range.minWavelength, range.maxWavelength);
    EXPECT_EQ(scan.displayPointIndices(points), expectedDisplay);

    const Result<ParsedData, FITSError> finished = scan.finish(points, std::nullopt, std::nullopt);
    ASSERT_TRUE(finished);
    // The extremes are compared as bits because range equality alone cannot tell zeros of
    // different sign apart.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(finished->range->minIntensity),
              std::bit_cast<std::uint64_t>(minIntensity));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(finished->range->maxIntensity),
              std::bit_cast<std::uint64_t>(maxIntensity));
    EXPECT_EQ(finished->range, range);
    EXPECT_EQ(sampleBitsOf(finished->displayPoints), sampleBitsOf(pointsAtIndices(points, expectedDisplay)));
    // Finishing keeps every sample as it was, bit for bit.
    EXPECT_EQ(sampleBitsOf(finished->points), sampleBitsOf(points));
}

TEST(AscendingSpectrumScanDifferential, SameBucketsAndDisplayPointsAsThePlainRules) {
    const QByteArray requestedSeed = qgetenv("HALVANE_TEST_SEED");
    // A seed taken from the environment reruns only that trial.
    if (!requestedSeed.isEmpty()) {
        expectScanEqualsThePlainRules(requestedSeed.toULongLong());
        return;
    }
    // Every shape at every length, with random bucket counts and budgets.
    constexpr std::uint64_t firstSeed = 3100;
    for (std::uint64_t seed = firstSeed; seed < firstSeed + 24; ++seed) {
        expectScanEqualsThePlainRules(seed);
    }
}

// Each case plants one bad sample. The samples before half its position go in as one block, which
// must pass. The rest, which holds the bad sample, must fail. Any further block fails too, since
// the scan stays off track.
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
        PointList points;
        // 5000 ascending samples 0.01 apart with a sine intensity, rebuilt for each case so that
        // only one planted fault is present.
        for (int i = 0; i < 5000; ++i) {
            points.push_back({3800.0 + 0.01 * i, std::sin(i * 0.1)});
        }
        points[test.position] = test.sample;
        AscendingSpectrumScan scan(points.size(), points.front().wavelength, 3800.0 + 0.01 * 4999,
                                   defaultBucketCount, defaultMaxDisplayPoints);
        ASSERT_TRUE(scan.isApplicable()) << test.name;
        const std::span<const DataPoint> all(points);
        EXPECT_TRUE(scan.add(all.first(test.position / 2))) << test.name;
        EXPECT_FALSE(scan.add(all.subspan(test.position / 2))) << test.name;
        EXPECT_FALSE(scan.add(all.first(1))) << test.name << ": stays off track";
    }
}

// ---- the block check, both ways -----------------------------------------------------------------

// The rule in its own words: every value finite, and no wavelength below the one before it.
bool ruleAscendingAndFinite(std::span<const DataPoint> points) {
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!std::isfinite(points[k].wavelength) || !std::isfinite(points[k].intensity)) {
            return false;
        }
        // Equal wavelengths pass and only a strict drop fails; -0.0 < 0.0 is false, so signed
        // zeros count as equal.
        if (k > 0 && points[k].wavelength < points[k - 1].wavelength) {
            return false;
        }
    }
    return true;
}

// Checks the plain path, the SSE2 path when the compiler targets SSE2, and the dispatching
// function, each against the rule.
void expectBothWaysFollowTheRule(std::span<const DataPoint> points, const std::string& name) {
    const bool expected = ruleAscendingAndFinite(points);
    EXPECT_EQ(isAscendingAndFinitePlain(points), expected) << name << " (plain)";
#if defined(__SSE2__)
    EXPECT_EQ(isAscendingAndFiniteSse2(points), expected) << name << " (SSE2)";
#endif
    EXPECT_EQ(isAscendingAndFinite(points), expected) << name;
}

TEST(AscendingAndFiniteCheck, PlainAndVectorPathsFollowTheRule) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        PointList points;
    };
    // Hand cases at the edges: empty and single-sample lists, ties, signed zeros, a drop of one
    // ulp, and faults at the first, last and a middle position. Intensities that only descend must
    // still pass.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"one sample", {{1.0, 2.0}}},
        {"one NaN intensity", {{1.0, nan}}},
        {"equal wavelengths", {{1.0, 2.0}, {1.0, 3.0}, {1.0, 4.0}}},
        {"signed zero wavelengths", {{0.0, 2.0}, {-0.0, 3.0}, {0.0, 4.0}}},
        {"descending by one step", {{1.0, 2.0}, {std::nextafter(1.0, 0.0), 3.0}}},
        {"NaN wavelength first", {{nan, 2.0}, {1.0, 3.0}}},
        {"infinite wavelength last", {{1.0, 2.0}, {infinity, 3.0}}},
        {"minus infinity intensity inside", {{1.0, 2.0}, {2.0, -infinity}, {3.0, 4.0}}},
        {"descending intensities only", {{1.0, 5.0}, {2.0, 4.0}, {3.0, -4.0}}},
    };
    for (const Case& c : cases) {
        expectBothWaysFollowTheRule(c.points, c.name);
    }
    // Random lists with one fault, or none, at any position, including the first and the last.
    const std::uint64_t seed = 20261217;
    std::mt19937_64 random(seed);
    const double faults[] = {nan, infinity, -infinity};
    for (int trial = 0; trial < 3000; ++trial) {
        // Lengths of 0 to 39 samples, so empty and very short lists come up often.
        const std::size_t count = std::size_t(random() % 40);
        PointList points;
        double wavelength = -5.0;
        for (std::size_t k = 0; k < count; ++k) {
            wavelength += double(random() % 3) * 0.5; // steps of 0, 0.5 and 1
            points.push_back({wavelength, double(int(random() % 9) - 4)});
        }
        // Three lists in four get a fault: a non-finite intensity, a non-finite wavelength or a
        // wavelength lowered by 0.25.
        if (count > 0 && random() % 4 != 0) {
            DataPoint& point = points[random() % count];
            switch (random() % 3) {
            case 0:
                point.intensity = faults[random() % 3];
                break;
            case 1:
                point.wavelength = faults[random() % 3];
                break;
            default:
                point.wavelength -= 0.25; // below its predecessor unless that one is lower still
                break;
            }
        }
        expectBothWaysFollowTheRule(points,
                                    "seed " + std::to_string(seed) + ", trial " + std::to_string(trial));
    }
}

// ---- the readers' collector against finishSpectrum -----------------------------------------------

enum class Fault {
    none,
    nonFiniteAtTheEnds,
    nonFiniteInside,
    descending,
    flat,
    runsEndAtBlockEdges,
    faultCount
};

// Names the fault in the trace; faultCount only bounds the enum for the seed's modulo.
const char* faultName(Fault fault) {
    switch (fault) {
    case Fault::none:
        return "ascending, finite";
    case Fault::nonFiniteAtTheEnds:
        return "NaN and infinities at the ends";
    case Fault::nonFiniteInside:
        return "NaN and infinities inside";
    case Fault::descending:
        return "descending";
    case Fault::flat:
        return "flat axis";
    case Fault::runsEndAtBlockEdges:
        return "bucket and slot runs ending at the collector's block edges";
    case Fault::faultCount:
        break;
    }
    return "?";
}

// Starts from a random shape and plants the fault on top. The loop bounds below call random()
// again on each pass, so each end gets at most four non-finite values.
PointList faultySamples(Fault fault, std::size_t count, std::mt19937_64& random) {
    const double nonFinite[] = {std::nan(""), infinity, -infinity};
    PointList points =
        shapedSamples(static_cast<Shape>(random() % std::uint64_t(Shape::shapeCount)), count, random);
    switch (fault) {
    case Fault::none:
    case Fault::faultCount:
        break;
    case Fault::nonFiniteAtTheEnds:
        for (std::size_t k = 0; k < std::size_t(random() % 5); ++k) {
            (random() % 2 == 0 ? points[k].intensity : points[k].wavelength) = nonFinite[random() % 3];
        }
        // At the tail only intensities turn non-finite, so the wavelengths there stay finite.
        for (std::size_t k = 0; k < std::size_t(random() % 5); ++k) {
            points[count - 1 - k].intensity = nonFinite[random() % 3];
        }
        break;
    case Fault::nonFiniteInside:
        for (int k = 0; k < 1 + int(random() % 3); ++k) {
            // Positions 1 to count - 2, so the first and last samples stay as drawn; the count
            // must exceed 2.
            DataPoint& point = points[1 + random() % (count - 2)];
            (random() % 2 == 0 ? point.intensity : point.wavelength) = nonFinite[random() % 3];
        }
        break;
    case Fault::descending:
        // Reversed samples descend, so no formula-axis pass runs for them.
        std::reverse(points.begin(), points.end());
        break;
    case Fault::flat:
        for (DataPoint& point : points) {
            // A constant wavelength gives a flat axis with zero span.
            point.wavelength = 4861.0;
        }
        break;
    case Fault::runsEndAtBlockEdges:
        // Wavelength k at sample k: with a span of 2^n blocks every bucket and slot edge below
        // falls on a multiple of 2048.
        for (std::size_t k = 0; k < count; ++k) {
            points[k].wavelength = double(k);
        }
        break;
    }
    return points;
}

// Compares two finished spectra bit by bit, or their errors.
void expectSameSpectrum(const Result<ParsedData, FITSError>& actual,
                        const Result<ParsedData, FITSError>& expected) {
    // The two results must both succeed or both fail; when they differ, the message of the failing
    // one is printed.
    ASSERT_EQ(bool(actual), bool(expected))
        << (actual ? expected.error() : actual.error()).message.toStdString();
    if (!expected) {
        EXPECT_EQ(actual.error(), expected.error());
        return;
    }
    EXPECT_EQ(actual->range, expected->range);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual->range->minIntensity),
              std::bit_cast<std::uint64_t>(expected->range->minIntensity));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual->range->maxIntensity),
              std::bit_cast<std::uint64_t>(expected->range->maxIntensity));
    ASSERT_EQ(bool(actual->buckets), bool(expected->buckets));
    if (expected->buckets) {
        EXPECT_EQ(bucketBits(*actual->buckets), bucketBits(*expected->buckets));
    }
    EXPECT_EQ(sampleBitsOf(actual->displayPoints), sampleBitsOf(expected->displayPoints));
    EXPECT_EQ(sampleBitsOf(actual->points), sampleBitsOf(expected->points));
    EXPECT_EQ(actual->metadata, expected->metadata);
    EXPECT_EQ(actual->headerText, expected->headerText);
}

// One seeded trial. seed mod 6 picks the fault and (seed / 6) mod 5 the length, so 30 consecutive
// seeds meet each pair once. The expected result is finishSpectrum on all samples under
// rejectFile, or on the finite ones only under leaveOut. The collector reads the same samples
// through sampleAt with the order unknown, and again with ascending order promised when the
// wavelengths allow it.
template <NonFiniteSamples policy> void expectCollectorEqualsFinishSpectrum(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const auto fault = static_cast<Fault>(seed % std::uint64_t(Fault::faultCount));
    std::size_t count = std::array<std::size_t, 5>{5, 2049, 4096, 20000, 150001}[(seed / 6) % 5];
    int bucketCount = std::array{1, 7, 1024, 5000}[random() % 4];
    int budget = std::array{3, 4, 101, 3000}[random() % 4];
    // The block-edge fault uses 2^n + 1 samples, so the span, count - 1, is a power of two; its
    // bucket counts and budgets are powers of two as well.
    if (fault == Fault::runsEndAtBlockEdges) {
        count = std::array<std::size_t, 3>{4097, 8193, 65537}[random() % 3];
        bucketCount = std::array{2, 4, 32}[random() % 3];
        budget = std::array{4, 8, 64}[random() % 3];
    }
    std::ostringstream name;
    name << "seed " << seed << " ("
         << (policy == NonFiniteSamples::leaveOut ? "non-finite samples left out"
                                                  : "non-finite samples rejected")
         << ", " << faultName(fault) << ", " << count << " samples, " << bucketCount << " buckets, budget "
         << budget << "; rerun it alone with HALVANE_TEST_SEED=" << seed << ")";
    SCOPED_TRACE(name.str());

    const PointList points = faultySamples(fault, count, random);
    // Hands the collector one sample at a time by index, as a reader decodes them.
    const auto sampleAt = [&points](qsizetype i) {
        return DecodedSample{points[std::size_t(i)].wavelength, points[std::size_t(i)].intensity};
    };
    const ParsedMetadata metadata{u"Target"_s, std::nullopt};
    const QString headerText = u"SIMPLE  =                    T"_s;
    PointList kept;
    for (const DataPoint& point : points) {
        // Under rejectFile every sample goes to finishSpectrum, so both sides must report the same
        // error for a non-finite one.
        if (policy == NonFiniteSamples::rejectFile ||
            (std::isfinite(point.wavelength) && std::isfinite(point.intensity))) {
            kept.push_back(point);
        }
    }
    const Result<ParsedData, FITSError> expected =
        finishSpectrum(std::move(kept), metadata, headerText, bucketCount, budget);
    {
        SCOPED_TRACE("wavelength order unknown");
        expectSameSpectrum(collectSpectrumSamples<policy>(qsizetype(points.size()), sampleAt, metadata,
                                                          headerText, bucketCount, budget),
                           expected);
    }
    // A reader promises ascending wavelengths only for a formula axis, whose wavelengths are all
    // finite and never descend; the intensities may still hold anything.
    const bool isFormulaAxis =
        std::all_of(points.begin(), points.end(),
                    [](const DataPoint& p) { return std::isfinite(p.wavelength); }) &&
        std::is_sorted(points.begin(), points.end(),
                       [](const DataPoint& a, const DataPoint& b) { return a.wavelength < b.wavelength; });
    if (isFormulaAxis) {
        SCOPED_TRACE("wavelengths ascending by construction");
        expectSameSpectrum(collectSpectrumSamples<policy, WavelengthOrder::ascendsWhereFinite>(
                               qsizetype(points.size()), sampleAt, metadata, headerText, bucketCount, budget),
                           expected);
    }
}

// Each seed runs under both policies; a requested seed does the same.
TEST(SpectrumSampleCollectorDifferential, SameSpectrumAsFinishSpectrumUnderBothPolicies) {
    const QByteArray requestedSeed = qgetenv("HALVANE_TEST_SEED");
    if (!requestedSeed.isEmpty()) {
        expectCollectorEqualsFinishSpectrum<NonFiniteSamples::rejectFile>(requestedSeed.toULongLong());
        expectCollectorEqualsFinishSpectrum<NonFiniteSamples::leaveOut>(requestedSeed.toULongLong());
        return;
    }
    // Every fault at every length, with random shapes, bucket counts and budgets.
    constexpr std::uint64_t firstSeed = 4200;
    for (std::uint64_t seed = firstSeed; seed < firstSeed + 30; ++seed) {
        expectCollectorEqualsFinishSpectrum<NonFiniteSamples::rejectFile>(seed);
        expectCollectorEqualsFinishSpectrum<NonFiniteSamples::leaveOut>(seed);
    }
}

} // namespace
