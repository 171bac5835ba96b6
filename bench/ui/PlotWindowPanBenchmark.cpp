// The plot window as the viewer builds it (a frame at its default 1600 x 1000 size holding plot
// windows as tabs), with ten 2,000,000-sample FITS spectra loaded through the window's own store:
//   - BM_PanStep/<zoom %>: one step of the real pan slider (a Right or Left key press on it) and the
//     canvas repainted synchronously, so the time covers choosing the drawn points of ten series,
//     painting the chart into its cached layer and putting it on screen;
//   - BM_WheelStep/<zoom %>: one notch of the mouse wheel over the plot's centre (a real QWheelEvent
//     sent to the pointer layer, in and out by turns) and the canvas repainted synchronously;
//   - BM_KeyStep/<zoom %>: one Right or Left key press on the focused plot (a tenth of the width)
//     and the canvas repainted synchronously;
//   - BM_TabSwitchBack: selecting the tab with the ten series again after another tab, until its
//     window has been laid out and painted (the tab's plot is rebuilt on every switch).
// Counters show how often the chart's line layer was rendered per step or switch. Runs offscreen.

#include "plotview/PlotCanvasWidget.h"
#include "plotview/SpectrumChartWidget.h"
#include "ui/ContentView.h"
#include "ui/HalvaneCommands.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotWindowSnapshotStore.h"
#include "windows/PlotWindowState.h"

#include <QApplication>
#include <QFile>
#include <QSlider>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

using namespace halvane;

namespace {

constexpr int seriesCount = 10;
constexpr std::int64_t samplesPerSeries = 2'000'000;
constexpr double firstWavelength = 3600.0;
constexpr double wavelengthStep = 0.0029;

QByteArray paddedCard(const std::string& text) {
    QByteArray card(text.data(), qsizetype(text.size()));
    card.resize(80, ' ');
    return card;
}

// A stellar-looking BITPIX -64 spectrum: a tilted continuum, a few absorption and emission lines and
// noise from a xorshift generator, different for every `index`.
QByteArray fitsSpectrum(int index) {
    QByteArray bytes;
    for (const std::string& text :
         {std::string("SIMPLE  =                    T"), std::string("BITPIX  =                  -64"),
          std::string("NAXIS   =                    1"), "NAXIS1  = " + std::to_string(samplesPerSeries),
          std::string("CRVAL1  =               3600.0"), std::string("CDELT1  =               0.0029"),
          std::string("CRPIX1  =                  1.0"), "OBJNAME = 'Star " + std::to_string(index + 1) + "'",
          std::string("END")}) {
        bytes += paddedCard(text);
    }
    bytes.resize(2880, ' ');
    const qsizetype dataStart = bytes.size();
    bytes.resize(dataStart + qsizetype(samplesPerSeries) * 8);
    std::uint64_t state = 0x9E3779B97F4A7C15ULL * std::uint64_t(index + 1) + 1;
    const double lines[][3] = {{3933.66, -0.6, 2.0},  {4861.33, -0.5, 4.0}, {5006.84, 1.5, 0.8},
                               {5889.95, -0.35, 0.8}, {6562.80, -0.6, 5.0}, {8542.09, -0.35, 1.5}};
    for (std::int64_t i = 0; i < samplesPerSeries; ++i) {
        const double wavelength = firstWavelength + wavelengthStep * double(i);
        double intensity = 1.0 + 0.1 * index - 0.00004 * (index + 1) * (wavelength - 6500.0);
        for (const auto& line : lines) {
            const double d = (wavelength - line[0]) / line[2];
            if (std::abs(d) < 6.0) {
                intensity += line[1] * std::exp(-d * d);
            }
        }
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        intensity += 0.04 * (double(state >> 11) * 0x1.0p-53 - 0.5);
        qToBigEndian(std::bit_cast<quint64>(intensity), bytes.data() + dataStart + i * 8);
    }
    bytes.resize((bytes.size() + 2879) / 2880 * 2880, '\0');
    return bytes;
}

// The viewer's objects around one frame: the frame with a tab of ten loaded series and an empty tab.
class Viewer {
public:
    Viewer() {
        if (!m_folder.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        const QString storage = m_folder.filePath(QStringLiteral("support"));
        m_frame = new PlotFrame(
            [this, storage](const std::optional<PlotWindowSeed>& seed) {
                return new PlotWindow(seed, storage, m_coordinator, m_snapshotStore);
            },
            m_commands);
        m_frame->show();
        m_frame->activateWindow();
        if (!QTest::qWaitForWindowExposed(m_frame) || !QTest::qWaitForWindowActive(m_frame)) {
            throw std::runtime_error("the frame did not show");
        }
        m_spectra = m_frame->openTab();
        m_other = m_frame->openTab();
        m_frame->tabWidget()->setCurrentWidget(m_spectra);
        QApplication::processEvents();
        for (int i = 0; i < seriesCount; ++i) {
            const QString path = m_folder.filePath(QStringLiteral("star%1.fits").arg(i + 1));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(fitsSpectrum(i)) < 0) {
                throw std::runtime_error("cannot write a spectrum");
            }
            file.close();
            if (!m_spectra->state().seriesStore().loadSeries(path)) {
                throw std::runtime_error("a spectrum did not load");
            }
            QFile::remove(path);
        }
        QApplication::processEvents();
    }
    ~Viewer() {
        m_frame->close();
        QApplication::processEvents();
    }

