/*
 * Tests how series become chart points. It covers display names, the point budget for a zoom, and
 * the mapping of samples to plot coordinates under shifts, scale and velocity mode. It also covers
 * reduction of wide windows, chart lines built from series and velocity overlays, overlay
 * windowing and normalisation, the automatic y range, and the linear mapping that must agree with
 * plotX and plotY. Fixtures come from charttest, which runs samples through the same finishing
 * step as a loaded file, so each series carries full points, display points and buckets. One
 * 200000-sample series is built once and shared by the tests.
 */
#include "plot/ChartPoints.h"

#include "plot/ChartTestSeries.h"
#include "support/Uuid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halvane;

using charttest::makeSampledSeries;
using charttest::makeSeries;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// 200000 samples over 4000..6000 Å: a smooth continuum with an absorption line and a little ripple.
const SeriesEntry& largeSeries() {
    // Built on first use and kept for the whole test run. Tests that change shift or scale copy it
    // first; the others hold a const reference.
    static const SeriesEntry series = makeSampledSeries(200000, 4000.0, 6000.0, [](double w) {
        // At 5000 Å the dip of depth 0.6 and width 3 Å brings the intensity near 0.4, give or take
        // the 0.01 ripple. This is the minimum the extremes test looks for.
        return 1.0 - 0.6 * std::exp(-std::pow((w - 5000.0) / 3.0, 2)) + 0.01 * std::sin(w * 7.0);
    });
    return series;
}

// The zoom window serves as both the view's zoomDomain and the plotted xDomain. sourceXDomain
// holds the full span of the series, so a 100 Å window over 4000..6000 is 5 % of it.
SpectrumChartInputs zoomedInputs(const SeriesEntry& series, Interval zoom) {
    SpectrumChartInputs inputs;
    inputs.series = {series};
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    inputs.view.zoomDomain = zoom;
    inputs.xDomain = zoom;
    return inputs;
}

// Counts raw samples whose wavelength lies in lo..hi inclusive, which is the expected size when a
// window is drawn without reduction.
std::size_t samplesInside(const SeriesEntry& series, double lo, double hi) {
    std::size_t count = 0;
    for (const DataPoint& point : *series.points) {
        count += (lo <= point.wavelength && point.wavelength <= hi) ? 1 : 0;
    }
    return count;
}

// An overlay with a fresh id, the given label and reference wavelength, and a fixed window of
// -500..500.
VelocityOverlayEntry overlay(const QString& label, double referenceWavelength) {
    return {makeRandomUuid(), label, referenceWavelength, {-500.0, 500.0}};
}

} // namespace

// A name is the target name with surrounding whitespace trimmed; a blank or absent target falls
// back to the file name unchanged. A repeated base gets " (n)" by order of occurrence, so the
// third Vega is "Vega (3)" even with file-named series between them.
TEST(SeriesDisplayNames, TargetNameTrimmedOrFileNameWithRepeatNumbers) {
    std::vector<SeriesEntry> series(6);
    series[0].targetName = QStringLiteral("  Vega\n");
    series[1].targetName = QStringLiteral("Vega");
    series[2].targetName = QStringLiteral(" \t ");
    series[2].name = QStringLiteral("night1.fits");
    series[3].name = QStringLiteral("night1.fits");
    series[4].targetName = QStringLiteral("Vega");
    series[5].name = QStringLiteral(" spaced.txt ");
    for (SeriesEntry& entry : series) {
        entry.id = makeRandomUuid();
    }
    const QHash<QUuid, QString> names = seriesDisplayNames(series);
    EXPECT_EQ(names.value(series[0].id), QStringLiteral("Vega"));
    EXPECT_EQ(names.value(series[1].id), QStringLiteral("Vega (2)"));
    EXPECT_EQ(names.value(series[2].id), QStringLiteral("night1.fits")) << "blank target uses the file name";
    EXPECT_EQ(names.value(series[3].id), QStringLiteral("night1.fits (2)")) << "absent target, same base";
    EXPECT_EQ(names.value(series[4].id), QStringLiteral("Vega (3)"));
    EXPECT_EQ(names.value(series[5].id), QStringLiteral(" spaced.txt ")) << "the file name is used unchanged";
}

