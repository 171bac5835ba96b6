/*
 * Tests the rules the measurement panel uses: which series is measured and which samples are read
 * for a set of intervals. They also cover which side a new sideband window replaces and how panel
 * settings become line measurement settings. The rest cover which catalogue wavelengths are
 * enabled, what overlay is drawn, and how rows are found by id. Sample selection is checked three
 * ways: against hand-picked cases, against a brute-force scan of random masked series, and on a
 * two-million-sample series.
 */
#include "windows/MeasurementRules.h"
#include "windows/MeasuredSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace halvane;

namespace {

// A NaN intensity marks a masked sample.
constexpr double masked = std::numeric_limits<double>::quiet_NaN();

// The displayed points share the stored list, so both views of the series hold the same samples.
SeriesEntry seriesOf(std::vector<DataPoint> points, bool isVisible = true) {
    SeriesEntry entry;
    entry.id = QUuid::createUuid();
    entry.name = QStringLiteral("series.fits");
    PointList list(points.begin(), points.end());
    entry.points = std::make_shared<const PointList>(std::move(list));
    entry.displayPoints = entry.points;
    entry.isVisible = isVisible;
    return entry;
}

/// Samples at 1, 2, ..., count Å with intensity 10 × wavelength.
SeriesEntry rampSeries(int count) {
    std::vector<DataPoint> points;
    for (int i = 1; i <= count; ++i) {
        points.push_back(DataPoint{double(i), 10.0 * i});
    }
    return seriesOf(points);
}

std::vector<double> wavelengthsOf(const std::vector<DataPoint>& samples) {
    std::vector<double> wavelengths;
    for (const DataPoint& sample : samples) {
        wavelengths.push_back(sample.wavelength);
    }
    return wavelengths;
}

} // namespace

// The rule is the first visible series, in list order, among those selected, else the first
// visible series. Hidden selections and unknown ids are ignored.
TEST(MeasuredSeries, SelectedVisibleSeriesElseFirstVisible) {
    const SeriesEntry hiddenA = seriesOf({{1, 1}}, false);
    const SeriesEntry visibleB = seriesOf({{1, 1}});
    const SeriesEntry visibleC = seriesOf({{1, 1}});
    const std::vector<SeriesEntry> series{hiddenA, visibleB, visibleC};
    const struct {
        const char* name;
        QSet<QUuid> selected;
        std::optional<QUuid> expected;
    } cases[] = {
        {"nothing selected: first visible", {}, visibleB.id},
        {"the selected one", {visibleC.id}, visibleC.id},
        {"a hidden selection is passed over", {hiddenA.id}, visibleB.id},
        {"several selected: first in list order", {visibleC.id, visibleB.id}, visibleB.id},
        {"an id of no series", {QUuid::createUuid()}, visibleB.id},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const SeriesEntry* chosen = measuredSeries(series, testCase.selected);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->id, *testCase.expected);
    }
    // With no visible series, or no series at all, nothing is measured.
    EXPECT_EQ(measuredSeries({hiddenA}, {hiddenA.id}), nullptr);
    EXPECT_EQ(measuredSeries({}, {}), nullptr);
}

