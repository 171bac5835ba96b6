/*
 * Tests the spectrum steps. finishSpectrum checks its points, sorts them stably by wavelength, and
 * yields the unpadded range, intensity buckets and a reduced display list. The tests also cover
 * the separate helpers computeBuckets, reduceForDisplay and its index form, pointsInRange,
 * paddedIntensityInterval, bucketWindow and intensityRange. Several tests rebuild finishSpectrum's
 * results by calling these helpers on a stably sorted copy, so both paths must agree. Point lists
 * are compared through sampleBitsOf, so matches are exact to the bit.
 */
#include "reduction/SpectrumReduction.h"
#include "PointSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace halvane;
using halvane::testing_support::sampleBitsOf;

using namespace Qt::StringLiterals;

namespace {

DataPoint point(double wavelength, double intensity) {
    return DataPoint{wavelength, intensity};
}

// Wavelengths step by 1 from the start, and intensities follow a sine, so they rise and fall and
// reduction has extremes to choose.
PointList ramp(int count, double startWavelength = 0.0) {
    PointList points;
    for (int i = 0; i < count; ++i) {
        points.push_back(point(startWavelength + i, std::sin(i * 0.37) * 100.0));
    }
    return points;
}

// The identity index list, which is what the index form returns when it keeps every point.
std::vector<std::size_t> positionsUpTo(std::size_t count) {
    std::vector<std::size_t> positions(count);
    for (std::size_t i = 0; i < count; ++i) {
        positions[i] = i;
    }
    return positions;
}

// Runs finishSpectrum with no metadata or header text and with the default bucket count and
// display budget.
Result<ParsedData, FITSError> finish(PointList points) {
    return finishSpectrum(std::move(points), std::nullopt, std::nullopt, defaultBucketCount,
                          defaultMaxDisplayPoints);
}

const double nan = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// ---- finishSpectrum ------------------------------------------------------------------------------

TEST(FinishSpectrum, RejectsEmptyNonFiniteAndUnplottableData) {
    struct Case {
        const char* name;
        PointList points;
        QString message;
    };
    // Error messages are compared as exact strings, so changing their wording breaks these cases.
    const QString nonFinite =
        u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s;
    const QString tooLarge = u"Spectrum values exceed the supported plotting range."_s;
    // The only non-finite value is the last of 5000 samples, so the check must reach the end of
    // the list.
    PointList lastIsInfinite = ramp(5000);
    lastIsInfinite.back().intensity = infinity;
    // The last four cases are finite but fail: a span of 2e308 overflows, a flat 1.79e308 padded
    // by 5% passes the largest double, and a span of 1.75e308 padded by 8.75e306 reaches about
    // 1.84e308.
    const std::vector<Case> cases = {
        {"no points", {}, u"No valid spectrum data points were found."_s},
        {"NaN wavelength first", {point(nan, 1.0), point(2.0, 1.0)}, nonFinite},
        {"NaN intensity", {point(1.0, 1.0), point(2.0, nan)}, nonFinite},
        {"infinite wavelength", {point(1.0, 1.0), point(-infinity, 1.0)}, nonFinite},
        {"one infinite sample among thousands", lastIsInfinite, nonFinite},
        {"intensities of 1e308 and -1e308", {point(1.0, 1e308), point(2.0, -1e308)}, tooLarge},
        {"wavelengths of 1e308 and -1e308", {point(1e308, 1.0), point(-1e308, 2.0)}, tooLarge},
        {"a flat series whose padding overflows", {point(1.0, 1.79e308), point(2.0, 1.79e308)}, tooLarge},
        {"a span just inside whose padding overflows", {point(1.0, 1.75e308), point(2.0, 0.0)}, tooLarge},
    };
    for (const Case& test : cases) {
        const Result<ParsedData, FITSError> result = finish(test.points);
        ASSERT_FALSE(result) << test.name;
        EXPECT_EQ(result.error().kind, FITSError::Kind::invalidData) << test.name;
        EXPECT_EQ(result.error().message, test.message) << test.name;
    }
}

TEST(FinishSpectrum, AcceptsLargeValuesThatStillPlot) {
    // A span of 2e307 pads by 1e306 and stays finite, and the stored range is the unpadded
    // extremes.
    const Result<ParsedData, FITSError> result = finish({point(1.0, 1e307), point(2.0, -1e307)});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->range, (SeriesRange{1.0, 2.0, -1e307, 1e307}));
}

