// The windowed reduction through the extrema index against the plain display reduction of the same
// window, on generated series with every kind of gap, at windows before, at, inside and past the data.

#include "plot/ChartPoints.h"
#include "reduction/WindowReduction.h"

#include "PointSamples.h"
#include "plot/ChartTestSeries.h"
#include "reduction/SlotStarts.h"
#include "reduction/SpectrumReduction.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace halvane {
namespace {

enum class SeriesShape {
    maskedBlueEnd,       // samples left out a few samples after the start
    maskedRedEnd,        // samples left out a few samples before the end
    lonelyFirstSample,   // the first sample far below the rest
    lonelyLastSample,    // the last sample far above the rest
    randomGaps,          // gaps of random widths anywhere
    equalWavelengthRuns, // runs of samples sharing one wavelength, some of them long
    mixed,               // all of the above at once
};
constexpr int shapeCount = 7;

const char* shapeName(SeriesShape shape) {
    switch (shape) {
    case SeriesShape::maskedBlueEnd:
        return "masked blue end";
    case SeriesShape::maskedRedEnd:
        return "masked red end";
    case SeriesShape::lonelyFirstSample:
        return "lonely first sample";
    case SeriesShape::lonelyLastSample:
        return "lonely last sample";
    case SeriesShape::randomGaps:
        return "random gaps";
    case SeriesShape::equalWavelengthRuns:
        return "runs of equal wavelengths";
    case SeriesShape::mixed:
        return "mixed";
    }
    return "?";
}

// A fixed overlay id, so that a seed reproduces a case exactly.
QUuid fixedOverlayId() {
    return QUuid(1, 0x4a1e, 0x7d1f, 0, 0, 0, 0, 0, 0, 0, 1);
}

// Wavelengths of an evenly sampled spectrum with the shape's gaps, ascending.
std::vector<double> shapedWavelengths(SeriesShape shape, std::size_t count, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double step = std::array{0.05, 0.013, 0.5}[random() % 3];
    const bool isMixed = shape == SeriesShape::mixed;
    const bool hasRandomGaps = shape == SeriesShape::randomGaps || isMixed;
    const bool hasEqualRuns = shape == SeriesShape::equalWavelengthRuns || isMixed;
    const std::size_t maskLength = 50 + random() % 6000;
    const std::size_t blueMaskStart = 1 + random() % 20;
    const std::size_t redMaskEnd = count + maskLength - 1 - random() % 20;

    std::vector<double> wavelengths;
    wavelengths.reserve(count + maskLength);
    double wavelength = 3800.0;
    std::size_t equalRunLeft = hasEqualRuns ? random() % 3000 : 0; // a long run may open the series
    while (wavelengths.size() < count + maskLength) {
        wavelengths.push_back(wavelength);
        if (equalRunLeft > 0) {
            --equalRunLeft;
            continue;
        }
        if (hasEqualRuns && unit(random) < 0.01) {
            equalRunLeft = unit(random) < 0.1 ? random() % 2000 : random() % 40;
        }
        wavelength += step;
        if (hasRandomGaps && unit(random) < 0.0005) {
            wavelength += step * std::exp(unit(random) * 9.0); // 1 to 8000 samples wide
        }
    }
    const auto erase = [&](std::size_t from, std::size_t to) {
        wavelengths.erase(wavelengths.begin() + static_cast<std::ptrdiff_t>(from),
                          wavelengths.begin() + static_cast<std::ptrdiff_t>(to));
    };
    // The series keeps `count` samples whichever stretch is left out.
    if (shape == SeriesShape::maskedBlueEnd || (isMixed && random() % 2 == 0)) {
        erase(blueMaskStart, blueMaskStart + maskLength);
    } else if (shape == SeriesShape::maskedRedEnd || isMixed) {
        erase(redMaskEnd - maskLength, redMaskEnd);
    } else {
        wavelengths.resize(count);
    }
    const double span = wavelengths.back() - wavelengths.front();
    if (shape == SeriesShape::lonelyFirstSample || (isMixed && random() % 2 == 0)) {
        wavelengths.front() = wavelengths[1] - span * (0.05 + 3.0 * unit(random));
    }
    if (shape == SeriesShape::lonelyLastSample || (isMixed && random() % 2 == 0)) {
        wavelengths.back() = wavelengths[count - 2] + span * (0.05 + 3.0 * unit(random));
    }
    return wavelengths;
}

PointList generatedSeries(SeriesShape shape, std::size_t count, std::mt19937_64& random) {
    const std::vector<double> wavelengths = shapedWavelengths(shape, count, random);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Intensities on a coarse grid so that equal values (ties for the lowest and highest) are common;
    // now and then a flat stretch where every sample ties.
    const double coarseness = std::array{2.0, 8.0, 64.0}[random() % 3];
    PointList points;
    points.reserve(wavelengths.size());
    double flatValue = 0.0;
    std::size_t flatLeft = 0;
    for (std::size_t i = 0; i < wavelengths.size(); ++i) {
        if (flatLeft == 0 && unit(random) < 0.0002) {
            flatLeft = random() % 5000;
            flatValue = std::round(unit(random) * coarseness) / coarseness;
        }
        double intensity = flatValue;
        if (flatLeft > 0) {
            --flatLeft;
        } else {
            intensity = std::round((std::sin(wavelengths[i] / 5.0) + unit(random)) * coarseness) / coarseness;
        }
        points.push_back({wavelengths[i], intensity});
    }
    return points;
}

// Window ends before, at, inside and past the data: the extremes, sample wavelengths, the middle of
// the widest gap and wavelengths between samples.
std::vector<double> windowEnds(const PointList& points, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double first = points.front().wavelength;
    const double last = points.back().wavelength;
    const double span = last - first;
    std::size_t widestGap = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].wavelength - points[i - 1].wavelength >
            points[widestGap + 1].wavelength - points[widestGap].wavelength) {
            widestGap = i - 1;
        }
    }
    const auto sampleAt = [&](double fraction) {
        return points[std::min(points.size() - 1, static_cast<std::size_t>(fraction * double(points.size())))]
            .wavelength;
    };
    std::vector<double> ends = {
        first - span * (0.01 + unit(random)),
        first,
        points[1].wavelength,
        points[1 + random() % 30].wavelength,
        (points[widestGap].wavelength + points[widestGap + 1].wavelength) / 2.0,
        points[widestGap + 1].wavelength,
        sampleAt(unit(random)),
        sampleAt(unit(random)) + 1e-3 * span * unit(random),
        first + span * unit(random),
        points[points.size() - 2].wavelength,
        last,
        last + span * (0.01 + unit(random)),
    };
    std::sort(ends.begin(), ends.end());
    return ends;
}

