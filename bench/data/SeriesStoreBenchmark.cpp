// Costs of the series store operations a user triggers on large spectra: normalising every series
// over a selection, and copying a whole store for a new tab.
#include "data/SeriesStore.h"
#include "support/Uuid.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>

using namespace halvane;

namespace {

ParsedData syntheticSpectrum(int sampleCount, double offset) {
    ParsedData data;
    data.points.reserve(std::size_t(sampleCount));
    for (int i = 0; i < sampleCount; ++i) {
        data.points.push_back(DataPoint{3800.0 + i * 0.01, offset + std::sin(i * 0.001)});
    }
    data.displayPoints = data.points;
    data.range = SeriesRange{data.points.front().wavelength, data.points.back().wavelength, offset - 1.0,
                             offset + 1.0};
    return data;
}

void fillStore(SeriesStore& store, int seriesCount, int sampleCount) {
    for (int s = 0; s < seriesCount; ++s) {
        store.appendSeries(syntheticSpectrum(sampleCount, 2.0 + s), QStringLiteral("s%1.txt").arg(s));
    }
}

// Arguments: series count, samples per series. The selection covers half of every series.
void BM_NormaliseStore(benchmark::State& state) {
    SeriesStore store;
    const int sampleCount = int(state.range(1));
    fillStore(store, int(state.range(0)), sampleCount);
    const Interval selection{3800.0 + sampleCount * 0.0025, 3800.0 + sampleCount * 0.0075};
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.normalise(selection).hasValue());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * sampleCount / 2);
}
BENCHMARK(BM_NormaliseStore)->Args({1, 100000})->Args({8, 500000})->Unit(benchmark::kMicrosecond);

void BM_SnapshotAndRestore(benchmark::State& state) {
    SeriesStore store;
    fillStore(store, int(state.range(0)), 500000);
    SeriesStore copy;
    for (auto _ : state) {
        copy.restore(store.snapshot());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SnapshotAndRestore)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