TEST(FinishSpectrum, SortsStablyOnlyWhereNeeded) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> samples;
        std::vector<int> expectedOrder; // input positions in output order
    };
    // Equal wavelengths keep their input order. In the descending case, 2 at position 1 stays
    // ahead of 2 at position 2, giving 3, 1, 2, 0.
    const std::vector<Case> cases = {
        {"already ascending with ties", {{1, 0}, {2, 1}, {2, 2}, {3, 3}}, {0, 1, 2, 3}},
        {"strictly descending", {{4, 0}, {3, 1}, {2, 2}, {1, 3}}, {3, 2, 1, 0}},
        {"descending with ties keeps tie order", {{3, 0}, {2, 1}, {2, 2}, {1, 3}}, {3, 1, 2, 0}},
        {"shuffled with ties", {{5, 0}, {1, 1}, {5, 2}, {0, 3}, {1, 4}, {5, 5}}, {3, 1, 4, 0, 2, 5}},
        {"single point", {{7, 0}}, {0}},
    };
    for (const Case& test : cases) {
        PointList points;
        for (const auto& [wavelength, intensity] : test.samples) {
            points.push_back(point(wavelength, intensity));
        }
        // Each intensity is the sample's input position, so the values name the points.
        PointList expected;
        for (int position : test.expectedOrder) {
            expected.push_back(points[std::size_t(position)]);
        }
        const Result<ParsedData, FITSError> result = finish(points);
        ASSERT_TRUE(result) << test.name;
        EXPECT_EQ(sampleBitsOf(result->points), sampleBitsOf(expected)) << test.name;
        // Every case is far under the display budget, so the display points are the sorted points
        // unchanged.
        EXPECT_EQ(sampleBitsOf(result->displayPoints), sampleBitsOf(expected)) << test.name;
    }
}

TEST(FinishSpectrum, RangeIsTheUnpaddedExtremes) {
    const Result<ParsedData, FITSError> result =
        finish({point(6563.0, 4.0), point(4861.0, -2.0), point(5007.0, 9.5), point(7000.0, 1.0)});
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->range);
    EXPECT_EQ(*result->range, (SeriesRange{4861.0, 7000.0, -2.0, 9.5}));
}

TEST(FinishSpectrum, ReducesForDisplayOnlyAboveTheBudget) {
    struct Case {
        int count;
        bool isReduced;
    };
    // 3000 points stay unreduced and 3001 are reduced, which places the edge at the default
    // display budget: reduction happens only when the count exceeds it.
    for (const Case& test : {Case{2999, false}, Case{3000, false}, Case{3001, true}, Case{100000, true}}) {
        const PointList points = ramp(test.count);
        const Result<ParsedData, FITSError> result = finish(points);
        ASSERT_TRUE(result) << test.count;
        EXPECT_EQ(result->points.size(), std::size_t(test.count));
        if (test.isReduced) {
            EXPECT_LE(result->displayPoints.size(), std::size_t(defaultMaxDisplayPoints)) << test.count;
            EXPECT_LT(result->displayPoints.size(), std::size_t(test.count)) << test.count;
        } else {
            EXPECT_EQ(sampleBitsOf(result->displayPoints), sampleBitsOf(points)) << test.count;
        }
        ASSERT_TRUE(result->buckets);
        // The bucket count is the requested one whether or not the points were reduced.
        EXPECT_EQ(result->buckets->size(), std::size_t(defaultBucketCount));
    }
}