struct DifferentialCase {
    std::uint64_t seed;
    SeriesShape shape;
    std::size_t count;
};

DifferentialCase caseOfSeed(std::uint64_t seed) {
    // Lengths at and above the one from which series are reduced through their index.
    const std::array<std::size_t, 4> counts = {minimumIndexedPointCount, minimumIndexedPointCount + 1,
                                               minimumIndexedPointCount + 16383, 100000};
    return {seed, static_cast<SeriesShape>(seed % shapeCount), counts[(seed / shapeCount) % counts.size()]};
}

std::string describe(const DifferentialCase& c) {
    std::ostringstream text;
    text << "seed " << c.seed << " (" << shapeName(c.shape) << ", " << c.count
         << " samples; rerun it alone with HALVANE_TEST_SEED=" << c.seed << ")";
    return text.str();
}

// Compares the two reductions of every window between two of the window ends, at the zoom budgets
// and at budgets small enough that the slots are answered by the index.
void expectSameReductions(const DifferentialCase& c) {
    SCOPED_TRACE(describe(c));
    std::mt19937_64 random(c.seed);
    const PointList points = generatedSeries(c.shape, c.count, random);
    ASSERT_EQ(points.size(), c.count);
    ASSERT_TRUE(std::is_sorted(points.begin(), points.end(), [](const DataPoint& a, const DataPoint& b) {
        return a.wavelength < b.wavelength;
    }));
    const IntensityExtremaIndex index(points);
    ASSERT_TRUE(index.isUsable());
    const std::vector<double> ends = windowEnds(points, random);
    const std::array<int, 10> budgets = {3, 4, 101, 1000, 3000, 4000, 7000, 12000, 20000, 35000};
    for (std::size_t a = 0; a < ends.size(); ++a) {
        for (std::size_t b = a + 1; b < ends.size(); ++b) {
            const double lo = ends[a];
            const double hi = ends[b];
            const std::span<const DataPoint> window = pointsInRange(points, lo, hi);
            if (window.empty()) {
                continue;
            }
            const std::size_t begin = static_cast<std::size_t>(window.data() - points.data());
            const int budget = budgets[random() % budgets.size()];
            const std::size_t end = begin + window.size();
            const std::vector<std::size_t> expected =
                testing_support::plainWindowReductionIndices(points, begin, end, budget, lo, hi);
            const std::vector<std::size_t> actual =
                reduceWindowForDisplayIndices(points, index, begin, end, budget, lo, hi);
            if (actual != expected) {
                const auto mismatch =
                    std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
                ADD_FAILURE() << std::setprecision(17) << "window " << lo << ".." << hi << " (samples "
                              << begin << ".." << begin + window.size() << "), budget " << budget << ": "
                              << actual.size() << " points instead of " << expected.size()
                              << ", first difference at output position "
                              << (mismatch.first - actual.begin());
                return;
            }
        }
    }
}

