// The chart painter draws long series through shortcuts: zoom windows reduced through the extrema
// index, chosen points kept between paints, lines folded straight from the samples and written
// column by column into the image. The picture must be exactly the one of the plain rule: every
// series' samples in the window, reduced by the display reduction to the zoom's point budget, and
// those points drawn. The plain side paints series whose samples are already those chosen points,
// so nothing is left for a shortcut to do; both sides must agree pixel for pixel.

#include "data/SeriesColor.h"
#include "plot/ChartPoints.h"
#include "plot/ChartTestSeries.h"
#include "plot/PlotGeometry.h"
#include "plotview/ChartImageSupport.h"
#include "plotview/SpectrumChartPainter.h"
#include "reduction/SpectrumReduction.h"
#include "support/Uuid.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace halvane;
using namespace charttest;

namespace {

enum class Shape { noise, spikes, gaps, uneven, lonelySamples, ties, denseSignedZeros, count };

const char* shapeName(Shape shape) {
    switch (shape) {
    case Shape::noise:
        return "noise";
    case Shape::spikes:
        return "spikes";
    case Shape::gaps:
        return "gaps";
    case Shape::uneven:
        return "uneven sampling";
    case Shape::lonelySamples:
        return "lonely samples";
    case Shape::ties:
        return "equal intensities";
    case Shape::denseSignedZeros:
        return "dense, ties around both zeros";
    case Shape::count:
        break;
    }
    return "?";
}

// Samples of one series over about 4000..7000 Å. Long enough that zoomed windows go through the
// extrema index, except for the short series that keep the plain reduction in the mix.
std::vector<std::pair<double, double>> samplesOf(Shape shape, int count, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<std::pair<double, double>> samples;
    samples.reserve(static_cast<std::size_t>(count));
    const double step = 3000.0 / count;
    double wavelength = 4000.0;
    for (int i = 0; i < count; ++i) {
        double intensity = 1.0 + 0.3 * std::sin(wavelength / 400.0) + noise(random);
        switch (shape) {
        case Shape::noise:
        case Shape::count:
            wavelength += step;
            break;
        case Shape::spikes:
            wavelength += step;
            if (unit(random) < 0.001) {
                intensity += (unit(random) < 0.5 ? -1.0 : 1.0) * (2.0 + 20.0 * unit(random));
            }
            break;
        case Shape::gaps:
            // A few wide holes in otherwise even sampling.
            wavelength += unit(random) < 0.0002 ? 40.0 + 200.0 * unit(random) : step;
            break;
        case Shape::uneven:
            wavelength += step * 2.0 * unit(random) * unit(random);
            break;
        case Shape::lonelySamples:
            // Dense clusters with single samples far apart between them.
            wavelength += (i % 5000) < 4000 ? step * 0.3 : step * 4.0 * (1.0 + unit(random));
            break;
        case Shape::ties:
            // Few distinct values, repeated wavelengths: first-met rules decide.
            intensity = std::round(intensity * 4.0) / 4.0;
            wavelength += unit(random) < 0.2 ? 0.0 : step;
            break;
        case Shape::denseSignedZeros:
            // Noise rounded to a coarse grid around zero: -0.0 and 0.0 side by side and many ties.
            intensity = std::round((intensity - 1.0) * 8.0) / 8.0;
            wavelength += step;
            break;
        }
        samples.emplace_back(wavelength, intensity);
    }
    return samples;
}

// The points the plain rule draws for one series over the raw window lo..hi.
PointList plainChosenPoints(const SeriesEntry& series, double lo, double hi) {
    const std::span<const DataPoint> window = pointsInRange(*series.points, lo, hi);
    const double seriesSpan = series.range->maxWavelength - series.range->minWavelength;
    if (seriesSpan > 0.0) {
        const std::optional<int> budget = pointLimitForZoom(std::clamp((hi - lo) / seriesSpan, 0.0, 1.0));
        if (budget && window.size() > static_cast<std::size_t>(*budget)) {
            return reduceForDisplay(window, *budget, lo, hi);
        }
    }
    return {window.begin(), window.end()};
}

// The same series with only the given points as samples; everything the chart reads besides stays.
SeriesEntry withSamples(SeriesEntry series, PointList points) {
    series.points = std::make_shared<const PointList>(std::move(points));
    return series;
}

// The inputs the canvas builds for these series, zoom and mode.
SpectrumChartInputs inputsFor(std::vector<SeriesEntry> series, OptionalInterval zoom, PlotXAxisMode mode,
                              std::vector<VelocityOverlayEntry> overlays, bool isYChosenByChart) {
    SpectrumChartInputs inputs;
    inputs.series = std::move(series);
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    inputs.view.zoomDomain = zoom;
    inputs.view.xAxisMode = mode;
    inputs.view.velocityOverlays = std::move(overlays);
    inputs.view.velocityOverlayYShift = 0.4;
    inputs.xDomain = computeXDomain(mode, zoom, inputs.sourceXDomain);
    inputs.annotationXDomain = computeAnnotationXDomain(zoom, inputs.sourceXDomain);
    if (!isYChosenByChart) {
        PlotViewState state;
        state.zoomDomain = zoom;
        state.xAxisMode = mode;
        state.velocityOverlays = inputs.view.velocityOverlays;
        state.velocityOverlayYShift = inputs.view.velocityOverlayYShift;
        inputs.yDomain = computeYDomain(inputs.series, state);
    }
    inputs.dataVersion = 1;
    return inputs;
}

// The same chart with every series reduced beforehand by the plain rule.
SpectrumChartInputs plainInputs(const SpectrumChartInputs& inputs) {
    SpectrumChartInputs plain = inputs;
    for (std::size_t i = 0; i < plain.series.size(); ++i) {
        const SeriesEntry& series = inputs.series[i];
        if (!inputs.view.velocityOverlays.empty()) {
            const Interval window =
                overlayWavelengthWindow(inputs.xDomain, inputs.view.velocityOverlays[0], series);
            plain.series[i] = withSamples(series, plainChosenPoints(series, window.lo, window.hi));
        } else if (inputs.view.zoomDomain) {
            plain.series[i] =
                withSamples(series, plainChosenPoints(series, inputs.view.zoomDomain->lo - series.xShift,
                                                      inputs.view.zoomDomain->hi - series.xShift));
        }
    }
    return plain;
}

QImage paint(const SpectrumChartInputs& inputs, QSize size, qreal pixelRatio) {
    QImage image = whiteImage(size, pixelRatio);
    QPainter painter(&image);
    paintSpectrumChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), inputs, lightStyle());
    return image;
}

