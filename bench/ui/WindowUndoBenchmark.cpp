// Undo and redo in a window holding ten 2,000,000-sample series: a step holds the series' shared
// sample arrays, so taking it back or forth costs the series list, not the samples (budget: one
// frame, 16 ms, per undo or redo). Each iteration is one undo or one redo, alternately, including
// the delivery of the series change that follows on the event loop.

#include "windows/PlotWindowState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>
#include <vector>

using namespace halvane;

namespace {

constexpr int seriesCount = 10;
constexpr int seriesLength = 2'000'000;

/// Ten series over 3000–23000 Å every 0.01 Å, each with its own sample array.
const std::vector<SeriesEntry>& tenHugeSeries() {
    static const std::vector<SeriesEntry> series = [] {
        std::vector<SeriesEntry> entries;
        for (int s = 0; s < seriesCount; ++s) {
            PointList points(seriesLength);
            for (int i = 0; i < seriesLength; ++i) {
                points[std::size_t(i)] = DataPoint{3000.0 + 0.01 * i, 1.0 + 0.001 * ((i * (s + 7)) % 97)};
            }
            SeriesEntry entry;
            entry.id = QUuid::createUuid();
            entry.name = QStringLiteral("s%1.fits").arg(s);
            entry.points = std::make_shared<const PointList>(std::move(points));
            entry.displayPoints = entry.points;
            entry.color = SeriesColor::rgb(0x102030U * std::uint32_t(s + 1));
            entries.push_back(std::move(entry));
        }
        return entries;
    }();
    return series;
}

/// A window holding the ten series, its catalogue in a temporary folder.
class HugeWindow {
public:
    HugeWindow() {
        QFile catalogue(m_root.filePath(QStringLiteral("catalogue.csv")));
        if (catalogue.open(QIODevice::WriteOnly)) {
            catalogue.write("H-alpha,6562.801\n");
        }
        m_state = std::make_unique<PlotWindowState>(m_root.filePath(QStringLiteral("support")),
                                                    m_root.filePath(QStringLiteral("catalogue.csv")));
        m_state->seriesStore().restoreSeries(tenHugeSeries(), seriesCount);
        QCoreApplication::processEvents();
    }
    PlotWindowState& state() { return *m_state; }

private:
    QTemporaryDir m_root;
    std::unique_ptr<PlotWindowState> m_state;
};

/// Undoes and redoes the window's one step alternately, one per iteration.
void alternateUndoAndRedo(benchmark::State& benchmarkState, PlotWindowState& window) {
    QUndoStack& stack = window.undoStack();
    if (stack.count() != 1) {
        benchmarkState.SkipWithError("the step was not recorded");
        return;
    }
    for (auto _ : benchmarkState) {
        if (stack.canUndo()) {
            stack.undo();
        } else {
            stack.redo();
        }
        QCoreApplication::processEvents();
    }
}

void BM_UndoRedoClearAll(benchmark::State& benchmarkState) {
    HugeWindow window;
    window.state().recordUndoStep(QStringLiteral("Clear All"), [&] { window.state().clearAll(); });
    QCoreApplication::processEvents();
    alternateUndoAndRedo(benchmarkState, window.state());
}
BENCHMARK(BM_UndoRedoClearAll)->Unit(benchmark::kMillisecond);

void BM_UndoRedoColourChange(benchmark::State& benchmarkState) {
    HugeWindow window;
    const QUuid id = window.state().seriesStore().series()[3].id;
    window.state().recordUndoStep(QStringLiteral("Change Colour"), [&] {
        window.state().seriesStore().setColor({id}, SeriesColor::rgb(0xFF8800));
    });
    alternateUndoAndRedo(benchmarkState, window.state());
}
BENCHMARK(BM_UndoRedoColourChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