TEST(ReduceWindowForDisplayDifferential, SameAsTheDisplayReductionOnEveryShapeOfGaps) {
    const QByteArray requestedSeed = qgetenv("HALVANE_TEST_SEED");
    if (!requestedSeed.isEmpty()) {
        expectSameReductions(caseOfSeed(requestedSeed.toULongLong()));
        return;
    }
    // Four series of every shape, one of each length.
    constexpr std::uint64_t firstSeed = 7000;
    for (std::uint64_t seed = firstSeed; seed < firstSeed + 4 * shapeCount; ++seed) {
        expectSameReductions(caseOfSeed(seed));
    }
}

// Where the samples of a slot sit relative to the slot's exact start.
enum class StartPlacement {
    atStart,        // the first sample of every slot lies exactly on its start
    justBelowStart, // the last sample of every slot lies one double below the next start
    aroundStart,    // both, so a run starts on a start and the previous ends right before it
    computedStart,  // on the start computed as lo + k x width, which may miss the exact one
    betweenStarts,  // evenly inside the slot, clear of both starts
};
constexpr int startPlacementCount = 5;

const char* placementName(StartPlacement placement) {
    switch (placement) {
    case StartPlacement::atStart:
        return "on the slot starts";
    case StartPlacement::justBelowStart:
        return "one double below the slot starts";
    case StartPlacement::aroundStart:
        return "on and just below the slot starts";
    case StartPlacement::computedStart:
        return "on the computed slot starts";
    case StartPlacement::betweenStarts:
        return "between the slot starts";
    }
    return "?";
}

// A series over one window whose samples are placed against that window's slot starts, with
// `perSlot` samples in most slots (one, fewer or none in some: lonely samples and gaps), intensities drawn
// from a few values with both zeros (ties), and samples before and after the window so that the list is long
// enough for the index.
PointList slotAlignedSeries(StartPlacement placement, double lo, double hi, int budget, std::size_t perSlot,
                            std::mt19937_64& random) {
    const qsizetype slotCount = budget / 2;
    const std::vector<double> starts = slotStartWavelengths(lo, hi, slotCount);
    const double width = (hi - lo) / double(slotCount);
    const double intensities[] = {-0.0, 0.0, 1.0, -1.0, 0.5, 2.0};
    std::vector<double> wavelengths;
    const auto pad = [&](double from, double step) {
        for (std::size_t i = 0; i < minimumIndexedPointCount / 2; ++i) {
            wavelengths.push_back(from + step * double(i + 1));
        }
    };
    pad(lo - width * double(minimumIndexedPointCount), width);
    for (qsizetype slot = 0; slot < slotCount; ++slot) {
        const double start = slot == 0 ? lo : starts[std::size_t(slot)];
        const double next = slot + 1 == slotCount ? hi : starts[std::size_t(slot) + 1];
        std::size_t count = perSlot;
        const auto roll = random() % 20;
        if (roll == 0) {
            count = 0; // a gap
        } else if (roll < 4) {
            count = 1; // a lonely sample
        } else if (roll < 6) {
            count = 1 + random() % perSlot; // a thinner slot
        }
        for (std::size_t i = 0; i < count; ++i) {
            const double inside = start + (next - start) * (double(i) + 0.5) / double(count);
            double wavelength = inside;
            const bool isFirst = i == 0;
            const bool isLast = i + 1 == count;
            switch (placement) {
            case StartPlacement::atStart:
                wavelength = isFirst ? start : inside;
                break;
            case StartPlacement::justBelowStart:
                wavelength = isLast ? std::nextafter(next, lo) : inside;
                break;
            case StartPlacement::aroundStart:
                wavelength = isFirst ? start : (isLast && count > 1 ? std::nextafter(next, lo) : inside);
                break;
            case StartPlacement::computedStart:
                wavelength = isFirst ? lo + double(slot) * width : inside;
                break;
            case StartPlacement::betweenStarts:
                break;
            }
            wavelengths.push_back(wavelength);
        }
    }
    wavelengths.push_back(hi);
    pad(hi, width);
    std::sort(wavelengths.begin(), wavelengths.end());
    PointList points;
    points.reserve(wavelengths.size());
    for (const double wavelength : wavelengths) {
        points.push_back({wavelength, intensities[random() % std::size(intensities)]});
    }
    return points;
}