// Each boundary is checked at its value and just below it. Below 0.08 there is no limit, and NaN
// falls into the same tier of 3000 as fractions of 0.8 and more.
TEST(PointLimitForZoom, TableWithExactBoundaries) {
    const std::pair<double, std::optional<int>> cases[] = {
        {0.0, std::nullopt},
        {0.0799, std::nullopt},
        {0.08, 35000},
        {0.1499, 35000},
        {0.15, 20000},
        {0.2499, 20000},
        {0.25, 12000},
        {0.3999, 12000},
        {0.4, 7000},
        {0.5999, 7000},
        {0.6, 4000},
        {0.7999, 4000},
        {0.8, 3000},
        {1.0, 3000},
        {std::numeric_limits<double>::quiet_NaN(), 3000},
    };
    for (const auto& [fraction, expected] : cases) {
        EXPECT_EQ(pointLimitForZoom(fraction), expected) << "fraction " << fraction;
    }
}

// Without a zoom the display list is mapped as it is. There is one point per display point, at
// most 3000, with x = wavelength + xShift and y = intensity * scale + yShift. Every 97th point is
// compared exactly.
TEST(ChartPointsForSeries, FullViewMapsTheDisplayList) {
    SeriesEntry series = largeSeries();
    series.xShift = 5.0;
    series.normalizationScale = 2.0;
    series.yShift = 1.0;
    SpectrumChartInputs inputs;
    inputs.series = {series};
    const std::vector<PlotPoint> points = chartPointsForSeries(series, inputs);
    ASSERT_EQ(points.size(), series.displayPoints->size());
    ASSERT_LE(points.size(), 3000U);
    for (std::size_t i = 0; i < points.size(); i += 97) {
        const DataPoint& source = (*series.displayPoints)[i];
        EXPECT_EQ(points[i].x, source.wavelength + 5.0);
        EXPECT_EQ(points[i].y, source.intensity * 2.0 + 1.0);
    }
}

// A 100 Å window holds about 10000 of the 200000 samples, and 5 % is below the 0.08 threshold, so
// no limit applies and every sample is drawn in ascending order.
TEST(ChartPointsForSeries, NarrowZoomDrawsEverySampleOfTheWindow) {
    const SeriesEntry& series = largeSeries();
    const Interval zoom{4950.0, 5050.0}; // 5 % of the span
    const std::vector<PlotPoint> points = chartPointsForSeries(series, zoomedInputs(series, zoom));
    EXPECT_EQ(points.size(), samplesInside(series, zoom.lo, zoom.hi));
    EXPECT_GT(points.size(), 9000U);
    for (std::size_t i = 1; i < points.size(); ++i) {
        ASSERT_GT(points[i].x, points[i - 1].x) << "ascending wavelength at " << i;
    }
}

// The upper bounds follow pointLimitForZoom: 50 % gives 7000, 20 % gives 20000, 30 % gives 12000.
// The lower bounds require each budget to be mostly filled.
TEST(ChartPointsForSeries, WideZoomIsReducedToItsBudget) {
    const SeriesEntry& series = largeSeries();
    struct Case {
        Interval zoom;
        std::size_t atMost;
        std::size_t atLeast;
    };
    const Case cases[] = {
        {{4500.0, 5500.0}, 7000, 6000},   // 50 %
        {{4900.0, 5300.0}, 20000, 18000}, // 20 %
        {{4900.0, 5500.0}, 12000, 10000}, // 30 %
        // 10 %: the budget of 35000 exceeds the 20001 samples of the window, all are drawn.
        {{4900.0, 5100.0}, 20001, 19999},
        // Wider than the series: the slots span the whole window, half of them stay empty.
        {{3000.0, 7000.0}, 3000, 1000},
    };
    for (const Case& c : cases) {
        const std::vector<PlotPoint> points = chartPointsForSeries(series, zoomedInputs(series, c.zoom));
        EXPECT_LE(points.size(), c.atMost) << c.zoom.lo << ".." << c.zoom.hi;
        EXPECT_GE(points.size(), c.atLeast) << c.zoom.lo << ".." << c.zoom.hi;
    }
}