    PlotFrame& frame() const { return *m_frame; }
    PlotWindow& spectra() const { return *m_spectra; }
    PlotWindow& other() const { return *m_other; }

private:
    QTemporaryDir m_folder;
    HalvaneCommands m_commands;
    OpenFileCoordinator m_coordinator;
    PlotWindowSnapshotStore m_snapshotStore;
    PlotFrame* m_frame = nullptr;
    PlotWindow* m_spectra = nullptr;
    PlotWindow* m_other = nullptr;
};

Viewer& viewer() {
    static Viewer instance;
    return instance;
}

int layerRenders(const PlotWindow& window) {
    return window.content().canvas()->chartWidget()->lineLayerRenderCount();
}

void BM_PanStep(benchmark::State& state) {
    Viewer& app = viewer();
    app.frame().tabWidget()->setCurrentWidget(&app.spectra());
    QApplication::processEvents();
    PlotWindowState& window = app.spectra().state();
    const double fraction = double(state.range(0)) / 100.0;
    const double span = wavelengthStep * double(samplesPerSeries - 1);
    const double middle = firstWavelength + span / 2.0;
    window.setZoomDomain(Interval{middle - span * fraction / 2.0, middle + span * fraction / 2.0});
    QApplication::processEvents();
    QSlider* slider = app.spectra().content().panSlider();
    if (!slider->isVisible()) {
        state.SkipWithError("the pan slider is not shown");
        return;
    }
    slider->setFocus();
    const int rendersBefore = layerRenders(app.spectra());
    int direction = 1;
    for (auto _ : state) {
        if (slider->value() >= slider->maximum()) {
            direction = -1;
        } else if (slider->value() <= slider->minimum()) {
            direction = 1;
        }
        QTest::keyClick(slider, direction > 0 ? Qt::Key_Right : Qt::Key_Left);
        app.spectra().content().canvas()->repaint();
    }
    const int renders = layerRenders(app.spectra()) - rendersBefore;
    state.counters["layer_renders_per_step"] = double(renders) / double(state.iterations());
    state.SetLabel("zoom " + std::to_string(state.range(0)) + " %, window size");
    window.setZoomDomain(std::nullopt);
    QApplication::processEvents();
}

// Zooms the window with the ten series to `percent` % of their span around the middle and returns
// its pointer layer, or null when the plot is not laid out.
HoverOverlayWidget* zoomedPlot(Viewer& app, std::int64_t percent) {
    app.frame().tabWidget()->setCurrentWidget(&app.spectra());
    QApplication::processEvents();
    const double span = wavelengthStep * double(samplesPerSeries - 1);
    const double middle = firstWavelength + span / 2.0;
    const double half = span * double(percent) / 200.0;
    app.spectra().state().setZoomDomain(Interval{middle - half, middle + half});
    QApplication::processEvents();
    PlotCanvasWidget* canvas = app.spectra().content().canvas();
    return canvas->plotFrame() ? canvas->hoverOverlay() : nullptr;
}

void resetView(Viewer& app) {
    app.spectra().state().setZoomDomain(std::nullopt);
    app.spectra().state().setYZoomDomain(std::nullopt);
    QApplication::processEvents();
}

// Times one navigation step on the plot zoomed to state.range(0) percent, through the repaint it
// causes. `step(overlay, forward)` sends the user's event; the direction alternates so the view stays.
template <typename Step> void timeNavigationSteps(benchmark::State& state, Step step) {
    Viewer& app = viewer();
    HoverOverlayWidget* overlay = zoomedPlot(app, state.range(0));
    if (overlay == nullptr) {
        state.SkipWithError("the plot is not laid out");
        return;
    }
    PlotCanvasWidget* canvas = app.spectra().content().canvas();
    overlay->setFocus();
    QApplication::processEvents();
    const int rendersBefore = layerRenders(app.spectra());
    bool forward = true;
    for (auto _ : state) {
        step(overlay, forward);
        canvas->repaint();
        forward = !forward;
    }
    const int renders = layerRenders(app.spectra()) - rendersBefore;
    state.counters["layer_renders_per_step"] = double(renders) / double(state.iterations());
    state.SetLabel("zoom " + std::to_string(state.range(0)) + " %, window size");
    resetView(app);
}

void BM_WheelStep(benchmark::State& state) {
    timeNavigationSteps(state, [](HoverOverlayWidget* overlay, bool zoomIn) {
        const QPoint centre = overlay->rect().center();
        QWheelEvent wheel(QPointF(centre), QPointF(overlay->mapToGlobal(centre)), QPoint(),
                          QPoint(0, zoomIn ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(overlay, &wheel);
    });
}

void BM_KeyStep(benchmark::State& state) {
    timeNavigationSteps(state, [](HoverOverlayWidget* overlay, bool right) {
        QTest::keyClick(overlay, right ? Qt::Key_Right : Qt::Key_Left);
    });
}

void BM_TabSwitchBack(benchmark::State& state) {
    Viewer& app = viewer();
    QTabWidget* tabs = app.frame().tabWidget();
    PlotWindowState& window = app.spectra().state();
    const double span = wavelengthStep * double(samplesPerSeries - 1);
    const double middle = firstWavelength + span / 2.0;
    window.setZoomDomain(Interval{middle - span * 0.1, middle + span * 0.1});
    tabs->setCurrentWidget(&app.spectra());
    QApplication::processEvents();
    double renders = 0.0;
    double rebuilds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        tabs->setCurrentWidget(&app.other());
        QApplication::processEvents();
        const PlotCanvasWidget* canvasBefore = app.spectra().content().canvas();
        state.ResumeTiming();
        tabs->setCurrentWidget(&app.spectra());
        // The switch may have replaced the canvas; count the renders of the one now shown.
        const int before = layerRenders(app.spectra());
        QApplication::processEvents();
        renders += layerRenders(app.spectra()) - before;
        rebuilds += app.spectra().content().canvas() != canvasBefore ? 1.0 : 0.0;
    }
    state.counters["layer_renders_per_switch"] = renders / double(state.iterations());
    state.counters["canvas_rebuilds_per_switch"] = rebuilds / double(state.iterations());
    state.SetLabel("zoom 20 %, ten 2,000,000-sample series");
    window.setZoomDomain(std::nullopt);
    QApplication::processEvents();
}

} // namespace

BENCHMARK(BM_PanStep)->Arg(50)->Arg(20)->Arg(10)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStep)->Arg(50)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyStep)->Arg(50)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabSwitchBack)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Preferences the window writes go to a test location, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    viewer();
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