TEST(FinishSpectrum, SingleWavelengthGivesOneBucketAndNoReduction) {
    PointList points;
    // All 5000 samples share one wavelength, giving a zero span, and i % 17 - 3 spans intensities
    // -3 to 13.
    for (int i = 0; i < 5000; ++i) {
        points.push_back(point(5000.0, double(i % 17) - 3.0));
    }
    const Result<ParsedData, FITSError> result = finish(points);
    ASSERT_TRUE(result);
    // Although 5000 exceeds the budget, a zero-width window leaves the points unreduced, like the
    // empty-window case of reduceForDisplay.
    EXPECT_EQ(sampleBitsOf(result->displayPoints), sampleBitsOf(points));
    ASSERT_TRUE(result->buckets);
    ASSERT_EQ(result->buckets->size(), std::size_t(1));
    EXPECT_EQ(result->buckets->front(), (BucketRange{-3.0, 13.0, true}));
}

TEST(FinishSpectrum, PassesMetadataAndHeaderTextThrough) {
    const ParsedMetadata metadata{u"NGC 6543"_s, std::nullopt};
    const Result<ParsedData, FITSError> result =
        finishSpectrum({point(1.0, 2.0)}, metadata, u"END"_s, defaultBucketCount, defaultMaxDisplayPoints);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->metadata, metadata);
    EXPECT_EQ(result->headerText, u"END"_s);
    const Result<ParsedData, FITSError> bare = finish({point(1.0, 2.0)});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->metadata, std::nullopt);
    EXPECT_EQ(bare->headerText, std::nullopt);
}

TEST(FinishSpectrum, BucketsAndDisplayPointsAreThoseOfTheSeparateSteps) {
    std::mt19937_64 random(17);
    struct Case {
        int count;
        int bucketCount;
        int budget;
    };
    // The cases include a bucket count of 0, budgets of 2 and 3, and a budget just under the
    // count.
    for (const Case& test : {Case{5000, 1024, 3000}, Case{20000, 7, 101}, Case{3001, 1, 3000},
                             Case{100, 1024, 3}, Case{100, 0, 10}, Case{50, 5, 2}}) {
        PointList ascending;
        double wavelength = -20.0;
        for (int i = 0; i < test.count; ++i) {
            // Steps of 0, 0.3 or 0.6 repeat some wavelengths, so the stable order of ties matters.
            wavelength += double(random() % 3) * 0.3; // ties included
            ascending.push_back(point(wavelength, double(random() % 50)));
        }
        PointList shuffled = ascending;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        // The three orders reach the sort from sorted, random and reversed input, and all must
        // give the stable-sorted copy.
        PointList descending(ascending.rbegin(), ascending.rend());
        for (const auto& [order, points] :
             {std::pair{"ascending", ascending}, std::pair{"shuffled", shuffled},
              std::pair{"descending", descending}}) {
            const std::string name = std::string(order) + ", " + std::to_string(test.count) + " points, " +
                                     std::to_string(test.bucketCount) + " buckets, budget " +
                                     std::to_string(test.budget);
            PointList sorted = points;
            std::stable_sort(sorted.begin(), sorted.end(), [](const DataPoint& a, const DataPoint& b) {
                return a.wavelength < b.wavelength;
            });
            const Result<ParsedData, FITSError> result =
                finishSpectrum(points, std::nullopt, std::nullopt, test.bucketCount, test.budget);
            ASSERT_TRUE(result) << name;
            EXPECT_EQ(sampleBitsOf(result->points), sampleBitsOf(sorted)) << name;
            const auto [lowest, highest] =
                std::minmax_element(sorted.begin(), sorted.end(), [](const DataPoint& a, const DataPoint& b) {
                    return a.intensity < b.intensity;
                });
            EXPECT_EQ(*result->range, (SeriesRange{sorted.front().wavelength, sorted.back().wavelength,
                                                   lowest->intensity, highest->intensity}))
                << name;
            // The buckets must equal those computed from the sorted points and the result's own
            // range, including when the bucket count is 0.
            EXPECT_EQ(result->buckets, computeBuckets(sorted, result->range, test.bucketCount)) << name;
            const PointList reduced =
                reduceForDisplay(sorted, test.budget, sorted.front().wavelength, sorted.back().wavelength);
            EXPECT_EQ(sampleBitsOf(result->displayPoints), sampleBitsOf(reduced)) << name;
        }
    }
}