// The window 4500..5500 contains the dip at 5000 Å. The reduced points must hold the exact lowest
// raw intensity of the window, so a reduction that averaged samples would fail.
TEST(ChartPointsForSeries, ReductionKeepsTheExtremesOfTheWindow) {
    const SeriesEntry& series = largeSeries();
    const std::vector<PlotPoint> points =
        chartPointsForSeries(series, zoomedInputs(series, {4500.0, 5500.0}));
    double lowest = infinity;
    for (const PlotPoint& point : points) {
        lowest = std::min(lowest, point.y);
    }
    double trueLowest = infinity;
    for (const DataPoint& point : *series.points) {
        if (point.wavelength >= 4500.0 && point.wavelength <= 5500.0) {
            trueLowest = std::min(trueLowest, point.intensity);
        }
    }
    EXPECT_EQ(lowest, trueLowest) << "the bottom of the absorption line must survive the reduction";
}

TEST(ChartPointsForSeries, ZoomWindowIsShiftedBackToRawWavelengths) {
    SeriesEntry series = largeSeries();
    series.xShift = 1000.0;
    // Plotted 5950..6050 is raw 4950..5050.
    const std::vector<PlotPoint> points =
        chartPointsForSeries(series, zoomedInputs(series, {5950.0, 6050.0}));
    // The count matches the raw window 4950..5050, and the first and last x lie inside the plotted
    // window. So the shift is taken out before windowing and added back to each point.
    EXPECT_EQ(points.size(), samplesInside(series, 4950.0, 5050.0));
    ASSERT_FALSE(points.empty());
    EXPECT_GE(points.front().x, 5950.0);
    EXPECT_LE(points.back().x, 6050.0);
}

// 5000 samples at one wavelength give the series zero width. Intensities vary with i % 17, and the
// expected counts show that neither the load path nor the zoomed path thins them.
TEST(ChartPointsForSeries, SingleWavelengthSeriesIsNeverReduced) {
    std::vector<std::pair<double, double>> samples;
    for (int i = 0; i < 5000; ++i) {
        samples.emplace_back(6563.0, i % 17);
    }
    const SeriesEntry series = makeSeries(samples);
    ASSERT_EQ(series.displayPoints->size(), 5000U) << "the load path cannot reduce a zero-width series";
    const std::vector<PlotPoint> points =
        chartPointsForSeries(series, zoomedInputs(series, {6562.0, 6564.0}));
    EXPECT_EQ(points.size(), 5000U);
}

// With xShift 0.8 the sample at 6562.0 lands on the reference 6562.8 and has velocity 0. The first
// sample, 6560.0, is converted as 6560.8, so the shift is applied before the velocity conversion.
TEST(ChartPointsForSeries, VelocityModeConvertsShiftedWavelengths) {
    SeriesEntry series = makeSeries({{6560.0, 1.0}, {6562.0, 2.0}, {6564.0, 3.0}});
    series.xShift = 0.8;
    SpectrumChartInputs inputs;
    inputs.series = {series};
    inputs.view.xAxisMode = PlotXAxisMode::velocity(6562.8, {-500.0, 500.0});
    const std::vector<PlotPoint> points = chartPointsForSeries(series, inputs);
    ASSERT_EQ(points.size(), 3U);
    EXPECT_NEAR(points[1].x, 0.0, 1e-9);
    EXPECT_NEAR(points[0].x, wavelengthToVelocity(6560.8, 6562.8), 1e-9);
}

// A NaN or reversed window gives no points, and an unbounded window gives the whole series under
// the full-view budget of 3000.
TEST(ChartPointsForSeries, BrokenZoomWindowsNeitherCrashNorFlood) {
    const SeriesEntry& series = largeSeries();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(chartPointsForSeries(series, zoomedInputs(series, {nan, 5000.0})).empty());
    EXPECT_TRUE(chartPointsForSeries(series, zoomedInputs(series, {5000.0, 4000.0})).empty()) << "reversed";
    const std::vector<PlotPoint> all =
        chartPointsForSeries(series, zoomedInputs(series, {-infinity, infinity}));
    EXPECT_FALSE(all.empty());
    EXPECT_LE(all.size(), 3000U) << "an unbounded window is the whole series: full-view budget";
    SeriesEntry shifted = series;
    // 6000 Å is far below the spacing of doubles near 1e308, so every shifted x rounds to 1e308.
    // The window from there to infinity must still return at most 3000 points.
    shifted.xShift = 1e308;
    const std::vector<PlotPoint> far =
        chartPointsForSeries(shifted, zoomedInputs(shifted, {1e308, infinity}));
    EXPECT_LE(far.size(), 3000U);
}