TEST(MeasurementSamples, TakesThePiecesAroundTheIntervalsWithOneFiniteNeighbourEachSide) {
    std::vector<DataPoint> points;
    // The samples sit at 1..20 Å with intensity equal to wavelength, and 4, 5 and 17 are then
    // masked.
    for (int i = 1; i <= 20; ++i) {
        points.push_back(DataPoint{double(i), double(i)});
    }
    points[3].intensity = masked;  // 4 Å
    points[4].intensity = masked;  // 5 Å
    points[16].intensity = masked; // 17 Å
    const SeriesEntry entry = seriesOf(points);
    const struct {
        const char* name;
        std::vector<Interval> intervals;
        std::vector<double> expected;
    } cases[] = {
        {"between samples", {{7.5, 9.5}}, {7, 8, 9, 10}},
        {"on samples: the neighbours outside come along", {{8.0, 10.0}}, {7, 8, 9, 10, 11}},
        {"masked neighbours are bridged to a finite one", {{5.5, 7.5}}, {3, 4, 5, 6, 7, 8}},
        {"masked neighbour on the right", {{14.5, 16.5}}, {14, 15, 16, 17, 18}},
        {"two pieces apart, in order", {{12.5, 13.5}, {1.5, 2.5}}, {1, 2, 3, 12, 13, 14}},
        {"overlapping pieces copied once", {{8.5, 10.5}, {9.5, 11.5}}, {8, 9, 10, 11, 12}},
        {"past the first sample", {{-3.0, 1.5}}, {1, 2}},
        {"past the last sample", {{19.5, 40.0}}, {19, 20}},
        {"outside the data", {{30.0, 40.0}}, {20}},
        {"a reversed interval reads nothing", {{9.0, 8.0}}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(wavelengthsOf(measurementSamples(entry, testCase.intervals)), testCase.expected);
    }
}

TEST(MeasurementSamples, AreInPlottedUnits) {
    // Plotted wavelength is stored wavelength plus xShift, and plotted intensity is stored
    // intensity times normalizationScale plus yShift. For example, stored sample 5 has intensity
    // 50 × 0.5 − 2 = 23.
    SeriesEntry entry = rampSeries(10);
    entry.xShift = 100.0;
    entry.normalizationScale = 0.5;
    entry.yShift = -2.0;
    // Plotted 104.5..105.5 is stored 4.5..5.5: samples 4, 5 and 6.
    const Interval range{104.5, 105.5};
    // A single interval is passed as a one-element span.
    const std::vector<DataPoint> samples = measurementSamples(entry, std::span(&range, 1));
    ASSERT_EQ(samples.size(), 3U);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double stored = 4.0 + double(i);
        EXPECT_EQ(samples[i].wavelength, stored + 100.0);
        EXPECT_EQ(samples[i].intensity, 10.0 * stored * 0.5 - 2.0);
    }
}

TEST(MeasurementSamples, AgreeWithAFullScanOnRandomMaskedSeries) {
    // A fixed seed makes any failing round reproducible.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> step(0.1, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<DataPoint> points;
        double wavelength = 1000.0;
        for (int i = 0; i < 400; ++i) {
            wavelength += step(random);
            // Wavelengths rise by 0.1..1 each step, and about one sample in five is masked.
            points.push_back(DataPoint{wavelength, unit(random) < 0.2 ? masked : unit(random)});
        }
        SeriesEntry entry = seriesOf(points);
        entry.xShift = 3.25;
        std::vector<Interval> intervals;
        for (int k = 0; k < 3; ++k) {
            // Interval starts range over 990..1240, so some fall before the first plotted sample
            // and some lie inside the data.
            const double lo = 990.0 + 250.0 * unit(random);
            intervals.push_back(Interval{lo, lo + 30.0 * unit(random)});
        }
        // The plain rule: every sample inside an interval, and each interval's nearest finite
        // sample outside on either side (with the masked ones between).
        std::vector<bool> taken(points.size(), false);
        for (const Interval& interval : intervals) {
            // first and last hold the indices of the first and last samples inside the interval,
            // or −1 when none is inside.
            long first = -1;
            long last = -1;
            for (long i = 0; i < long(points.size()); ++i) {
                const double x = points[std::size_t(i)].wavelength + entry.xShift;
                if (x >= interval.lo && x <= interval.hi) {
                    taken[std::size_t(i)] = true;
                    first = first < 0 ? i : first;
                    last = i;
                }
            }
            long below = first >= 0 ? first - 1 : -1;
            long above = last >= 0 ? last + 1 : -1;
            // With no sample inside, above becomes the first sample at or past lo and below the
            // one before it. Either may fall off the data.
            if (first < 0) {
                // No sample inside: the neighbours are those around the interval's position.
                above = 0;
                while (above < long(points.size()) &&
                       points[std::size_t(above)].wavelength + entry.xShift < interval.lo) {
                    ++above;
                }
                below = above - 1;
            }
            // Each walk marks masked samples as it goes and stops after marking the first finite
            // one.
            for (; below >= 0; --below) {
                taken[std::size_t(below)] = true;
                if (std::isfinite(points[std::size_t(below)].intensity)) {
                    break;
                }
            }
            // When the interval lies past the data, above equals the size and nothing is marked on
            // that side.
            for (; above >= 0 && above < long(points.size()); ++above) {
                taken[std::size_t(above)] = true;
                if (std::isfinite(points[std::size_t(above)].intensity)) {
                    break;
                }
            }
        }
        // Marking by index yields ascending, duplicate-free wavelengths, which is what
        // measurementSamples must return.
        std::vector<double> expected;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (taken[i]) {
                expected.push_back(points[i].wavelength + entry.xShift);
            }
        }
        EXPECT_EQ(wavelengthsOf(measurementSamples(entry, intervals)), expected);
    }
}

