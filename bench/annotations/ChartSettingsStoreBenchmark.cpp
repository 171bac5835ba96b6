// Costs of the chart settings store that a user with a large personal collection meets: opening a
// window (hydrating the catalogue, 2,000 custom lines and 200 lists), applying and appending a list
// over all those lines, the reload every other window runs after a write, and adding one custom line
// (which rewrites the whole custom-lines file and makes the other windows reload).
#include "annotations/AnnotationJson.h"
#include "annotations/ChartSettingsStore.h"
#include "annotations/LineKey.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace halvane;

namespace {

constexpr int customLineCount = 2000;
constexpr int listCount = 200;
constexpr int keysPerList = 100;

// A storage folder holding the custom lines and lists of a heavy user.
class HeavyUserStorage {
public:
    HeavyUserStorage() {
        std::vector<CustomSpectralLineRecord> lines;
        QStringList keys;
        for (int i = 0; i < customLineCount; ++i) {
            const double wavelength = 3500.0 + i * 3.1234567;
            CustomSpectralLineRecord record{QStringLiteral("Custom line %1").arg(i), {wavelength}};
            if (i % 10 == 0) {
                record.wavelengths.push_back(wavelength + 1.5); // some multiplets
            }
            keys.append(lineKey(record.label, record.wavelengths));
            lines.push_back(std::move(record));
        }
        std::vector<AnnotationListRecord> lists;
        for (int l = 0; l < listCount; ++l) {
            QStringList listKeys;
            for (int k = 0; k < keysPerList; ++k) {
                listKeys.append(keys.at((l * 37 + k * 13) % customLineCount));
            }
            listKeys.append(QStringLiteral("h-alpha|6562.801000000"));
            lists.push_back(
                AnnotationListRecord{QUuid::createUuid(), QStringLiteral("List %1").arg(l), listKeys});
        }
        write(ChartSettingsStore::customLinesFileName(), encodeCustomLineRecords(lines));
        write(ChartSettingsStore::annotationListsFileName(), encodeAnnotationListRecords(lists));
    }
    QString path() const { return m_folder.path(); }

private:
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(m_folder.path()).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the benchmark's storage folder");
        }
    }
    QTemporaryDir m_folder;
};

void BM_HydrateStore(benchmark::State& state) {
    HeavyUserStorage storage;
    std::size_t lines = 0;
    for (auto _ : state) {
        ChartSettingsStore store(storage.path());
        lines = store.spectralLines().size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_HydrateStore)->Unit(benchmark::kMillisecond);

// Alternates two lists so that every apply switches lines on and off.
void BM_ApplyAnnotationList(benchmark::State& state) {
    HeavyUserStorage storage;
    ChartSettingsStore store(storage.path());
    const QUuid first = store.annotationLists()[0].id;
    const QUuid second = store.annotationLists()[1].id;
    bool useFirst = true;
    for (auto _ : state) {
        store.applyAnnotationList(useFirst ? first : second);
        useFirst = !useFirst;
    }
    state.counters["lines"] = double(store.spectralLines().size());
}
BENCHMARK(BM_ApplyAnnotationList)->Unit(benchmark::kMillisecond);

void BM_AppendAnnotationList(benchmark::State& state) {
    HeavyUserStorage storage;
    ChartSettingsStore store(storage.path());
    std::size_t next = 0;
    for (auto _ : state) {
        if (next % 20 == 0) {
            store.disableAllLines();
        }
        store.appendAnnotationList(store.annotationLists()[next % store.annotationLists().size()].id);
        ++next;
    }
}
BENCHMARK(BM_AppendAnnotationList)->Unit(benchmark::kMillisecond);

// What every other open window pays when one window writes.
void BM_ReloadPersistedState(benchmark::State& state) {
    HeavyUserStorage storage;
    ChartSettingsStore store(storage.path());
    for (auto _ : state) {
        store.reloadPersistedState();
    }
}
BENCHMARK(BM_ReloadPersistedState)->Unit(benchmark::kMillisecond);

// Adding and removing a custom line: two whole-file writes, with one other window open.
void BM_AddAndRemoveCustomLineWithTwoWindows(benchmark::State& state) {
    HeavyUserStorage storage;
    ChartSettingsStore store(storage.path());
    ChartSettingsStore otherWindow(storage.path());
    for (auto _ : state) {
        store.addCustomLine(QStringLiteral("Added"), 5000.0, true);
        store.removeLine(store.spectralLines().back().id);
    }
}
BENCHMARK(BM_AddAndRemoveCustomLineWithTwoWindows)->Unit(benchmark::kMillisecond);

// Importing a 200-row list CSV of new lines: one write of the custom-lines file per new line (each
// announced to the other window, which reloads), then the list. The store is rebuilt, untimed,
// before every import.
void BM_Import200NewLinesWithTwoWindows(benchmark::State& state) {
    QTemporaryDir csvFolder;
    const QString csvPath = QDir(csvFolder.path()).filePath(QStringLiteral("Imported.csv"));
    {
        QByteArray csv = "List name,Imported\n";
        for (int i = 0; i < 200; ++i) {
            csv += "Imported " + QByteArray::number(i) + "," + QByteArray::number(4000.0 + i * 0.75, 'f', 3) +
                   "\n";
        }
        QFile file(csvPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size()) {
            qFatal("cannot write the benchmark's CSV");
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto storage = std::make_unique<HeavyUserStorage>();
        auto store = std::make_unique<ChartSettingsStore>(storage->path());
        auto otherWindow = std::make_unique<ChartSettingsStore>(storage->path());
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->importAnnotationList(csvPath).hasValue());
        state.PauseTiming();
        otherWindow.reset();
        store.reset();
        storage.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import200NewLinesWithTwoWindows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