TEST(ReduceWindowForDisplayDifferential, SameWhereRunsStartOrEndExactlyAtASlotStart) {
    // From a few samples to slots well past the length read whole, at the zoom budgets; lonely
    // samples come with every count.
    const std::size_t perSlotCounts[] = {3, 4, 5, 8, 13, 16, 17, 31, 40, 63, 64, 65, 100};
    const int budgets[] = {3000, 7000, 20000, 35000};
    constexpr std::uint64_t firstSeed = 9100;
    for (std::uint64_t seed = firstSeed; seed < firstSeed + 3 * startPlacementCount * 4; ++seed) {
        std::mt19937_64 random(seed);
        const auto placement = static_cast<StartPlacement>(seed % startPlacementCount);
        const int budget = budgets[(seed / startPlacementCount) % std::size(budgets)];
        const std::size_t perSlot = perSlotCounts[random() % std::size(perSlotCounts)];
        // Windows far from zero and near it, narrow and wide.
        const double lo = std::array{3800.0, 0.125, 6562.8 - 1e-3}[random() % 3];
        const double hi = lo + std::array{5800.0, 0.3, 2e-2, 17.0}[random() % 4];
        const PointList points = slotAlignedSeries(placement, lo, hi, budget, perSlot, random);
        SCOPED_TRACE(testing::Message()
                     << std::setprecision(17) << "seed " << seed << " (" << placementName(placement)
                     << ", about " << perSlot << " samples a slot, budget " << budget << ", window " << lo
                     << ".." << hi << ")");
        const IntensityExtremaIndex index(points);
        ASSERT_TRUE(index.isUsable());
        const std::span<const DataPoint> window = pointsInRange(points, lo, hi);
        ASSERT_GT(window.size(), static_cast<std::size_t>(budget)) << "the window must be reduced";
        const std::size_t begin = static_cast<std::size_t>(window.data() - points.data());
        const std::size_t end = begin + window.size();
        // The window itself, and one reaching into the samples around it (the end slots take them).
        for (const auto& [from, to] : {std::pair{begin, end}, std::pair{begin - 7, end + 9}}) {
            const std::vector<std::size_t> expected =
                testing_support::plainWindowReductionIndices(points, from, to, budget, lo, hi);
            const std::vector<std::size_t> actual =
                reduceWindowForDisplayIndices(points, index, from, to, budget, lo, hi);
            ASSERT_EQ(actual, expected) << "samples " << from << ".." << to;
        }
    }
}

TEST(ReduceWindowForDisplayBounds, RangeReachingPastTheListIsCutToIt) {
    std::mt19937_64 random(41);
    const PointList points = generatedSeries(SeriesShape::mixed, minimumIndexedPointCount, random);
    const IntensityExtremaIndex index(points);
    const double lo = points.front().wavelength;
    const double hi = points.back().wavelength;
    const std::size_t begin = 100;
    const std::vector<std::size_t> expected =
        testing_support::plainWindowReductionIndices(points, begin, points.size(), 3000, lo, hi);
    EXPECT_EQ(reduceWindowForDisplayIndices(points, index, begin, points.size() + 5000, 3000, lo, hi),
              expected);
    EXPECT_EQ(testing_support::sampleBitsOf(
                  reduceWindowForDisplay(points, index, begin, points.size() + 5000, 3000, lo, hi)),
              testing_support::sampleBitsOf(pointsAtIndices(points, expected)));
    EXPECT_TRUE(
        reduceWindowForDisplayIndices(points, index, points.size() + 1, points.size() + 9, 3000, lo, hi)
            .empty());
    EXPECT_TRUE(
        reduceWindowForDisplay(points, index, points.size() + 1, points.size() + 9, 3000, lo, hi).empty());
}

