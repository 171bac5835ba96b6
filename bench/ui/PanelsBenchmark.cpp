// The side panels at scale: the inspector's line table with the whole catalogue and 2,000 custom
// lines (sorting by each column, switching a line on, the whole inspector reacting), and the series
// sidebar with 200 series (a shift change through the store) and a FITS header of 50,000 cards
// shown when its series is selected. Runs offscreen.

#include "annotations/ChartSettingsStore.h"
#include "annotations/LineTableSort.h"
#include "data/SeriesStore.h"
#include "reduction/SpectrumReduction.h"
#include "support/Uuid.h"
#include "ui/ChartSettingsView.h"
#include "ui/SeriesSidebarView.h"
#include "ui/SpectralLineTableModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace halvane;

constexpr int customLineCount = 2000;
constexpr int seriesCount = 200;
constexpr int headerCardCount = 50000;

/// A storage folder holding 2,000 custom lines, and a store over it with the bundled catalogue.
struct LineStoreFixture {
    // Writes the 2,000 custom lines as a JSON array into the folder and only then builds the store
    // over it, so the store finds them when it is constructed.
    LineStoreFixture() {
        QByteArray json = "[";
        for (int i = 0; i < customLineCount; ++i) {
            // No comma before the first entry. Labels repeat every 397 lines; i = 1 gives "Custom
            // 1" at 3500.0 + 7919 × 0.1 = 4291.900 Å, and every wavelength lies between 3500.0 and
            // 9499.9 Å.
            json += (i ? "," : "") + QByteArray("{\"label\":\"Custom ") + QByteArray::number(i % 397) +
                    "\",\"wavelengths\":[" + QByteArray::number(3500.0 + (i * 7919 % 60000) * 0.1, 'f', 3) +
                    "]}";
        }
        json += "]";
        QFile file(folder.filePath(QStringLiteral("custom-spectral-lines.json")));
        file.open(QIODevice::WriteOnly);
        file.write(json);
        file.close();
        store = std::make_unique<ChartSettingsStore>(folder.path());
    }
    // The folder is removed when the fixture is destroyed; declared before store, it is destroyed
    // after the store.
    QTemporaryDir folder;
    std::unique_ptr<ChartSettingsStore> store;
};

// Built once on first use and shared by the two line-table benchmarks, so writing the JSON and
// loading the store are never timed.
LineStoreFixture& lineStore() {
    static LineStoreFixture fixture;
    return fixture;
}

void BM_LineTableSortByColumn(benchmark::State& state) {
    ChartSettingsStore& store = *lineStore().store;
    SpectralLineTableModel model(&store);
    const int column = int(state.range(0));
    // The order alternates so each sort really reorders the rows instead of finding them already
    // sorted.
    bool ascending = true;
    for (auto _ : state) {
        model.sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        // Reading the top row's id keeps the sort from being optimized away.
        benchmark::DoNotOptimize(model.lineIdAt(0));
    }
    // The bundled catalogue plus the 2,000 custom lines.
    state.counters["lines"] = double(store.spectralLines().size());
}
BENCHMARK(BM_LineTableSortByColumn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_InspectorSwitchesOneLine(benchmark::State& state) {
    ChartSettingsStore& store = *lineStore().store;
    ChartSettingsView view(&store);
    view.resize(320, 900);
    view.show();
    // Lets the shown view lay out and paint before timing starts.
    QCoreApplication::processEvents();
    // The line in the middle of the store's list.
    const QUuid id = store.spectralLines()[store.spectralLines().size() / 2].id;
    bool enabled = true;
    for (auto _ : state) {
        // Alternates on and off; processEvents then delivers the queued reactions, so the
        // inspector's update falls inside the timed iteration.
        store.setLineEnabled(id, enabled);
        enabled = !enabled;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_InspectorSwitchesOneLine)->Unit(benchmark::kMillisecond);

// 64 samples 1 Å apart from firstWavelength, with flux rising from 1.00 to 1.63; value() throws if
// the spectrum is rejected.
ParsedData spectrum(double firstWavelength, std::optional<QString> header) {
    PointList points;
    for (int i = 0; i < 64; ++i) {
        points.push_back(DataPoint{firstWavelength + i, 1.0 + 0.01 * i});
    }
    ParsedData parsed = finishSpectrum(std::move(points), std::nullopt, std::nullopt, defaultBucketCount,
                                       defaultMaxDisplayPoints)
                            .value();
    parsed.headerText = std::move(header);
    return parsed;
}

QString bigHeader(int variant) {
    QString text;
    // Each card is padded to 80 characters plus a newline, so 50,000 × 81 = 4,050,000 characters
    // are reserved.
    text.reserve(headerCardCount * 81);
    for (int card = 0; card < headerCardCount; ++card) {
        text +=
            QStringLiteral("HISTORY card %1 of variant %2").arg(card).arg(variant).leftJustified(80) + u'\n';
    }
    return text;
}

void BM_SidebarShiftChangeWith200Series(benchmark::State& state) {
    SeriesStore store;
    for (int i = 0; i < seriesCount; ++i) {
        store.appendSeries(spectrum(4000.0 + i, QStringLiteral("OBJNAME = 'star'")),
                           QStringLiteral("/data/s%1.fits").arg(i));
    }
    SeriesSidebarView view(&store);
    view.resize(320, 900);
    view.show();
    QCoreApplication::processEvents();
    // Only the middle series is shifted.
    const QSet<QUuid> one{store.series()[seriesCount / 2].id};
    double shift = 0.0;
    for (auto _ : state) {
        // The shift grows by 0.1 each step, so every call sets a new value.
        store.setShifts(one, 0.0, shift += 0.1);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SidebarShiftChangeWith200Series)->Unit(benchmark::kMillisecond);

void BM_SidebarShowsA50000CardHeader(benchmark::State& state) {
    SeriesStore store;
    // Two series with different headers, so the header text differs after each switch.
    store.appendSeries(spectrum(4000.0, bigHeader(0)), QStringLiteral("/data/a.fits"));
    store.appendSeries(spectrum(4000.0, bigHeader(1)), QStringLiteral("/data/b.fits"));
    SeriesSidebarView view(&store);
    view.resize(320, 900);
    view.show();
    auto* table = view.findChild<QTableView*>();
    view.findChild<QTabBar*>()->setCurrentIndex(1); // the header on screen
    QCoreApplication::processEvents();
    int row = 0;
    for (auto _ : state) {
        // Selection alternates between the two rows, starting with row 1; ClearAndSelect with Rows
        // replaces the previous selection with the whole row.
        row = 1 - row;
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SidebarShowsA50000CardHeader)->Unit(benchmark::kMillisecond);

} // namespace