TEST(FinishSpectrum, LargeSortedInputFailsLikeAnyOther) {
    // The overflowing intensities sit in the middle of an already sorted list, and they must still
    // be rejected.
    PointList tooLarge = ramp(5000);
    tooLarge[10].intensity = 1e308;
    tooLarge[20].intensity = -1e308;
    const Result<ParsedData, FITSError> large = finish(tooLarge);
    ASSERT_FALSE(large);
    EXPECT_EQ(large.error().message, u"Spectrum values exceed the supported plotting range."_s);

    PointList unsortedWithNaN = ramp(5000);
    // The swap makes the list unsorted, so the NaN is met on the sorting path and must give the
    // same error as sorted input.
    std::swap(unsortedWithNaN[5], unsortedWithNaN[6]);
    unsortedWithNaN[4000].wavelength = nan;
    const Result<ParsedData, FITSError> notANumber = finish(unsortedWithNaN);
    ASSERT_FALSE(notANumber);
    EXPECT_EQ(notANumber.error().message,
              u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s);
}

// ---- computeBuckets ------------------------------------------------------------------------------

TEST(ComputeBuckets, AbsentWithoutRangeOrPoints) {
    const PointList points = ramp(10);
    // No range or no points means no buckets at all, not a list of empty buckets.
    EXPECT_EQ(computeBuckets(points, std::nullopt, 4), std::nullopt);
    EXPECT_EQ(computeBuckets({}, SeriesRange{0, 9, 0, 1}, 4), std::nullopt);
}

TEST(ComputeBuckets, PlacesEachSampleByItsFractionOfTheSpan) {
    // Span 0..8 in 4 buckets of width 2; the sample at the maximum lands in the last bucket.
    const PointList points = {point(0.0, 5.0), point(1.9, -1.0), point(2.0, 7.0), point(4.5, 3.0),
                              point(8.0, 2.0)};
    const std::optional<std::vector<BucketRange>> buckets =
        computeBuckets(points, SeriesRange{0, 8, -1, 7}, 4);
    ASSERT_TRUE(buckets);
    const std::vector<BucketRange> expected = {BucketRange{-1.0, 5.0, true}, BucketRange{7.0, 7.0, true},
                                               BucketRange{3.0, 3.0, true}, BucketRange{2.0, 2.0, true}};
    EXPECT_EQ(*buckets, expected);
}

TEST(ComputeBuckets, EmptyBucketsHoldTheLargestDoubles) {
    // Samples at 0 and 10 in five buckets land in buckets 0 and 4, leaving buckets 1 to 3 empty.
    const PointList points = {point(0.0, 1.0), point(10.0, 2.0)};
    const std::optional<std::vector<BucketRange>> buckets =
        computeBuckets(points, SeriesRange{0, 10, 1, 2}, 5);
    ASSERT_TRUE(buckets);
    ASSERT_EQ(buckets->size(), std::size_t(5));
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE((*buckets)[i].hasData) << i;
        // An empty bucket starts at the largest double for its minimum and the lowest for its
        // maximum, so any real sample replaces both.
        EXPECT_EQ((*buckets)[i].minIntensity, 1.7976931348623157e308) << i;
        EXPECT_EQ((*buckets)[i].maxIntensity, -1.7976931348623157e308) << i;
    }
}

// ---- reduceForDisplay ----------------------------------------------------------------------------