// Without overlays each series gives one line. Its identity key is the series id without braces,
// its colour key is the display name, and its overlayIndex is -1.
TEST(ChartLines, OverlaysOutermostWithKeysAndLegendNames) {
    SeriesEntry a = makeSeries({{6500.0, 1.0}, {6600.0, 2.0}});
    SeriesEntry b = makeSeries({{6500.0, 1.0}, {6600.0, 2.0}});
    a.targetName = QStringLiteral("A");
    b.targetName = QStringLiteral("B");
    SpectrumChartInputs inputs;
    inputs.series = {a, b};

    const std::vector<ChartLine> plain = chartLines(inputs);
    ASSERT_EQ(plain.size(), 2U);
    EXPECT_EQ(plain[0].identityKey, a.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(plain[1].colorKey, QStringLiteral("B"));
    EXPECT_EQ(plain[1].overlayIndex, -1);

    // With overlays the lines go overlay by overlay, with every series inside each, so line i
    // belongs to overlay i / 2 and series i % 2. Colour keys join display name and overlay label
    // with " - ", and identity keys join the two ids with '-'.
    inputs.view.velocityOverlays = {overlay(QStringLiteral("L1"), 6562.8),
                                    overlay(QStringLiteral("L2"), 6550.0),
                                    overlay(QStringLiteral("L3"), 6580.0)};
    const std::vector<ChartLine> lines = chartLines(inputs);
    const QStringList expected{QStringLiteral("A - L1"), QStringLiteral("B - L1"), QStringLiteral("A - L2"),
                               QStringLiteral("B - L2"), QStringLiteral("A - L3"), QStringLiteral("B - L3")};
    ASSERT_EQ(lines.size(), 6U);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].colorKey, expected[static_cast<qsizetype>(i)]) << "line " << i;
        EXPECT_EQ(lines[i].overlayIndex, static_cast<int>(i / 2)) << "line " << i;
        // The line points at the element of inputs.series itself, so a line is only usable while
        // those inputs live.
        EXPECT_EQ(lines[i].series, &inputs.series[i % 2]) << "line " << i;
    }
    EXPECT_EQ(lines[3].identityKey, b.id.toString(QUuid::WithoutBraces) + u'-' +
                                        inputs.view.velocityOverlays[1].id.toString(QUuid::WithoutBraces));
}

