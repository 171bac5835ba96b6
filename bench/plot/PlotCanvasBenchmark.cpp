// The pointer layer's cost per mouse move (move event, hover line repaint over the cached chart)
// and the export's stages (render the 3200 x 2000 image, encode the PNG). bench/plot/run.sh prints
// these figures beside the end-to-end `halvane --export` timing.

#include "plot/PlotGeometry.h"
#include "plotview/ChartStyle.h"
#include "plotview/HoverOverlayWidget.h"
#include "plotview/PlotCanvasWidget.h"
#include "plotview/PlotExportService.h"
#include "plotview/SpectrumChartWidget.h"
#include "reduction/SpectrumReduction.h"
#include "support/Uuid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>

using namespace halvane;

namespace {

// A realistic spectrum: sloped continuum, emission and absorption lines, 1 % noise.
SeriesEntry makeSpectrum(int sampleCount) {
    // Fixed seed, so every run renders and encodes the same data.
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise(0.0, 0.01);
    PointList points;
    points.reserve(static_cast<std::size_t>(sampleCount));
    for (int i = 0; i < sampleCount; ++i) {
        const double wavelength = 3800.0 + 3400.0 * i / (sampleCount - 1);
        // The continuum falls 0.00005 per Å: 1.0 at 3800 Å, 0.83 at 7200 Å.
        double intensity = 1.0 - 0.00005 * (wavelength - 3800.0);
        // Three emission lines of height 3 and width 1.5 Å are added here, then four absorption
        // lines of depth 0.5 and width 1 Å are subtracted below.
        for (const double centre : {4861.333, 5006.843, 6562.801}) {
            intensity += 3.0 * std::exp(-std::pow((wavelength - centre) / 1.5, 2));
        }
        for (const double centre : {3933.66, 3968.47, 5889.95, 5895.92}) {
            intensity -= 0.5 * std::exp(-std::pow((wavelength - centre) / 1.0, 2));
        }
        // The noise is multiplicative, so it scales with the local intensity.
        points.push_back({wavelength, intensity * (1.0 + noise(random))});
    }
    auto parsed = finishSpectrum(std::move(points), std::nullopt, std::nullopt, defaultBucketCount,
                                 defaultMaxDisplayPoints);
    if (!parsed) {
        throw std::runtime_error("benchmark spectrum rejected");
    }
    SeriesEntry entry;
    entry.id = makeRandomUuid();
    entry.name = QStringLiteral("benchmark.fits");
    entry.points = std::make_shared<const PointList>(std::move(parsed->points));
    entry.displayPoints = std::make_shared<const PointList>(std::move(parsed->displayPoints));
    entry.range = parsed->range;
    entry.buckets = std::make_shared<const std::vector<BucketRange>>(std::move(*parsed->buckets));
    return entry;
}

// Fills the canvas inputs from one series: the x domain comes from computeXDomain in wavelength
// mode over the source domain, the y domain from a default PlotViewState, and two spectral lines
// are attached.
PlotCanvasInputs makeInputs(const SeriesEntry& series) {
    PlotCanvasInputs inputs;
    inputs.titleText = QStringLiteral("Benchmark star");
    inputs.yAxisLabel = QStringLiteral("Relative Intensity");
    inputs.chart.series = {series};
    inputs.chart.sourceXDomain = computeSourceXDomain(inputs.chart.series);
    inputs.chart.xDomain =
        computeXDomain(PlotXAxisMode::wavelength(), std::nullopt, inputs.chart.sourceXDomain);
    inputs.chart.yDomain = computeYDomain(inputs.chart.series, PlotViewState{});
    // Axis labels get no decimals: 6562.8 is written as 6563.
    inputs.chart.xLabelFormatter = [](double value) { return QString::number(value, 'f', 0); };
    inputs.chart.dataVersion = 1;
    for (const auto& [label, wavelength] : {std::pair{"H-alpha", 6562.801}, std::pair{"H-beta", 4861.333}}) {
        inputs.chart.spectralLines.push_back(
            SpectralLineEntry{makeRandomUuid(), QString::fromUtf8(label), {wavelength}, true, false});
    }
    return inputs;
}

// 200,000 samples, built once on the first call and shared by all three benchmarks here.
const SeriesEntry& sharedSpectrum() {
    static const SeriesEntry spectrum = makeSpectrum(200'000);
    return spectrum;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returns false so the filter only observes: the paint still reaches the overlay, which would
    // never draw if the event were swallowed.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// One mouse move over the plot and the repaint it causes, in a shown 1200 x 800 window canvas.
void BM_HoverMoveRepaint(benchmark::State& state) {
    PlotCanvasWidget canvas;
    canvas.resize(1200, 800);
    canvas.setInputs(makeInputs(sharedSpectrum()));
    canvas.show();
    // Timing starts only once the window is exposed, the line layer has rendered and a plot frame
    // exists, since the frame is dereferenced below; otherwise the benchmark is skipped.
    if (!QTest::qWaitForWindowExposed(&canvas) || !QTest::qWaitFor([&] {
            return canvas.chartWidget()->lineLayerRenderCount() > 0 && canvas.plotFrame();
        })) {
        state.SkipWithError("canvas did not render");
        return;
    }
    HoverOverlayWidget* overlay = canvas.hoverOverlay();
    const QRectF frame = *canvas.plotFrame();
    // The baseline is taken after the first render and the filter is installed afterwards, so both
    // counters cover only the timed moves.
    const int renderCountBefore = canvas.chartWidget()->lineLayerRenderCount();
    PaintCounter counter;
    overlay->installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        // The pointer walks 997 positions across the frame, 1 px in from each side, at mid height,
        // then wraps; with a 999 px wide frame, step k lands at left + 1 + k.
        const QPointF position(frame.left() + 1.0 + (step++ % 997) * (frame.width() - 2.0) / 997.0,
                               frame.center().y());
        QMouseEvent move(QEvent::MouseMove, position, overlay->mapToGlobal(position), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the move synchronously, so its handler runs inside the timed
        // iteration.
        QApplication::sendEvent(overlay, &move);
        // Delivers the update request: the layer and the chart beneath repaint the dirty strips.
        QApplication::processEvents();
    }
    // A nonzero value means moves forced full re-renders of the chart's line layer rather than
    // repaints over the cached chart.
    state.counters["chart_rerenders"] = canvas.chartWidget()->lineLayerRenderCount() - renderCountBefore;
    // Every move must really repaint the layer inside the timed loop, or the figure says nothing.
    state.counters["layer_paints_per_move"] = static_cast<double>(counter.paints) / static_cast<double>(step);
}
BENCHMARK(BM_HoverMoveRepaint)->Unit(benchmark::kMicrosecond);

void BM_RenderExportImage(benchmark::State& state) {
    // The export view is built once outside the loop; each iteration times only rendering the
    // image at exportRenderScale.
    const PlotExportView view =
        makeExportView(makeInputs(sharedSpectrum()), ChartStyle::fromApplication(), QStringLiteral("0.0"));
    for (auto _ : state) {
        QImage image = renderExportImage(view, exportRenderScale);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RenderExportImage)->Unit(benchmark::kMillisecond);

void BM_EncodeExportPng(benchmark::State& state) {
    const PlotExportView view =
        makeExportView(makeInputs(sharedSpectrum()), ChartStyle::fromApplication(), QStringLiteral("0.0"));
    // Rendered once before the loop, so only PNG encoding is timed.
    const QImage image = renderExportImage(view, exportRenderScale);
    // The export's own texts ride along, as in every written file.
    const std::vector<PngText> texts = exportProvenanceTexts(view);
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto png = encodePng(image, texts);
        // Records the size of the last encoded file, or 0 when encoding failed.
        bytes = png ? png->size() : 0;
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeExportPng)->Unit(benchmark::kMillisecond);

} // namespace