TEST(ReduceForDisplay, ReturnsThePointsUnchangedWhenNothingToReduce) {
    const PointList points = ramp(50);
    struct Case {
        const char* name;
        int budget;
        double lo;
        double hi;
    };
    // A budget of 2 or less, a budget at or above the count, and a window with lo at or above hi
    // all leave every point kept.
    for (const Case& test : {Case{"budget 2", 2, 0, 49}, Case{"budget 0", 0, 0, 49},
                             Case{"budget 50", 50, 0, 49}, Case{"budget above count", 80, 0, 49},
                             Case{"empty window", 10, 5, 5}, Case{"reversed window", 10, 49, 0}}) {
        EXPECT_EQ(reduceForDisplayIndices(points, test.budget, test.lo, test.hi),
                  positionsUpTo(points.size()))
            << test.name;
        EXPECT_EQ(sampleBitsOf(reduceForDisplay(points, test.budget, test.lo, test.hi)), sampleBitsOf(points))
            << test.name;
    }
}

TEST(ReduceForDisplay, SlotEmitsLowestAndHighestInWavelengthOrder) {
    // Budget 4: two slots over 0..4, [0, 2) and [2, 4].
    const PointList points = {
        point(0.0, 5.0), point(0.5, 9.0), point(1.0, 1.0), point(1.5, 4.0), // low after high
        point(2.0, 3.0), point(2.5, 0.0), point(3.0, 8.0), point(4.0, 6.0), // high after low
    };
    EXPECT_EQ(reduceForDisplayIndices(points, 4, 0.0, 4.0), (std::vector<std::size_t>{1, 2, 5, 6}));
    EXPECT_EQ(sampleBitsOf(reduceForDisplay(points, 4, 0.0, 4.0)),
              sampleBitsOf(PointList{points[1], points[2], points[5], points[6]}));
}

TEST(ReduceForDisplay, TiesKeepTheFirstPointAndOnePointIsEmittedOnce) {
    // Budget 6: three slots over 0..6; slot 0 is flat, slot 1 holds one sample, slot 2 is empty
    // except for samples outside the window that fall into the end slots.
    const PointList points = {point(-5.0, 1.0), point(0.0, 2.0), point(1.0, 2.0), point(1.5, 2.0),
                              point(3.0, 7.0),  point(9.0, 4.0), point(10.0, 4.0)};
    // Slot 0: lowest -5.0 (1.0), highest 0.0 (first of the 2.0s); slot 1: 3.0 alone;
    // slot 2: the two 4.0 samples beyond hi, the first keeps both roles.
    EXPECT_EQ(reduceForDisplayIndices(points, 6, 0.0, 6.0), (std::vector<std::size_t>{0, 1, 4, 5}));
    // The point at -5.0 is clamped into slot 0, and the two 4.0s at 9 and 10 into slot 2, where
    // strict comparison keeps index 5 as both extremes.
    EXPECT_EQ(sampleBitsOf(reduceForDisplay(points, 6, 0.0, 6.0)),
              sampleBitsOf(PointList{points[0], points[1], points[4], points[5]}));
}