TEST(IntensityExtremaIndexBounds, ListOfAnotherLengthIsScannedNotLookedUp) {
    // An index of the first samples only: its positions say nothing about the samples after them.
    std::mt19937_64 random(43);
    const PointList points = generatedSeries(SeriesShape::randomGaps, 100000, random);
    const IntensityExtremaIndex prefixIndex(std::span<const DataPoint>(points).first(70000));
    ASSERT_TRUE(prefixIndex.isUsable());
    const IntensityExtremaIndex wholeIndex(points);
    for (const auto& [begin, end] :
         {std::pair<std::size_t, std::size_t>{0, 100000}, {65000, 99000}, {5, 69999}}) {
        SCOPED_TRACE(testing::Message() << "range " << begin << ".." << end);
        const IntensityExtremaIndex::Extrema expected = wholeIndex.extremaIn(points, begin, end);
        const IntensityExtremaIndex::Extrema found = prefixIndex.extremaIn(points, begin, end);
        EXPECT_EQ(found.lowest, expected.lowest);
        EXPECT_EQ(found.highest, expected.highest);
    }
}

// The reported spectrum: 80,000 samples at 0.05 Å from 3800 Å without samples 5 to 499, so the
// first slots of a zoom onto the blue end hold far fewer samples than an even spacing predicts.
std::vector<std::pair<double, double>> maskedBlueEndSamples() {
    std::vector<std::pair<double, double>> samples;
    for (int i = 0; i < 80000; ++i) {
        if (i < 5 || i > 499) {
            const double wavelength = 3800.0 + 0.05 * i;
            samples.emplace_back(wavelength, 1.0 + 0.2 * std::sin(wavelength / 3.0));
        }
    }
    return samples;
}

TEST(ReduceWindowForDisplayDifferential, ZoomOntoAMaskedBlueEndDrawsTheDisplayReductionOfTheWindow) {
    const SeriesEntry series = charttest::makeSeries(maskedBlueEndSamples());
    ASSERT_GE(series.points->size(), minimumIndexedPointCount);
    SpectrumChartInputs inputs;
    inputs.series = {series};
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    for (const Interval zoom :
         {Interval{3800.0, 5000.0}, Interval{3790.0, 5500.0}, Interval{3800.1, 6000.0}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom.lo << ".." << zoom.hi);
        inputs.view.zoomDomain = zoom;
        inputs.xDomain = zoom;
        const std::span<const DataPoint> window = pointsInRange(*series.points, zoom.lo, zoom.hi);
        const std::optional<int> budget = pointLimitForZoom(
            (zoom.hi - zoom.lo) / (series.range->maxWavelength - series.range->minWavelength));
        ASSERT_TRUE(budget.has_value());
        ASSERT_GT(window.size(), static_cast<std::size_t>(*budget)) << "the window must be reduced";
        const ChartSamples samples = chartSamplesForSeries(series, inputs);
        const PointList drawn(samples.samples.begin(), samples.samples.end());
        EXPECT_EQ(testing_support::sampleBitsOf(drawn),
                  testing_support::sampleBitsOf(reduceForDisplay(window, *budget, zoom.lo, zoom.hi)));
    }
}

TEST(ReduceWindowForDisplayDifferential, VelocityOverlayOfAMaskedBlueEndDrawsTheDisplayReduction) {
    // The overlay window is about 3800..5800 Å: its reduction takes the same path as a zoom.
    const SeriesEntry series = charttest::makeSeries(maskedBlueEndSamples());
    const double reference = 4800.0;
    const Interval velocityKmS{wavelengthToVelocity(3800.0, reference),
                               wavelengthToVelocity(5800.0, reference)};
    SpectrumChartInputs inputs;
    inputs.series = {series};
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    inputs.xDomain = velocityKmS;
    inputs.view.xAxisMode = PlotXAxisMode::velocity(reference, velocityKmS);
    inputs.view.velocityOverlays = {
        VelocityOverlayEntry{fixedOverlayId(), QStringLiteral("blue"), reference, velocityKmS}};
    inputs.view.normaliseVelocityOverlays = false;

    const Interval window = overlayWavelengthWindow(inputs.xDomain, inputs.view.velocityOverlays[0], series);
    const std::span<const DataPoint> source = pointsInRange(*series.points, window.lo, window.hi);
    const std::optional<int> budget = pointLimitForZoom(
        (window.hi - window.lo) / (series.range->maxWavelength - series.range->minWavelength));
    ASSERT_TRUE(budget.has_value());
    ASSERT_GT(source.size(), static_cast<std::size_t>(*budget)) << "the window must be reduced";
    const PointList expected = reduceForDisplay(source, *budget, window.lo, window.hi);

    const std::vector<PlotPoint> drawn =
        chartPointsForOverlay(series, inputs.view.velocityOverlays[0], 0, inputs);
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(drawn[i].x, wavelengthToVelocity(expected[i].wavelength, reference)) << "point " << i;
        ASSERT_EQ(drawn[i].y, expected[i].intensity) << "point " << i;
    }
}

} // namespace
} // namespace halvane