TEST(MeasurementSamples, ReadOnlyAroundTheRangeOfAHugeSeries) {
    const SeriesEntry entry = rampSeries(2'000'000);
    const std::vector<Interval> intervals{
        {500'000.5, 500'010.5}, {499'980.5, 499'990.5}, {500'020.5, 500'030.5}};
    const std::vector<DataPoint> samples = measurementSamples(entry, intervals);
    // 10 samples inside each interval and one neighbour each side.
    EXPECT_EQ(samples.size(), 36U);
    EXPECT_EQ(samples.front().wavelength, 499'980.0);
    EXPECT_EQ(samples.back().wavelength, 500'031.0);
}

TEST(SidebandSide, FollowsTheCentreOfTheLineRangeElseOfTheView) {
    const struct {
        const char* name;
        Interval window;
        OptionalInterval lineRange;
        double viewCentre;
        SidebandSide expected;
    } cases[] = {
        {"left of the range", {6540, 6550}, Interval{6555, 6570}, 7000, SidebandSide::left},
        {"right of the range", {6575, 6585}, Interval{6555, 6570}, 6000, SidebandSide::right},
        {"overlapping, centre left of the range's",
         {6550, 6560},
         Interval{6555, 6570},
         7000,
         SidebandSide::left},
        {"centred on the range: right", {6560, 6565}, Interval{6555, 6570}, 7000, SidebandSide::right},
        {"no range: left of the view's centre", {6540, 6550}, std::nullopt, 6600, SidebandSide::left},
        {"no range: right of the view's centre", {6640, 6650}, std::nullopt, 6600, SidebandSide::right},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(sidebandSideOf(testCase.window, testCase.lineRange, testCase.viewCentre),
                  testCase.expected);
    }
}

TEST(SidebandWindows, ANewWindowReplacesItsSideOnlyAndSelectsTheSidebands) {
    MeasurementPanelSettings settings;
    settings.leftSidebandWindow = Interval{6500, 6510};
    settings.rightSidebandWindow = Interval{6600, 6610};
    settings.restWavelength = 6562.8;

    // Only the given side changes. The mode switches to sidebands and the rest wavelength is kept.
    const MeasurementPanelSettings right =
        withSidebandWindow(settings, Interval{6580, 6590}, SidebandSide::right);
    EXPECT_EQ(right.leftSidebandWindow, settings.leftSidebandWindow);
    EXPECT_EQ(right.rightSidebandWindow, (Interval{6580, 6590}));
    EXPECT_EQ(right.continuumMode, ContinuumMode::sidebands);
    EXPECT_EQ(right.restWavelength, 6562.8);

    const MeasurementPanelSettings left =
        withSidebandWindow(settings, Interval{6520, 6530}, SidebandSide::left);
    EXPECT_EQ(left.leftSidebandWindow, (Interval{6520, 6530}));
    EXPECT_EQ(left.rightSidebandWindow, settings.rightSidebandWindow);
}

TEST(LineMeasurementSettings, CarryTheWindowsOnlyForSidebands) {
    const Interval range{6550, 6575};
    const Interval left{6530, 6540};
    const Interval right{6585, 6595};
    const struct {
        const char* name;
        MeasurementPanelSettings panel;
        std::vector<Interval> expectedWindows;
    } cases[] = {
        {"ends ignores the windows", {ContinuumMode::ends, left, right, std::nullopt}, {}},
        {"normalised ignores the windows", {ContinuumMode::normalised, left, right, std::nullopt}, {}},
        {"sidebands, both: left first", {ContinuumMode::sidebands, left, right, std::nullopt}, {left, right}},
        {"sidebands, right only", {ContinuumMode::sidebands, std::nullopt, right, std::nullopt}, {right}},
        {"sidebands, none", {ContinuumMode::sidebands, std::nullopt, std::nullopt, std::nullopt}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const LineMeasurementSettings settings = lineMeasurementSettings(testCase.panel, range);
        EXPECT_EQ(settings.range, range);
        EXPECT_EQ(settings.continuumMode, testCase.panel.continuumMode);
        EXPECT_EQ(settings.sidebandWindows, testCase.expectedWindows);
        // The measured intervals are the line range first, then the carried windows in order.
        std::vector<Interval> intervals{range};
        intervals.insert(intervals.end(), testCase.expectedWindows.begin(), testCase.expectedWindows.end());
        EXPECT_EQ(measuredIntervals(settings), intervals);
    }
    MeasurementPanelSettings typed;
    typed.restWavelength = 6562.801;
    EXPECT_EQ(lineMeasurementSettings(typed, range).restWavelength, 6562.801);
}

TEST(CatalogueWavelengths, AreThoseOfTheEnabledLinesWithEveryMultipletMember) {
    // The third field false excludes H-beta, and the fourth field true does not exclude "mine".
    // The wavelengths keep list order, with multiplet members in their own order.
    const std::vector<SpectralLineEntry> lines{
        {QUuid::createUuid(), QStringLiteral("H-alpha"), {6562.801}, true, false},
        {QUuid::createUuid(), QStringLiteral("H-beta"), {4861.363}, false, false},
        {QUuid::createUuid(), QStringLiteral("[N II]"), {6548.05, 6583.45}, true, false},
        {QUuid::createUuid(), QStringLiteral("mine"), {5000.0}, true, true},
    };
    EXPECT_EQ(enabledCatalogueWavelengths(lines), (std::vector<double>{6562.801, 6548.05, 6583.45, 5000.0}));
}

TEST(MeasurementOverlay, ShowsTheSelectedRowAndTheSidebandsWhileThePanelIsShown) {
    MeasurementRow withFit;
    withFit.id = 3;
    withFit.seriesColor = SeriesColor::named(PaletteColor::green);
    withFit.measurement.settings.range = Interval{6550, 6575};
    withFit.measurement.continuum = ContinuumLine{2.0, 0.01, 6562.5};
    GaussianLineFit fit;
    fit.amplitude = 4.0;
    fit.centre = 6562.9;
    fit.sigma = 1.5;
    withFit.measurement.gaussian = fit;
    MeasurementRow withoutFit = withFit;
    withoutFit.measurement.gaussian.reset();
    // Measured against windows other than the panel's current ones: its continuum spans its own.
    MeasurementRow fromSidebands = withFit;
    fromSidebands.measurement.settings.continuumMode = ContinuumMode::sidebands;
    fromSidebands.measurement.settings.sidebandWindows = {Interval{6500, 6520}, Interval{6600, 6610}};

    MeasurementPanelSettings sidebands;
    sidebands.continuumMode = ContinuumMode::sidebands;
    sidebands.leftSidebandWindow = Interval{6530, 6540};
    sidebands.rightSidebandWindow = Interval{6585, 6595};
    MeasurementPanelSettings ends = sidebands;
    ends.continuumMode = ContinuumMode::ends;

    MeasurementOverlay full;
    full.sidebandWindows = {Interval{6530, 6540}, Interval{6585, 6595}};
    full.lineRange = Interval{6550, 6575};
    full.continuum = ContinuumLine{2.0, 0.01, 6562.5};
    full.gaussian = GaussianCurve{4.0, 6562.9, 1.5};
    full.color = SeriesColor::named(PaletteColor::green);
    MeasurementOverlay windowsOnly;
    windowsOnly.sidebandWindows = full.sidebandWindows;
    MeasurementOverlay rowWithoutWindows = full;
    rowWithoutWindows.sidebandWindows.clear();
    MeasurementOverlay rowWithoutFit = full;
    rowWithoutFit.gaussian.reset();
    MeasurementOverlay rowFromSidebands = full;
    rowFromSidebands.continuumWindows = fromSidebands.measurement.settings.sidebandWindows;

    const struct {
        const char* name;
        bool shown;
        bool velocity;
        MeasurementPanelSettings settings;
        const MeasurementRow* row;
        std::optional<MeasurementOverlay> expected;
    } cases[] = {
        {"panel hidden", false, false, sidebands, &withFit, std::nullopt},
        {"velocity plot", true, true, sidebands, &withFit, std::nullopt},
        {"everything", true, false, sidebands, &withFit, full},
        {"no row selected", true, false, sidebands, nullptr, windowsOnly},
        {"windows unused by the ends", true, false, ends, &withFit, rowWithoutWindows},
        {"no fit accepted", true, false, sidebands, &withoutFit, rowWithoutFit},
        {"row measured on its own windows", true, false, sidebands, &fromSidebands, rowFromSidebands},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(measurementOverlayFor(testCase.shown, testCase.velocity, testCase.settings, testCase.row),
                  testCase.expected);
    }
}

TEST(MeasurementRows, AreFoundByTheirId) {
    std::vector<MeasurementRow> rows(3);
    rows[0].id = 4;
    rows[1].id = 7;
    rows[2].id = 9;
    // The result points into the given vector, and a missing or unknown id gives nullptr.
    EXPECT_EQ(findMeasurementRow(rows, 7), &rows[1]);
    EXPECT_EQ(findMeasurementRow(rows, 5), nullptr);
    EXPECT_EQ(findMeasurementRow(rows, std::nullopt), nullptr);
}
