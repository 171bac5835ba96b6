// One full repaint of the spectrum chart as the export paints it: 1600 x 1000 points at scale 2
// (a 3200 x 2000 image), ten visible series of 2,000,000 samples each, at full view and zoomed to
// 50, 20, 10 and 5 % of the span, each repaint with its points chosen afresh. The repaint includes
// choosing the drawn points (window search and reduction), folding them per pixel column, stroking,
// axes, legend and line markers. The same at scale 1, a repaint after one series was shifted, and
// the stages on their own (drawn points, extrema index build, line rasteriser) follow.
//
// CHART_PAINT_IMAGE=/some/prefix saves each repainted picture as prefix<zoom>x<scale>.png.

#include "data/SeriesEntry.h"
#include "plot/ChartPoints.h"
#include "plot/PlotGeometry.h"
#include "plotview/ChartStyle.h"
#include "plotview/ColumnLineRasterizer.h"
#include "plotview/SpectrumChartPainter.h"
#include "reduction/SpectrumReduction.h"
#include "reduction/WindowReduction.h"
#include "support/HugePageAdvice.h"
#include "support/Uuid.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

using namespace halvane;

namespace {

constexpr int seriesCount = 10;
constexpr int samplesPerSeries = 2'000'000;
constexpr double firstWavelength = 3600.0;
constexpr double lastWavelength = 9400.0;

// Cheap reproducible noise: xorshift plus the sum of four uniforms (roughly Gaussian).
class Noise {
public:
    explicit Noise(std::uint64_t seed)
        : m_state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    double next() {
        double sum = 0.0;
        for (int i = 0; i < 4; ++i) {
            m_state ^= m_state << 13;
            m_state ^= m_state >> 7;
            m_state ^= m_state << 17;
            sum += static_cast<double>(m_state >> 11) * 0x1.0p-53;
        }
        return (sum - 2.0) * 1.7320508;
    }

private:
    std::uint64_t m_state;
};

// A stellar-looking spectrum: a tilted continuum, Balmer and metal absorption lines, a few
// emission lines, and noise; every series a little different.
SeriesEntry makeSpectrum(int index) {
    struct Line {
        double centre;
        double depth;
        double width;
    };
    static const Line lines[] = {
        {3933.66, 0.6, 2.0},  {3968.47, 0.55, 2.0}, {4101.74, 0.4, 3.0},  {4340.47, 0.45, 3.5},
        {4861.33, 0.5, 4.0},  {5167.32, 0.2, 1.0},  {5172.68, 0.25, 1.0}, {5183.60, 0.3, 1.0},
        {5889.95, 0.35, 0.8}, {5895.92, 0.3, 0.8},  {6562.80, 0.6, 5.0},  {7593.70, 0.3, 6.0},
        {8498.02, 0.3, 1.5},  {8542.09, 0.35, 1.5}, {8662.14, 0.3, 1.5},
    };
    static const Line emission[] = {{5006.84, 1.5, 0.8}, {6583.45, 0.6, 0.9}, {4958.91, 0.5, 0.8}};
    Noise noise(static_cast<std::uint64_t>(index) + 1);
    PointList points;
    points.reserve(samplesPerSeries);
    // As the FITS readers allocate a spectrum: backed by huge pages where the system allows.
    adviseHugePages(points.data(), points.capacity() * sizeof(DataPoint));
    const double tilt = 0.00004 * (index + 1);
    for (int i = 0; i < samplesPerSeries; ++i) {
        const double wavelength =
            firstWavelength + (lastWavelength - firstWavelength) * i / (samplesPerSeries - 1.0);
        double intensity = 1.0 + 0.1 * index - tilt * (wavelength - 6500.0);
        for (const Line& line : lines) {
            const double d = (wavelength - line.centre) / line.width;
            if (std::abs(d) < 6.0) {
                intensity -= line.depth * std::exp(-d * d);
            }
        }
        for (const Line& line : emission) {
            const double d = (wavelength - line.centre) / line.width;
            if (std::abs(d) < 6.0) {
                intensity += line.depth * std::exp(-d * d);
            }
        }
        points.push_back({wavelength, intensity + 0.02 * noise.next()});
    }
    auto parsed =
        finishSpectrum(std::move(points), ParsedMetadata{QStringLiteral("Star %1").arg(index + 1), {}},
                       std::nullopt, defaultBucketCount, defaultMaxDisplayPoints);
    if (!parsed) {
        throw std::runtime_error("benchmark spectrum rejected");
    }
    return makeSeriesEntry(std::move(*parsed), QStringLiteral("/bench/star%1.fits").arg(index + 1),
                           seriesColorForIndex(index));
}

const std::vector<SeriesEntry>& allSeries() {
    static const std::vector<SeriesEntry> series = [] {
        std::vector<SeriesEntry> result;
        for (int i = 0; i < seriesCount; ++i) {
            result.push_back(makeSpectrum(i));
        }
        return result;
    }();
    return series;
}

// The inputs the canvas builds for a zoom to `fraction` of the span around its middle (1 = full view),
// moved by `nudge` times a millionth of the span: a window the chart has not drawn before, so that
// its points are chosen afresh rather than taken from the previous paint.
SpectrumChartInputs inputsForFraction(double fraction, long long nudge = 0) {
    SpectrumChartInputs inputs;
    inputs.series = allSeries();
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    if (fraction < 1.0) {
        const double middle = (inputs.sourceXDomain.lo + inputs.sourceXDomain.hi) / 2.0 +
                              inputs.sourceXDomain.span() * 1e-6 * static_cast<double>(nudge);
        const double half = inputs.sourceXDomain.span() * fraction / 2.0;
        inputs.view.zoomDomain = Interval{middle - half, middle + half};
    }
    inputs.xDomain = computeXDomain(inputs.view.xAxisMode, inputs.view.zoomDomain, inputs.sourceXDomain);
    inputs.annotationXDomain = computeAnnotationXDomain(inputs.view.zoomDomain, inputs.sourceXDomain);
    PlotViewState state;
    state.zoomDomain = inputs.view.zoomDomain;
    inputs.yDomain = computeYDomain(inputs.series, state);
    inputs.xLabelFormatter = [](double value) { return QString::number(value, 'f', 0); };
    inputs.dataVersion = 1;
    const std::pair<const char*, double> markers[] = {{"H\u03B1", 6562.80},
                                                      {"H\u03B2", 4861.33},
                                                      {"Na I D2", 5889.95},
                                                      {"[O III]", 5006.84},
                                                      {"Ca II K", 3933.66}};
    for (const auto& [label, wavelength] : markers) {
        inputs.spectralLines.push_back(
            {makeRandomUuid(), QString::fromUtf8(label), {wavelength}, true, false});
    }
    return inputs;
}

double fractionOf(const benchmark::State& state) {
    return static_cast<double>(state.range(0)) / 100.0;
}

void setLabel(benchmark::State& state) {
    state.SetLabel(state.range(0) == 100 ? "full view" : "zoom " + std::to_string(state.range(0)) + " %");
}

// One repaint of the chart on a white 1600 x 1000 page of `image`.
void paintChart(QImage& image, const SpectrumChartInputs& inputs, const ChartStyle& style) {
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF plotArea = paintSpectrumChart(painter, QRectF(0, 0, 1600, 1000), inputs, style);
    painter.end();
    benchmark::DoNotOptimize(plotArea);
}

// The whole repaint, as the export and the chart widget's cache render it: at scale 2 (the export,
// high-density screens) and, for comparison, at scale 1. Every repaint draws a zoom window moved a
// little, so every series' points are chosen again, as on a zoom or a pan step.
void repaint(benchmark::State& state, qreal scale) {
    SpectrumChartInputs inputs = inputsForFraction(fractionOf(state));
    const ChartStyle style = ChartStyle::fromApplication();
    QImage image(QSize(1600, 1000) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    long long nudge = 0;
    for (auto _ : state) {
        state.PauseTiming();
        inputs = inputsForFraction(fractionOf(state), ++nudge);
        state.ResumeTiming();
        paintChart(image, inputs, style);
    }
    if (qEnvironmentVariableIsSet("CHART_PAINT_IMAGE")) {
        image.save(qEnvironmentVariable("CHART_PAINT_IMAGE") + QString::number(state.range(0)) + u'x' +
                   QString::number(scale) + QStringLiteral(".png"));
    }
    setLabel(state);
}

void BM_ChartRepaint(benchmark::State& state) {
    repaint(state, 2.0);
}

void BM_ChartRepaintScale1(benchmark::State& state) {
    repaint(state, 1.0);
}

// A repaint after one series changed (its x shift, as a step of the sidebar's shift field does),
// at scale 1: the other nine series are drawn through the points chosen for the previous paint.
void BM_ChartRepaintOneSeriesShiftedScale1(benchmark::State& state) {
    SpectrumChartInputs inputs = inputsForFraction(fractionOf(state));
    const ChartStyle style = ChartStyle::fromApplication();
    QImage image(QSize(1600, 1000), QImage::Format_ARGB32_Premultiplied);
    long long step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        inputs.series[3].xShift = 0.001 * static_cast<double>(++step);
        ++inputs.dataVersion;
        state.ResumeTiming();
        paintChart(image, inputs, style);
    }
    setLabel(state);
}

// The first stage alone: choosing the drawn points of the ten series (window search, reduction,
// mapping to plot coordinates).
void BM_ChartPoints(benchmark::State& state) {
    SpectrumChartInputs inputs = inputsForFraction(fractionOf(state));
    long long nudge = 0;
    for (auto _ : state) {
        state.PauseTiming();
        inputs = inputsForFraction(fractionOf(state), ++nudge);
        state.ResumeTiming();
        std::size_t total = 0;
        for (const SeriesEntry& series : inputs.series) {
            total += chartPointsForSeries(series, inputs).size();
        }
        benchmark::DoNotOptimize(total);
        state.counters["points"] = static_cast<double>(total);
    }
    setLabel(state);
}

// The one-time cost of a series' extrema index (2,000,000 samples), paid on its first zoomed paint.
void BM_ExtremaIndexBuild(benchmark::State& state) {
    const SeriesEntry& series = allSeries().front();
    for (auto _ : state) {
        const IntensityExtremaIndex index(*series.points);
        benchmark::DoNotOptimize(index.isUsable());
    }
}

// The line stage alone on dense data: ten lines of four vertices per device column (first, lowest,
// highest, last), strokes about 180 pixels tall, written into a 3200 x 2000 image.
void BM_LineRasterizer(benchmark::State& state) {
    Noise noise(99);
    std::vector<QPolygonF> lines;
    for (int line = 0; line < seriesCount; ++line) {
        const double base = 200.0 + line * 160.0;
        QPolygonF polyline;
        for (int column = 100; column < 3160; ++column) {
            const double a = base + 30.0 * noise.next();
            const double b = base + 30.0 * noise.next();
            polyline << QPointF(column + 0.1, base + 10.0 * noise.next())
                     << QPointF(column + 0.3, std::min(a, b) - 30.0)
                     << QPointF(column + 0.6, std::max(a, b) + 30.0)
                     << QPointF(column + 0.9, base + 10.0 * noise.next());
        }
        lines.push_back(polyline);
    }
    QImage image(3200, 2000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        ColumnLineRasterizer rasterizer(image, QRect(100, 20, 3060, 1900), 2.0);
        for (const QPolygonF& polyline : lines) {
            rasterizer.draw(polyline, Qt::blue);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_ExtremaIndexBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRepaint)->Arg(100)->Arg(50)->Arg(20)->Arg(10)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRepaintScale1)->Arg(100)->Arg(50)->Arg(20)->Arg(10)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRepaintOneSeriesShiftedScale1)->Arg(50)->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPoints)->Arg(100)->Arg(50)->Arg(20)->Arg(10)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineRasterizer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The series and their extrema indexes are built once, outside every timing; the index build is
    // measured on its own.
    for (const SeriesEntry& series : allSeries()) {
        intensityExtremaIndexFor(series.points);
    }
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
