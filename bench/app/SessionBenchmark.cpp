// Sessions of ten 2,000,000-sample FITS spectra in the viewer itself (offscreen), against loading
// the same ten files:
//   - BM_LoadTenFiles: the ten files opened in a window as one import (the Open dialog's path),
//     until the window holds the ten series;
//   - BM_ReadTenFilesOneAfterAnother: the ten files read by the loader on this thread, no window;
//   - BM_SaveSession: Save Session of a window with the ten series (capture, JSON, atomic write);
//   - BM_OpenSession: opening that session file until its frame is open with the ten series.
// Opening must take at most 1.5 times BM_LoadTenFiles.

#include "app/HalvaneApplication.h"
#include "app/SessionController.h"
#include "data/SeriesStore.h"
#include "io/SpectrumFileLoader.h"
#include "ui/ContentView.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "windows/PlotWindowState.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using namespace halvane;

namespace {

constexpr int seriesCount = 10;
constexpr std::int64_t samplesPerSeries = 2'000'000;

QByteArray paddedCard(const std::string& text) {
    QByteArray card(text.data(), qsizetype(text.size()));
    card.resize(80, ' ');
    return card;
}

// A BITPIX -32 spectrum from 3600 Å: a tilted continuum with noise from a xorshift generator,
// different for every `index`.
QByteArray fitsSpectrum(int index) {
    QByteArray bytes;
    for (const std::string& text :
         {std::string("SIMPLE  =                    T"), std::string("BITPIX  =                  -32"),
          std::string("NAXIS   =                    1"), "NAXIS1  = " + std::to_string(samplesPerSeries),
          std::string("CRVAL1  =               3600.0"), std::string("CDELT1  =               0.0029"),
          std::string("CRPIX1  =                  1.0"), "OBJNAME = 'Star " + std::to_string(index + 1) + "'",
          std::string("END")}) {
        bytes += paddedCard(text);
    }
    bytes.resize(2880, ' ');
    const qsizetype dataStart = bytes.size();
    bytes.resize(dataStart + qsizetype(samplesPerSeries) * 4);
    std::uint64_t state = 0x9E3779B97F4A7C15ULL * std::uint64_t(index + 1) + 1;
    for (std::int64_t i = 0; i < samplesPerSeries; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const float intensity = float(1.0 + 0.1 * index - 0.00000002 * double(i) +
                                      0.04 * (double(state >> 11) * 0x1.0p-53 - 0.5));
        qToBigEndian(std::bit_cast<quint32>(intensity), bytes.data() + dataStart + i * 4);
    }
    bytes.resize((bytes.size() + 2879) / 2880 * 2880, '\0');
    return bytes;
}

// Runs the event loop until `isDone` holds after one of `sender`'s `signal`s (a minute at most).
template <typename Sender, typename Signal>
void runUntil(const Sender* sender, Signal signal, const std::function<bool()>& isDone) {
    if (isDone()) {
        return;
    }
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&] {
        if (isDone()) {
            loop.quit();
        }
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!isDone()) {
        throw std::runtime_error("the viewer did not finish in a minute");
    }
}

// The viewer with the ten spectra on disk and a session of them saved.
class SessionBench {
public:
    static SessionBench& instance() {
        static SessionBench bench;
        return bench;
    }

    HalvaneApplication& viewer() { return *m_viewer; }
    const QStringList& files() const { return m_files; }
    const QString& sessionPath() const { return m_sessionPath; }
    PlotWindow* window() const { return m_viewer->frames().front()->currentPlotWindow(); }

    // Loads the ten files into the first frame's window, after emptying it.
    void loadIntoWindow() {
        PlotWindowState& state = window()->state();
        state.clearAll();
        window()->content().handleImport(m_files);
        runUntil(&state.seriesStore(), &SeriesStore::changed,
                 [&state] { return state.seriesStore().series().size() == std::size_t(seriesCount); });
    }

    // Closes every frame but the first (the ones sessions opened).
    void closeOpenedFrames() {
        while (m_viewer->frames().size() > 1) {
            m_viewer->frames().back()->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

private:
    SessionBench() {
        if (!m_folder.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           m_folder.filePath(QStringLiteral("config")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_folder.filePath(QStringLiteral("config")));
        for (int i = 0; i < seriesCount; ++i) {
            const QString path = m_folder.filePath(QStringLiteral("star%1.fits").arg(i + 1));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(fitsSpectrum(i)) < 0) {
                throw std::runtime_error("cannot write a spectrum");
            }
            m_files.append(path);
        }
        m_viewer = std::make_unique<HalvaneApplication>(
            m_folder.filePath(QStringLiteral("storage")),
            std::make_unique<QSettings>(m_folder.filePath(QStringLiteral("settings.ini")),
                                        QSettings::IniFormat));
        m_viewer->start({});
        runUntil(m_viewer->frames().front(), &PlotFrame::plotWindowAppeared,
                 [this] { return window() != nullptr && window()->hasAppeared(); });
        loadIntoWindow();
        m_sessionPath = m_folder.filePath(QStringLiteral("night.halvane"));
        if (!m_viewer->sessions().saveTo(m_sessionPath)) {
            throw std::runtime_error("cannot save the session");
        }
    }

    QTemporaryDir m_folder;
    QStringList m_files;
    QString m_sessionPath;
    std::unique_ptr<HalvaneApplication> m_viewer;
};

void BM_LoadTenFiles(benchmark::State& state) {
    SessionBench& bench = SessionBench::instance();
    for (auto _ : state) {
        bench.loadIntoWindow();
    }
}
BENCHMARK(BM_LoadTenFiles)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ReadTenFilesOneAfterAnother(benchmark::State& state) {
    SessionBench& bench = SessionBench::instance();
    for (auto _ : state) {
        for (const QString& file : bench.files()) {
            auto reading = loadSpectrumFile(file);
            benchmark::DoNotOptimize(reading);
        }
    }
}
BENCHMARK(BM_ReadTenFilesOneAfterAnother)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_SaveSession(benchmark::State& state) {
    SessionBench& bench = SessionBench::instance();
    bench.loadIntoWindow();
    for (auto _ : state) {
        if (!bench.viewer().sessions().saveTo(bench.sessionPath())) {
            state.SkipWithError("the session was not saved");
            return;
        }
    }
}
BENCHMARK(BM_SaveSession)->Unit(benchmark::kMillisecond);

void BM_OpenSession(benchmark::State& state) {
    SessionBench& bench = SessionBench::instance();
    SessionController& sessions = bench.viewer().sessions();
    for (auto _ : state) {
        bool isOpened = false;
        const QMetaObject::Connection connection =
            QObject::connect(&sessions, &SessionController::sessionOpened, [&isOpened] { isOpened = true; });
        sessions.openFile(bench.sessionPath());
        runUntil(&sessions, &SessionController::sessionOpened, [&isOpened] { return isOpened; });
        QObject::disconnect(connection);
        state.PauseTiming();
        const PlotWindow* opened = bench.viewer().frames().back()->currentPlotWindow();
        if (opened->state().seriesStore().series().size() != std::size_t(seriesCount)) {
            state.SkipWithError("the session did not open with every series");
            return;
        }
        bench.closeOpenedFrames();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSession)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