TEST(ReduceForDisplay, KeepsEverySlotsExtremesWithinBudget) {
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> intensity(-50.0, 50.0);
    PointList points;
    double wavelength = 3800.0;
    for (int i = 0; i < 20000; ++i) {
        // Steps of 0 to 0.75 in quarters repeat wavelengths, and rounding makes intensities
        // collide often.
        wavelength += double(random() % 4) * 0.25;                          // repeated wavelengths too
        points.push_back(point(wavelength, std::round(intensity(random)))); // many equal intensities
    }
    const int budget = 1001; // odd: 500 slots
    const double lo = points.front().wavelength;
    const double hi = points.back().wavelength;
    const PointList reduced = reduceForDisplay(points, budget, lo, hi);

    // 500 slots of at most two points each bound the result at 1000.
    EXPECT_LE(reduced.size(), std::size_t(1000));
    EXPECT_TRUE(std::is_sorted(reduced.begin(), reduced.end(), [](const DataPoint& a, const DataPoint& b) {
        return a.wavelength < b.wavelength;
    }));
    // Every slot's minimum and maximum intensity appears as its first holder.
    std::vector<std::optional<std::size_t>> lowest(500);
    std::vector<std::optional<std::size_t>> highest(500);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto slot =
            std::size_t(std::clamp(std::floor((points[i].wavelength - lo) / (hi - lo) * 500.0), 0.0, 499.0));
        // The strict comparisons keep the earliest index among equal intensities, matching the tie
        // rule of the reduction.
        if (!lowest[slot] || points[*lowest[slot]].intensity > points[i].intensity) {
            lowest[slot] = i;
        }
        if (!highest[slot] || points[i].intensity > points[*highest[slot]].intensity) {
            highest[slot] = i;
        }
    }
    const std::vector<std::size_t> reducedIndices = reduceForDisplayIndices(points, budget, lo, hi);
    // The point form must equal the index form looked up in the original list.
    EXPECT_EQ(sampleBitsOf(reduced), sampleBitsOf(pointsAtIndices(points, reducedIndices)));
    std::size_t expectedCount = 0;
    for (std::size_t slot = 0; slot < 500; ++slot) {
        if (!lowest[slot]) {
            continue;
        }
        // A slot whose lowest and highest are the same sample contributes one point, others two,
        // and the total must match exactly.
        expectedCount += *lowest[slot] == *highest[slot] ? 1 : 2;
        EXPECT_NE(std::find(reducedIndices.begin(), reducedIndices.end(), *lowest[slot]),
                  reducedIndices.end())
            << slot;
        EXPECT_NE(std::find(reducedIndices.begin(), reducedIndices.end(), *highest[slot]),
                  reducedIndices.end())
            << slot;
    }
    EXPECT_EQ(reduced.size(), expectedCount);
}

// ---- pointsInRange -------------------------------------------------------------------------------

TEST(PointsInRange, IncludesBothEndsAndFindsTheRun) {
    // Two samples share wavelength 2, so a run must include both.
    const PointList points = {point(1, 0), point(2, 0), point(2, 1), point(3, 0), point(5, 0)};
    struct Case {
        const char* name;
        double lo;
        double hi;
        std::size_t first;
        std::size_t count;
    };
    // Both ends are inclusive. A reversed window or a NaN end gives nothing, and infinite ends
    // give everything.
    const Case cases[] = {
        {"ends on samples", 2, 3, 1, 3},    {"ends between samples", 1.5, 4, 1, 3},
        {"everything", -10, 10, 0, 5},      {"single sample", 5, 5, 4, 1},
        {"nothing inside", 3.5, 4.5, 0, 0}, {"below all", -3, 0.5, 0, 0},
        {"above all", 6, 9, 0, 0},          {"reversed window", 4, 2, 0, 0},
        {"NaN end", nan, 3, 0, 0},          {"infinite window", -infinity, infinity, 0, 5},
    };
    for (const Case& test : cases) {
        const std::span<const DataPoint> inside = pointsInRange(points, test.lo, test.hi);
        ASSERT_EQ(inside.size(), test.count) << test.name;
        // An empty result has no meaningful position, so only non-empty runs are checked for where
        // they start.
        if (test.count > 0) {
            EXPECT_EQ(inside.data(), points.data() + test.first) << test.name;
        }
    }
    EXPECT_TRUE(pointsInRange({}, 0, 1).empty());
}

// ---- paddedIntensityInterval, bucketWindow, intensityRange ---------------------------------------

