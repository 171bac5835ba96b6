/*
 * Tests how a window's plot content becomes the inputs for its chart canvas. Hidden series are
 * left out, and the x domain is the union of the visible series unless a zoom overrides it. The
 * data version and the y label pass through, and a custom title replaces the generated one. It
 * also checks the formatter used for x tick labels.
 */
#include "windows/WindowPlotInputs.h"

#include "reduction/SpectrumReduction.h"
#include "support/Uuid.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

// Builds a series the way loading does: 101 samples evenly spaced from lo to hi, with intensities
// cycling from 1 to 7. They pass through finishSpectrum for display points, range and buckets. The
// result is dereferenced without a check, so the input must be accepted.
SeriesEntry loadedSeries(const QString& name, double lo, double hi, bool isVisible = true) {
    PointList points;
    for (int i = 0; i <= 100; ++i) {
        points.push_back({lo + (hi - lo) * i / 100.0, 1.0 + i % 7});
    }
    auto parsed = finishSpectrum(std::move(points), std::nullopt, std::nullopt, defaultBucketCount,
                                 defaultMaxDisplayPoints);
    SeriesEntry entry;
    entry.id = makeRandomUuid();
    entry.name = name;
    entry.points = std::make_shared<const PointList>(parsed->points);
    entry.displayPoints = std::make_shared<const PointList>(parsed->displayPoints);
    entry.range = parsed->range;
    entry.buckets = std::make_shared<const std::vector<BucketRange>>(*parsed->buckets);
    entry.isVisible = isVisible;
    return entry;
}

TEST(WindowPlotInputs, CanvasShowsTheVisibleSeriesWithTheirDomainsAndTheWindowsTexts) {
    WindowPlotContent content;
    content.series = {loadedSeries(QStringLiteral("a.fits"), 6000.0, 6500.0),
                      loadedSeries(QStringLiteral("hidden.fits"), 3000.0, 9000.0, false),
                      loadedSeries(QStringLiteral("b.fits"), 6400.0, 7000.0)};
    // An arbitrary version, checked to reach the chart unchanged.
    content.dataVersion = 9;
    content.yAxisLabelOption = YAxisLabelOption::flux;
    const PlotCanvasInputs inputs = windowPlotCanvasInputs(content, makeXLabelFormatter(QLocale::c()));
    // Only a.fits and b.fits remain, in their original order, so index 1 is b.fits.
    ASSERT_EQ(inputs.chart.series.size(), 2U);
    EXPECT_EQ(inputs.chart.series[1].name, QStringLiteral("b.fits"));
    EXPECT_EQ(inputs.chart.sourceXDomain, (Interval{6000.0, 7000.0})) << "the hidden series does not count";
    EXPECT_EQ(inputs.chart.xDomain, inputs.chart.sourceXDomain);
    ASSERT_TRUE(inputs.chart.yDomain.has_value());
    EXPECT_EQ(inputs.chart.dataVersion, 9);
    EXPECT_EQ(inputs.yAxisLabel, QStringLiteral("Flux (erg/cm²/sec/Å)"));
    EXPECT_TRUE(inputs.titleText.isEmpty()) << "two visible series without names";

    // A zoom inside the data range becomes both the chart's x domain and the domain used for
    // annotations.
    content.view.zoomDomain = Interval{6100.0, 6200.0};
    content.customChartTitle = QStringLiteral("Zoomed");
    const PlotCanvasInputs zoomed = windowPlotCanvasInputs(content, makeXLabelFormatter(QLocale::c()));
    EXPECT_EQ(zoomed.chart.xDomain, (Interval{6100.0, 6200.0}));
    EXPECT_EQ(zoomed.chart.view.zoomDomain, content.view.zoomDomain);
    EXPECT_EQ(zoomed.titleText, QStringLiteral("Zoomed"));
    EXPECT_EQ(canvasAnnotationXDomain(zoomed), (Interval{6100.0, 6200.0}));
}

// Fractions round rather than truncate (6562.8 gives 6563), and negative values keep their sign.
TEST(WindowPlotInputs, XLabelsAreWholeNumbersInTheLocaleWithoutGrouping) {
    const auto english = makeXLabelFormatter(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english(6500.0), QStringLiteral("6500"));
    EXPECT_EQ(english(12000.0), QStringLiteral("12000"));
    EXPECT_EQ(english(-500.0), QStringLiteral("-500"));
    EXPECT_EQ(english(6562.8), QStringLiteral("6563"));
    // German groups thousands with "." by default; tick labels never group.
    const auto german = makeXLabelFormatter(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german(12000.0), QStringLiteral("12000"));
}

} // namespace
