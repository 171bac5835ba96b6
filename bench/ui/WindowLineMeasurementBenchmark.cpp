// A line measured in a window whose series holds 2,000,000 samples: only the samples around the
// range and its continuum windows are taken from the series, so the cost follows the range, not the
// series. The slice alone is timed beside the whole measurement.

#include "windows/MeasuredSeries.h"
#include "windows/MeasurementRules.h"
#include "windows/WindowLineMeasurement.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace halvane;

namespace {

constexpr int seriesLength = 2'000'000;

/// 3000–23000 Å every 0.01 Å: a flat continuum with a Gaussian emission line at 6562.8 Å.
const SeriesEntry& hugeSeries() {
    static const SeriesEntry entry = [] {
        PointList points(seriesLength);
        for (int i = 0; i < seriesLength; ++i) {
            const double x = 3000.0 + 0.01 * i;
            points[std::size_t(i)] =
                DataPoint{x, 1.0 + 2.0 * std::exp(-0.5 * std::pow((x - 6562.8) / 1.5, 2))};
        }
        SeriesEntry series;
        series.id = QUuid::createUuid();
        series.name = QStringLiteral("huge.fits");
        series.points = std::make_shared<const PointList>(std::move(points));
        series.displayPoints = series.points;
        return series;
    }();
    return entry;
}

MeasurementPanelSettings panelSettings(bool sidebands) {
    MeasurementPanelSettings settings;
    if (sidebands) {
        settings.continuumMode = ContinuumMode::sidebands;
        settings.leftSidebandWindow = Interval{6530.0, 6540.0};
        settings.rightSidebandWindow = Interval{6585.0, 6595.0};
    }
    return settings;
}

void BM_MeasurementSamples(benchmark::State& state) {
    const SeriesEntry& entry = hugeSeries();
    const LineMeasurementSettings settings =
        lineMeasurementSettings(panelSettings(state.range(0) != 0), Interval{6550.0, 6575.0});
    const std::vector<Interval> intervals = measuredIntervals(settings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(measurementSamples(entry, intervals));
    }
}
BENCHMARK(BM_MeasurementSamples)->ArgName("sidebands")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MeasureWindowLine(benchmark::State& state) {
    const std::vector<SeriesEntry> series{hugeSeries()};
    const MeasurementPanelSettings settings = panelSettings(state.range(0) != 0);
    for (auto _ : state) {
        const auto row = measureWindowLine(series, {}, settings, Interval{6550.0, 6575.0}, {});
        if (!row) {
            state.SkipWithError(row.error().message.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_MeasureWindowLine)->ArgName("sidebands")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
