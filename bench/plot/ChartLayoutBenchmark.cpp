// What the chart's word placement adds to a repaint: choosing the x stride from measured label
// widths, counting the drawn points under the four legend corners, and stacking the labels of the
// whole default line catalogue.

#include "annotations/SpectralLineParsing.h"
#include "plot/LegendCorner.h"
#include "plot/XAxisMarks.h"
#include "plotview/ChartStyle.h"
#include "plotview/SpectralLinesPainter.h"

#include <QFile>
#include <QFontMetricsF>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace halvane;

namespace {

// The export's plot area, in points.
const QRectF exportPlotArea(90, 40, 1440, 820);

// Each iteration takes the next of three views, so a narrow wavelength window, a wide one and a
// velocity axis each get a third of the timed calls.
void BM_ChooseXAxisMarks(benchmark::State& state) {
    const QFontMetricsF metrics(ChartStyle::fromApplication().axisLabelFont);
    // Label widths come from the axis font's real advance of the exact tick text at the asked
    // digit count, so the stride is chosen as a repaint would choose it.
    const XLabelWidth measure = [&](double value, int digits) {
        return metrics.horizontalAdvance(xTickLabelText(value, digits, nullptr));
    };
    const struct {
        PlotXAxisMode mode;
        Interval domain;
    } views[] = {
        {PlotXAxisMode::wavelength(), {6561.3, 6564.3}},
        {PlotXAxisMode::wavelength(), {9000.0, 24000.0}},
        {PlotXAxisMode::velocity(6562.8, {-1e5, 1e5}), {-1e5, 1e5}},
    };
    std::size_t view = 0;
    for (auto _ : state) {
        // The counter wraps modulo three: iterations 0, 1, 2 take the three views in order, then
        // iteration 3 starts again at the first.
        const auto& v = views[view++ % std::size(views)];
        benchmark::DoNotOptimize(chooseXAxisMarks(v.mode, v.domain, exportPlotArea.width(), measure, 8.0));
    }
}
BENCHMARK(BM_ChooseXAxisMarks)->Unit(benchmark::kMicrosecond);

// Ten lines of `range(0)` drawn points each, legend boxes 200 x 60 points over a 1440-point plot.
void BM_LegendCornerCounts(benchmark::State& state) {
    // A fixed seed gives every run the same points and so the same counts.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.05);
    const auto pointCount = static_cast<std::size_t>(state.range(0));
    std::vector<std::vector<PlotPoint>> lines(10);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        for (std::size_t i = 0; i < pointCount; ++i) {
            // The x values run from 3800 up to just below 7200 in equal steps, since i /
            // pointCount never reaches 1.
            const double x = 3800.0 + 3400.0 * static_cast<double>(i) / static_cast<double>(pointCount);
            lines[line].push_back({x, 1.0 + 0.1 * static_cast<double>(line) + noise(random)});
        }
    }
    // 3400 Å over 1440 points is about 2.36 Å per point, so a 200-point box spans about 472 Å.
    const double xPerPoint = 3400.0 / exportPlotArea.width();
    for (auto _ : state) {
        // Reset on each iteration so the counts never carry over from the previous one.
        std::array<std::size_t, 4> covered{};
        for (std::size_t corner = 0; corner < 4; ++corner) {
            // Even corners end 10 points inside the right edge at 7200; odd corners begin 10
            // points inside the left edge at 3800.
            const double left = corner % 2 == 0 ? 7200.0 - 210.0 * xPerPoint : 3800.0 + 10.0 * xPerPoint;
            const Interval xRange{left, left + 200.0 * xPerPoint};
            const Interval yRange = corner < 2 ? Interval{1.8, 2.0} : Interval{0.8, 1.0};
            for (const std::vector<PlotPoint>& points : lines) {
                covered[corner] += countPointsInBox(points, xRange, yRange);
            }
        }
        benchmark::DoNotOptimize(leastCoveredCorner(covered));
    }
}
// Ten lines per run, so these are 30,000, 350,000 and 1,400,000 points in all.
BENCHMARK(BM_LegendCornerCounts)->Arg(3000)->Arg(35000)->Arg(140000)->Unit(benchmark::kMicrosecond);

void BM_CatalogueLabelPlacement(benchmark::State& state) {
    QFile file(QStringLiteral(":/SpectralLines.csv"));
    // Without the catalogue in the resources, the benchmark is skipped rather than timed on an
    // empty list.
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no catalogue resource");
        return;
    }
    std::vector<SpectralLineEntry> lines = parseSpectralLineCSV(QString::fromUtf8(file.readAll()));
    // Every entry is turned on, so the labels of the whole catalogue are stacked.
    for (SpectralLineEntry& line : lines) {
        line.isEnabled = true;
    }
    const ChartStyle style = ChartStyle::fromApplication();
    // A 140 x 30 legend box, 10 points inside the top right corner, which the labels must keep
    // clear of.
    const std::vector<QRectF> legend{
        QRectF(exportPlotArea.right() - 150, exportPlotArea.top() + 10, 140, 30)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            placeSpectralLineMarkers(exportPlotArea, {3500.0, 7500.0}, lines, style, legend, nullptr));
    }
}
BENCHMARK(BM_CatalogueLabelPlacement)->Unit(benchmark::kMicrosecond);

} // namespace