// Where two pictures differ first, for the failure message.
std::string firstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                std::ostringstream text;
                text << "first differing pixel (" << x << ", " << y << "): " << std::hex << a.pixel(x, y)
                     << " against " << b.pixel(x, y);
                return text.str();
            }
        }
    }
    return "same pixels";
}

void expectSamePictures(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const auto shape = static_cast<Shape>(seed % static_cast<std::uint64_t>(Shape::count));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<SeriesEntry> series;
    for (int i = 0; i < 3; ++i) {
        // One short series among long ones. Dense series are long enough that every zoom from 5 to
        // 50 samples a slot is reduced, down to the narrowest budget step.
        const int longCount = shape == Shape::denseSignedZeros
                                  ? 300000 + static_cast<int>(150000 * unit(random))
                                  : 70000 + static_cast<int>(60000 * unit(random));
        const int count = i == 2 ? 5000 + static_cast<int>(20000 * unit(random)) : longCount;
        SeriesEntry entry = makeSeries(samplesOf(shape, count, random));
        entry.color = seriesColorForIndex(i);
        entry.xShift = i == 1 ? 25.0 * unit(random) : 0.0;
        entry.yShift = 0.5 * i;
        entry.normalizationScale = i == 0 ? 1.0 : 0.5 + unit(random);
        series.push_back(std::move(entry));
    }
    const Interval source = computeSourceXDomain(series);
    struct View {
        OptionalInterval zoom;
        bool hasOverlay;
        bool isYChosenByChart;
        qreal pixelRatio;
    };
    std::vector<View> views = {{std::nullopt, false, false, 1.0}, {std::nullopt, false, true, 2.0}};
    // Fractions on both sides of every budget step, at random places, some reaching past the data.
    for (const double fraction : {0.9, 0.7, 0.5, 0.3, 0.2, 0.12, 0.09, 0.05, 0.01}) {
        const double width = source.span() * fraction * (0.95 + 0.1 * unit(random));
        const double lo = source.lo - 0.1 * width + (source.span() - 0.8 * width) * unit(random);
        views.push_back(
            {Interval{lo, lo + width}, false, unit(random) < 0.3, unit(random) < 0.5 ? 1.0 : 2.0});
    }
    views.push_back(
        {Interval{source.lo + 0.3 * source.span(), source.lo + 0.4 * source.span()}, true, false, 1.0});
    views.push_back({std::nullopt, true, false, 2.0});

    for (const View& view : views) {
        std::ostringstream name;
        name << "seed " << seed << " (" << shapeName(shape) << "), zoom "
             << (view.zoom ? std::to_string(view.zoom->lo) + ".." + std::to_string(view.zoom->hi) : "none")
             << (view.hasOverlay ? ", velocity overlay" : "")
             << (view.isYChosenByChart ? ", automatic y" : "") << ", pixel ratio " << view.pixelRatio
             << "; rerun it alone with HALVANE_TEST_SEED=" << seed;
        SCOPED_TRACE(name.str());
        PlotXAxisMode mode = PlotXAxisMode::wavelength();
        std::vector<VelocityOverlayEntry> overlays;
        if (view.hasOverlay) {
            const double reference = source.lo + source.span() * (0.3 + 0.4 * unit(random));
            mode = PlotXAxisMode::velocity(reference, {-3000.0 - 20000.0 * unit(random), 3000.0});
            overlays.push_back({makeRandomUuid(), QStringLiteral("line"), reference, mode.velocityDomainKmS});
        }
        const SpectrumChartInputs inputs =
            inputsFor(series, view.zoom, mode, overlays, view.isYChosenByChart);
        const QSize size(640, 400);
        const QImage fast = paint(inputs, size, view.pixelRatio);
        const QImage plain = paint(plainInputs(inputs), size, view.pixelRatio);
        ASSERT_EQ(fast, plain) << firstDifference(fast, plain);
        // A second paint of the same chart (chosen points possibly kept from the first) is the same.
        ASSERT_EQ(paint(inputs, size, view.pixelRatio), plain) << "painted again";
    }
}

} // namespace

TEST(ChartPaintDifferential, FastPaintIsThePlainRulePixelForPixel) {
    const QByteArray requestedSeed = qgetenv("HALVANE_TEST_SEED");
    if (!requestedSeed.isEmpty()) {
        expectSamePictures(requestedSeed.toULongLong());
        return;
    }
    constexpr std::uint64_t firstSeed = 4200;
    for (std::uint64_t seed = firstSeed; seed < firstSeed + 2 * static_cast<std::uint64_t>(Shape::count);
         ++seed) {
        expectSamePictures(seed);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}