TEST(PaddedIntensityInterval, PadsByFivePercentOrHalfAUnit) {
    struct Case {
        double low;
        double high;
        Interval expected;
    };
    // Padding is 5% of the span when it is non-zero: 0..10 pads 0.5 and -2..2 pads 0.2. A flat 10
    // or -4 pads 5% of its size, 0.5 or 0.2, and a flat 0 pads 0.5.
    const Case cases[] = {
        {0.0, 10.0, {-0.5, 10.5}},  {0.0, 0.0, {-0.5, 0.5}},  {10.0, 10.0, {9.5, 10.5}},
        {-4.0, -4.0, {-4.2, -3.8}}, {-2.0, 2.0, {-2.2, 2.2}},
    };
    for (const Case& test : cases) {
        const Interval padded = paddedIntensityInterval(test.low, test.high);
        EXPECT_DOUBLE_EQ(padded.lo, test.expected.lo) << test.low << ".." << test.high;
        EXPECT_DOUBLE_EQ(padded.hi, test.expected.hi) << test.low << ".." << test.high;
    }
}

TEST(BucketWindow, CoversTheWindowWithWholeBuckets) {
    struct Case {
        const char* name;
        int total;
        double lo;
        double hi;
        std::pair<int, int> expected;
    };
    // Series 100..200 in 10 buckets of width 10.
    const Case cases[] = {
        {"full range", 10, 100, 200, {0, 9}},      {"inside one bucket", 10, 112, 118, {1, 1}},
        {"on bucket edges", 10, 120, 140, {2, 3}}, {"beyond both ends", 10, 0, 1000, {0, 9}},
        {"entirely below", 10, 0, 50, {0, 0}},     {"entirely above", 10, 300, 400, {9, 9}},
        {"reversed window", 10, 150, 120, {1, 5}}, {"NaN window", 10, nan, nan, {0, 0}},
        {"one bucket", 1, 120, 130, {0, 0}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(bucketWindow(test.total, test.lo, test.hi, 100, 200), test.expected) << test.name;
    }
    // With a zero span every bucket is covered, and with no buckets the pair is 0, 0.
    EXPECT_EQ(bucketWindow(10, 0, 1, 5, 5), (std::pair{0, 9})) << "zero span";
    EXPECT_EQ(bucketWindow(0, 0, 1, 5, 5), (std::pair{0, 0})) << "no buckets";
}

TEST(IntensityRange, AnswersFromRangeOrBuckets) {
    // The range's intensity span is 60, so padding it by 5% gives -13..53, which the full-range
    // case returns.
    const std::optional<SeriesRange> range = SeriesRange{100, 200, -10, 50};
    // Ten buckets; bucket 1 holds 0..10, bucket 3 holds 20..30, the rest are empty.
    std::vector<BucketRange> buckets(10);
    buckets[1] = BucketRange{0, 10, true};
    buckets[3] = BucketRange{20, 30, true};

    EXPECT_EQ(intensityRange(0, 1, true, std::nullopt, &buckets), std::nullopt) << "no range";
    EXPECT_EQ(intensityRange(112, 113, true, range, &buckets), (Interval{-13, 53}))
        << "full range ignores buckets";
    // 110..140 covers buckets 1 to 3, whose data span 0..30 pads by 1.5. Within bucket 1 alone,
    // 0..10 pads by 0.5.
    EXPECT_EQ(intensityRange(110, 140, false, range, &buckets), (Interval{-1.5, 31.5})) << "buckets 1..3";
    EXPECT_EQ(intensityRange(115, 116, false, range, &buckets), (Interval{-0.5, 10.5})) << "part of bucket 1";
    // Windows whose buckets hold no data, missing buckets or an empty bucket list all give no
    // interval rather than a default.
    EXPECT_EQ(intensityRange(150, 190, false, range, &buckets), std::nullopt) << "no bucket with data";
    EXPECT_EQ(intensityRange(110, 140, false, range, nullptr), std::nullopt) << "no buckets";
    const std::vector<BucketRange> none;
    EXPECT_EQ(intensityRange(110, 140, false, range, &none), std::nullopt) << "empty buckets";
}

} // namespace