TEST(ChartPointsForOverlay, WindowedNormalisedAndRaised) {
    // Emission line at 6562.8 Å on a continuum of 1; each overlay sees its own reference.
    const SeriesEntry series = makeSampledSeries(20001, 6400.0, 6700.0, [](double w) {
        return 1.0 + 2.0 * std::exp(-std::pow((w - 6562.8) / 1.5, 2));
    });
    SpectrumChartInputs inputs;
    inputs.series = {series};
    inputs.xDomain = {-500.0, 500.0};
    inputs.view.xAxisMode = PlotXAxisMode::velocity(6562.8, inputs.xDomain);
    inputs.view.velocityOverlays = {overlay(QStringLiteral("Ha"), 6562.8),
                                    overlay(QStringLiteral("off"), 6450.0)};
    // Overlay n is raised by n times this step, so the second overlay below goes up by 1.5.
    inputs.view.velocityOverlayYShift = 1.5;
    inputs.view.normaliseVelocityOverlays = true;

    const std::vector<PlotPoint> first =
        chartPointsForOverlay(series, inputs.view.velocityOverlays[0], 0, inputs);
    ASSERT_FALSE(first.empty());
    double lo = infinity;
    double hi = -infinity;
    for (const PlotPoint& point : first) {
        ASSERT_GE(point.x, -500.0 - 1e-6);
        ASSERT_LE(point.x, 500.0 + 1e-6);
        lo = std::min(lo, point.y);
        hi = std::max(hi, point.y);
    }
    // Normalisation maps the window's lowest intensity to exactly 0 and its highest to exactly 1.
    // Here the continuum of 1 at the window edges gives the 0, and the sample nearest the peak
    // gives the 1.
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1.0);

    // The flat continuum around 6450 Å normalises to 0.5 and is raised by 1 x 1.5.
    const std::vector<PlotPoint> second =
        chartPointsForOverlay(series, inputs.view.velocityOverlays[1], 1, inputs);
    ASSERT_FALSE(second.empty());
    for (const PlotPoint& point : second) {
        ASSERT_NEAR(point.y, 2.0, 1e-9);
    }

    // Without normalisation the first overlay keeps raw intensities, raised by 0 times the step,
    // so its peak is near 3. The 1e-3 tolerance covers the sampled peak falling just beside
    // 6562.8.
    inputs.view.normaliseVelocityOverlays = false;
    const std::vector<PlotPoint> raw =
        chartPointsForOverlay(series, inputs.view.velocityOverlays[0], 0, inputs);
    EXPECT_NEAR(std::max_element(raw.begin(), raw.end(), [](auto& a, auto& b) { return a.y < b.y; })->y, 3.0,
                1e-3);
}

// The NaN point is skipped. The finite extremes 1 and 3 widen by 0.1 on each side, 5 % of their
// span of 2. No lines give 0..1, and a lone value of 0 gets 0.5 on each side.
TEST(AutomaticYRange, PaddedExtremesOfFinitePoints) {
    const std::vector<std::vector<PlotPoint>> lines{{{0, 1.0}, {1, 3.0}}, {{0, std::nan("")}, {1, 2.0}}};
    EXPECT_EQ(automaticYRange(lines), (Interval{0.9, 3.1}));
    EXPECT_EQ(automaticYRange({}), (Interval{0.0, 1.0}));
    EXPECT_EQ(automaticYRange(std::vector<std::vector<PlotPoint>>{{{0, 0.0}}}), (Interval{-0.5, 0.5}));
}

// seriesPlotMapping reduces the per-point mapping to x = xPerWavelength * wavelength + xOffset and
// y = yPerIntensity * intensity + yOffset. Every mix of shifts, of negative and tiny scales, and
// of modes is checked against plotX and plotY, with x compared to a relative tolerance of 1e-9.
TEST(SeriesPlotMapping, AgreesWithPlotXAndPlotY) {
    SeriesEntry series = makeSeries({{6500.0, 1.0}, {6600.0, 2.0}});
    const std::tuple<double, double, double> adjustments[] = {
        {0.0, 1.0, 0.0}, {12.5, -2.0, 3.0}, {-700.0, 1e-3, -1e4}};
    const PlotXAxisMode modes[] = {PlotXAxisMode::wavelength(),
                                   PlotXAxisMode::velocity(6562.8, {-900.0, 900.0}),
                                   PlotXAxisMode::velocity(1215.67, {-50.0, 50.0})};
    for (const auto& [xShift, scale, yShift] : adjustments) {
        series.xShift = xShift;
        series.normalizationScale = scale;
        series.yShift = yShift;
        for (const PlotXAxisMode& mode : modes) {
            const SeriesPlotMapping mapping = seriesPlotMapping(series, mode);
            for (const double wavelength : {1200.0, 6400.25, 6562.8, 9000.0}) {
                const double expected = plotX(wavelength, series, mode);
                EXPECT_NEAR(mapping.xPerWavelength * wavelength + mapping.xOffset, expected,
                            1e-9 * std::max(1.0, std::abs(expected)))
                    << "shift " << xShift << " wavelength " << wavelength;
            }
            for (const double intensity : {-3.0, 0.0, 0.5, 1e5}) {
                EXPECT_DOUBLE_EQ(mapping.yPerIntensity * intensity + mapping.yOffset,
                                 plotY(intensity, series));
            }
        }
    }
}
