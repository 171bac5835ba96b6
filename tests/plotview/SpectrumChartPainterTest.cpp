/*
 * Runs paintSpectrumChart end to end on white images at device pixel ratio 1 or 2 and inspects the
 * pixels. Inputs are built the way the canvas would build them from series, zoom and x-axis mode.
 * Each call returns the plot area in logical points, and tests scale it to device pixels before
 * counting. Several tests also require that the returned area equals plotAreaRect for the same
 * bounds, inputs, style and device, so layout can be known without painting. The cases cover
 * clipping, tick lengths, legend, overlay colours, line joins, non-finite or overflowing domains,
 * tiny bounds, spectral lines in both axis modes, a dark style and other paint devices.
 */
#include "plotview/SpectrumChartPainter.h"

#include "platform/PaletteColors.h"
#include "plot/ChartTestSeries.h"
#include "plot/PlotGeometry.h"
#include "plotview/ChartImageSupport.h"
#include "support/Uuid.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halvane;

using namespace charttest;

namespace {

// Non-finite values for the broken-domain cases below.
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A continuum with absorption lines and a little noise over 4000..7000 Å.
SeriesEntry spectrumSeries(const QString& target, double offset = 0.0) {
    // There are 30001 samples from 4000 to 7000, a 0.1 Å step. The continuum swings 0.3 around 1 +
    // offset, and Gaussian dips of depth 0.5 at 4861.3 and 0.7 at 6562.8 are cut into it. A 0.01
    // ripple adds noise, and offset lifts the whole curve so a second series can be told apart.
    SeriesEntry series = makeSampledSeries(30001, 4000.0, 7000.0, [offset](double w) {
        const double continuum = 1.0 + 0.3 * std::sin((w - 4000.0) / 900.0) + offset;
        const double lines = 0.5 * std::exp(-std::pow((w - 4861.3) / 4.0, 2)) +
                             0.7 * std::exp(-std::pow((w - 6562.8) / 5.0, 2));
        return continuum - lines + 0.01 * std::sin(w * 13.7);
    });
    series.targetName = target;
    return series;
}

// The inputs the canvas would build for these series, zoom and mode.
SpectrumChartInputs inputsFor(std::vector<SeriesEntry> series, OptionalInterval zoom = std::nullopt,
                              PlotXAxisMode mode = PlotXAxisMode::wavelength()) {
    // Order matters: sourceXDomain comes from the series first, and the x, annotation and y
    // domains are all derived from it and the zoom.
    SpectrumChartInputs inputs;
    inputs.series = std::move(series);
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    inputs.view.zoomDomain = zoom;
    inputs.view.xAxisMode = mode;
    inputs.xDomain = computeXDomain(mode, zoom, inputs.sourceXDomain);
    inputs.annotationXDomain = computeAnnotationXDomain(zoom, inputs.sourceXDomain);
    // computeYDomain reads a PlotViewState, so the same zoom and mode are copied into a separate
    // state.
    PlotViewState state;
    state.zoomDomain = zoom;
    state.xAxisMode = mode;
    inputs.yDomain = computeYDomain(inputs.series, state);
    inputs.dataVersion = 1;
    return inputs;
}

// image is in device pixels while plotArea is in logical points; multiply by the pixel ratio to
// compare them.
struct Rendered {
    QImage image;
    QRectF plotArea; // logical points
};

Rendered render(const SpectrumChartInputs& inputs, QSize size = {900, 560}, qreal pixelRatio = 1.0,
                QRectF bounds = {}) {
    Rendered result{whiteImage(size, pixelRatio), {}};
    // A null bounds rectangle means the whole image in logical points, e.g. 900 x 560 even at
    // ratio 2.
    if (bounds.isNull()) {
        bounds = QRectF(QPointF(0, 0), QSizeF(size));
    }
    QPainter painter(&result.image);
    result.plotArea = paintSpectrumChart(painter, bounds, inputs, lightStyle());
    return result;
}

// Scales to device pixels and rounds outward to whole pixels: (10.5, 20, 100, 50) at ratio 2
// becomes (21, 40, 200, 100).
QRect deviceRect(const QRectF& logical, qreal pixelRatio) {
    return QRectF(logical.topLeft() * pixelRatio, logical.size() * pixelRatio).toAlignedRect();
}

} // namespace

TEST(SpectrumChartPainter, ReturnsThePlotAreaThatPlotAreaRectPredicts) {
    SeriesEntry a = spectrumSeries(QStringLiteral("Vega"));
    a.color = SeriesColor::rgb(0x0000FF);
    SpectrumChartInputs noYDomain = inputsFor({a});
    // Without a y domain the chart must choose its own range, and plotAreaRect must still predict
    // the same area.
    noYDomain.yDomain.reset();
    SpectrumChartInputs overlays =
        inputsFor({a}, Interval{6550.0, 6575.0}, PlotXAxisMode::velocity(6562.8, {-600, 600}));
    // The overlay fields are an id, a label, a reference wavelength and a velocity range.
    overlays.view.velocityOverlays = {{makeRandomUuid(), QStringLiteral("H\u03B1"), 6562.8, {-600, 600}}};
    const std::pair<const char*, SpectrumChartInputs> cases[] = {
        {"empty", inputsFor({})},
        {"one series", inputsFor({a})},
        {"zoomed", inputsFor({a}, Interval{6500.0, 6620.0})},
        {"chart picks y", noYDomain},
        {"velocity overlays", overlays},
    };
    for (const auto& [name, inputs] : cases) {
        // Both ratios must give the same logical plot area.
        for (const qreal ratio : {1.0, 2.0}) {
            const Rendered rendered = render(inputs, {900, 560}, ratio);
            EXPECT_EQ(rendered.plotArea,
                      plotAreaRect(QRectF(0, 0, 900, 560), inputs, lightStyle(), &rendered.image))
                << name << " at ratio " << ratio;
            EXPECT_TRUE(QRectF(0, 0, 900, 560).contains(rendered.plotArea)) << name;
            // These are loose lower bounds that catch a collapsed layout inside 900 x 560.
            EXPECT_GT(rendered.plotArea.width(), 700.0) << name;
            EXPECT_GT(rendered.plotArea.height(), 380.0) << name;
        }
    }
}

TEST(SpectrumChartPainter, LinesAreClippedToThePlotArea) {
    SeriesEntry series = spectrumSeries(QStringLiteral("Vega"));
    series.color = SeriesColor::rgb(0x0000FF);
    // Zoomed in x and squeezed in y: the line leaves the plot area on every side.
    SpectrumChartInputs inputs = inputsFor({series}, Interval{5000.0, 6000.0});
    // The curve swings well beyond 1.25..1.29, so it also leaves the area at the top and bottom.
    inputs.yDomain = Interval{1.25, 1.29};
    for (const qreal ratio : {1.0, 2.0}) {
        const Rendered rendered = render(inputs, {900, 560}, ratio);
        keepForInspection(rendered.image, QStringLiteral("clipped-%1x").arg(ratio));
        const QRect inside = deviceRect(rendered.plotArea, ratio);
        EXPECT_GT(countPixels(rendered.image, inside, isBlue), 500) << "the line is drawn at ratio " << ratio;
        // One extra device pixel on each side is allowed for anti-aliasing at the border.
        const QRect grown = inside.adjusted(-1, -1, 1, 1);
        int outside = 0;
        for (int y = 0; y < rendered.image.height(); ++y) {
            for (int x = 0; x < rendered.image.width(); ++x) {
                outside += (!grown.contains(x, y) && isBlue(rendered.image.pixel(x, y))) ? 1 : 0;
            }
        }
        EXPECT_EQ(outside, 0) << "line pixels outside the plot area at ratio " << ratio;
    }
}

TEST(SpectrumChartPainter, XMarkSetsHaveTheirLengths) {
    // 6500..6600 Å is 100 Å wide: minor ticks every 10 Å (8 long), major every 50 Å (12 long).
    const SpectrumChartInputs inputs =
        inputsFor({spectrumSeries(QStringLiteral("Vega"))}, Interval{6500.0, 6600.0});
    const Rendered rendered = render(inputs);
    const QRectF& area = rendered.plotArea;
    // Linear map of 6500..6600 onto the plot area's width, floored to a logical column.
    const auto xOf = [&](double wavelength) {
        return static_cast<int>(std::floor(area.left() + (wavelength - 6500.0) / 100.0 * area.width()));
    };
    // Looks for dark pixels in a 3-wide row at the given depth below the axis.
    const auto darkBelow = [&](double wavelength, double depth) {
        const int y = static_cast<int>(std::floor(area.bottom() + depth));
        return countPixels(rendered.image, QRect(xOf(wavelength) - 1, y, 3, 1), isDark) > 0;
    };
    EXPECT_TRUE(darkBelow(6510.0, 5.0)) << "minor tick present";
    EXPECT_FALSE(darkBelow(6510.0, 10.0)) << "minor tick is only 8 long";
    EXPECT_TRUE(darkBelow(6550.0, 10.0)) << "major tick reaches 12";
    // 13.5 lies past the 12-point major tick, leaving room for anti-aliasing.
    EXPECT_FALSE(darkBelow(6550.0, 13.5)) << "major tick ends at 12";
    // 6505 lies between multiples of 10, so no tick of either set reaches it.
    EXPECT_FALSE(darkBelow(6505.0, 5.0)) << "no tick between multiples of 10";
    // Labels start 14 below the axis: the band between the major tick end and the labels is empty.
    EXPECT_EQ(countPixels(rendered.image,
                          QRect(static_cast<int>(area.left()) + 2, static_cast<int>(area.bottom() + 12.5),
                                static_cast<int>(area.width()) - 4, 1),
                          isDark),
              0);
    // Rows 15 to 26 below the axis hold the x labels.
    EXPECT_GT(countPixels(rendered.image,
                          QRect(static_cast<int>(area.left()), static_cast<int>(area.bottom() + 15),
                                static_cast<int>(area.width()), 12),
                          isDark),
              20)
        << "x labels below the gap";
}

TEST(SpectrumChartPainter, LegendNamesTheSeriesInsideTheUpperRightCorner) {
    SeriesEntry series = spectrumSeries(QStringLiteral("Vega"));
    series.color = SeriesColor::rgb(0x0000FF);
    SpectrumChartInputs inputs = inputsFor({series});
    // Keep the spectrum in the lower half so the legend corner holds only the legend.
    inputs.yDomain = Interval{0.0, 3.0};
    const Rendered withLegend = render(inputs);
    const Rendered empty = render(inputsFor({}));
    keepForInspection(withLegend.image, QStringLiteral("legend"));
    const QRectF& area = withLegend.plotArea;
    // The corner is 154 x 40 points, starting 160 left of the right edge and 4 below the top.
    const QRect corner(static_cast<int>(area.right() - 160), static_cast<int>(area.top() + 4), 154, 40);
    EXPECT_GT(countPixels(withLegend.image, corner, isDark), 15) << "legend text";
    EXPECT_GT(countPixels(withLegend.image, corner, isBlue), 10) << "line sample in the series colour";
    // A chart with no series must leave the same corner without text.
    EXPECT_EQ(countPixels(empty.image, corner, isDark), 0) << "no legend without series";
}

TEST(SpectrumChartPainter, OverlayLinesUseTheOverlayPalette) {
    const SeriesEntry series = spectrumSeries(QStringLiteral("Vega"));
    SpectrumChartInputs inputs =
        inputsFor({series}, Interval{6550.0, 6575.0}, PlotXAxisMode::velocity(6562.8, {-1500.0, 1500.0}));
    // There are three overlays, so the first three colours are used in order.
    for (const double reference : {6562.8, 4861.3, 5000.0}) {
        inputs.view.velocityOverlays.push_back(
            {makeRandomUuid(), QString::number(reference), reference, {-1500, 1500}});
    }
    inputs.view.velocityOverlayYShift = 1.2;
    PlotViewState state;
    state.zoomDomain = inputs.view.zoomDomain;
    state.xAxisMode = inputs.view.xAxisMode;
    // The overlays and their y shift are copied into the state so computeYDomain sees what the
    // painter draws.
    state.velocityOverlays = inputs.view.velocityOverlays;
    state.velocityOverlayYShift = 1.2;
    inputs.yDomain = computeYDomain(inputs.series, state);
    const Rendered rendered = render(inputs);
    keepForInspection(rendered.image, QStringLiteral("overlays"));
    const QRect inside = deviceRect(rendered.plotArea, 1.0);
    // Builds a per-pixel test for one colour with a tolerance of 12 per channel.
    const auto near = [](QColor expected) {
        return [expected](QRgb pixel) {
            return std::abs(qRed(pixel) - expected.red()) < 12 &&
                   std::abs(qGreen(pixel) - expected.green()) < 12 &&
                   std::abs(qBlue(pixel) - expected.blue()) < 12;
        };
    };
    // The expected order is blue, then red, then green for overlays 0, 1 and 2.
    EXPECT_GT(countPixels(rendered.image, inside, near(QColor(0, 122, 255))), 50) << "overlay 0 blue";
    EXPECT_GT(countPixels(rendered.image, inside, near(QColor(255, 59, 48))), 50) << "overlay 1 red";
    EXPECT_GT(countPixels(rendered.image, inside, near(QColor(40, 167, 69))), 50) << "overlay 2 green";
}

TEST(SpectrumChartPainter, SharpTurnsDoNotGrowMiterSpikes) {
    // A saw tooth between 0 and 1 at every sample: each vertex is a turn of nearly 180 degrees.
    std::vector<std::pair<double, double>> samples;
    for (int i = 0; i <= 200; ++i) {
        // Samples alternate 0 and 1 one ångström apart from 1000 to 1200.
        samples.emplace_back(1000.0 + i, i % 2 == 0 ? 0.0 : 1.0);
    }
    SeriesEntry series = makeSeries(samples);
    series.color = SeriesColor::rgb(0x0000FF);
    SpectrumChartInputs inputs = inputsFor({series});
    // The domain spans 5 units, so 1 sits 3/5 of the height above the bottom and 0 sits 2/5.
    inputs.yDomain = Interval{-2.0, 3.0};
    const Rendered rendered = render(inputs, {900, 560}, 2.0);
    keepForInspection(rendered.image, QStringLiteral("sawtooth"));
    const QRectF& area = rendered.plotArea;
    const double yOfOne = area.bottom() - (1.0 + 2.0) / 5.0 * area.height();
    const double yOfZero = area.bottom() - (0.0 + 2.0) / 5.0 * area.height();
    const QRect inside = deviceRect(area, 2.0);
    // Allow one line width beyond the peaks; a clipped miter of limit 10 would reach 10.
    const int top = static_cast<int>(std::floor((yOfOne - 1.5) * 2.0));
    const int bottom = static_cast<int>(std::ceil((yOfZero + 1.5) * 2.0));
    // The band between the peaks and the troughs must hold the line itself.
    EXPECT_GT(countPixels(rendered.image, QRect(inside.left(), top, inside.width(), bottom - top), isBlue),
              1000);
    // The legend's line sample sits in the upper right corner; the rest above the peaks stays clear.
    EXPECT_EQ(countPixels(rendered.image,
                          QRect(inside.left(), inside.top(), inside.width() - 400, top - inside.top()),
                          isBlue),
              0)
        << "spikes above the peaks";
    // The right 60 device pixels are left out of the check below the troughs.
    EXPECT_EQ(countPixels(rendered.image,
                          QRect(inside.left(), bottom, inside.width() - 60, inside.bottom() - bottom),
                          isBlue),
              0)
        << "spikes below the troughs";
}

TEST(SpectrumChartPainter, BrokenDomainsPaintWithoutFailingOrLeavingTheBounds) {
    SeriesEntry series = spectrumSeries(QStringLiteral("Vega"));
    SeriesEntry farAway = series;
    // Shifts near the largest double make any sum with the data overflow.
    farAway.xShift = 1e308;
    farAway.yShift = -1e308;
    SeriesEntry hugeScale = series;
    hugeScale.normalizationScale = 1e308;
    struct Case {
        const char* name;
        SpectrumChartInputs inputs;
    };
    std::vector<Case> cases;
    // Each case starts from valid inputs and applies one change, so it breaks one thing at a time.
    const auto add = [&](const char* name, const std::function<void(SpectrumChartInputs&)>& change) {
        SpectrumChartInputs inputs = inputsFor({series});
        change(inputs);
        cases.push_back({name, std::move(inputs)});
    };
    add("infinite x", [](SpectrumChartInputs& i) { i.xDomain = {-infinity, infinity}; });
    add("NaN x", [](SpectrumChartInputs& i) { i.xDomain = {notANumber, notANumber}; });
    add("zero-width x", [](SpectrumChartInputs& i) { i.xDomain = {5000.0, 5000.0}; });
    add("reversed x", [](SpectrumChartInputs& i) { i.xDomain = {6000.0, 5000.0}; });
    add("overflowing x span", [](SpectrumChartInputs& i) { i.xDomain = {-1.7e308, 1.7e308}; });
    add("infinite y", [](SpectrumChartInputs& i) { i.yDomain = Interval{-infinity, infinity}; });
    add("NaN y", [](SpectrumChartInputs& i) { i.yDomain = Interval{notANumber, 1.0}; });
    add("zero-width y", [](SpectrumChartInputs& i) { i.yDomain = Interval{1.0, 1.0}; });
    add("tiny y", [](SpectrumChartInputs& i) { i.yDomain = Interval{1.0, std::nextafter(1.0, 2.0)}; });
    add("NaN zoom", [](SpectrumChartInputs& i) { i.view.zoomDomain = Interval{notANumber, 5000.0}; });
    add("infinite zoom", [](SpectrumChartInputs& i) { i.view.zoomDomain = Interval{-infinity, infinity}; });
    add("infinite annotations", [](SpectrumChartInputs& i) {
        i.annotationXDomain = {-infinity, infinity};
        i.spectralLines = {{makeRandomUuid(), QStringLiteral("H\u03B1"), {6562.8}, true, false}};
    });
    add("NaN overlay step", [](SpectrumChartInputs& i) {
        i.view.xAxisMode = PlotXAxisMode::velocity(6562.8, {-500, 500});
        i.xDomain = {-500, 500};
        i.view.velocityOverlays = {{makeRandomUuid(), QStringLiteral("a"), 6562.8, {-500, 500}},
                                   {makeRandomUuid(), QStringLiteral("b"), notANumber, {-500, 500}}};
        i.view.velocityOverlayYShift = notANumber;
    });
    // Each huge series is paired with a normal one, then zoomed to [1e308, inf].
    for (const SeriesEntry& broken : {farAway, hugeScale}) {
        SpectrumChartInputs inputs = inputsFor({broken, series});
        cases.push_back({"huge shift or scale", inputs});
        inputs.view.zoomDomain = Interval{1e308, infinity};
        inputs.xDomain = *inputs.view.zoomDomain;
        cases.push_back({"huge shift or scale, zoomed", inputs});
    }

    // The bounds sit inside the image, so painting beyond them shows as non-white pixels.
    const QRectF bounds(50, 40, 800, 480);
    for (const Case& c : cases) {
        const Rendered rendered = render(c.inputs, {900, 560}, 2.0, bounds);
        // Even with broken domains the area must fit the bounds or be empty.
        EXPECT_TRUE(bounds.contains(rendered.plotArea) || rendered.plotArea.isEmpty()) << c.name;
        const QRect inside = deviceRect(bounds, 2.0);
        int outside = 0;
        for (int y = 0; y < rendered.image.height(); ++y) {
            for (int x = 0; x < rendered.image.width(); ++x) {
                outside += (!inside.contains(x, y) && !isWhite(rendered.image.pixel(x, y))) ? 1 : 0;
            }
        }
        EXPECT_EQ(outside, 0) << c.name << ": painted outside the bounds";
        // plotAreaRect must agree with the painter in every broken case too.
        EXPECT_EQ(rendered.plotArea, plotAreaRect(bounds, c.inputs, lightStyle(), &rendered.image)) << c.name;
    }
}

TEST(SpectrumChartPainter, TinyBoundsStillPaintSafely) {
    const SpectrumChartInputs inputs = inputsFor({spectrumSeries(QStringLiteral("Vega"))});
    // A 1 x 1 image is the extreme case; only a non-negative area is required.
    for (const QSize size : {QSize(1, 1), QSize(40, 30), QSize(120, 60)}) {
        const Rendered rendered = render(inputs, size);
        EXPECT_GE(rendered.plotArea.width(), 0.0);
        EXPECT_GE(rendered.plotArea.height(), 0.0);
    }
}

TEST(SpectrumChartPainter, ExportSizedPictureForInspection) {
    // The export's geometry: 1600 x 1000 points at scale 2, two series, a zoom and enabled lines.
    SeriesEntry vega = spectrumSeries(QStringLiteral("Vega"));
    SeriesEntry second = spectrumSeries(QStringLiteral("Vega"), 0.4);
    second.color = SeriesColor::named(PaletteColor::red);
    SpectrumChartInputs inputs = inputsFor({vega, second});
    inputs.spectralLines = {{makeRandomUuid(), QStringLiteral("H\u03B2"), {4861.3}, true, false},
                            {makeRandomUuid(), QStringLiteral("H\u03B1"), {6562.8}, true, false},
                            {makeRandomUuid(), QStringLiteral("Na I D"), {5889.95, 5895.92}, true, false},
                            {makeRandomUuid(), QStringLiteral("disabled"), {5000.0}, false, false}};
    // Formats x labels in the current locale with no decimals.
    inputs.xLabelFormatter = [](double value) { return QLocale().toString(value, 'f', 0); };
    const Rendered rendered = render(inputs, {1600, 1000}, 2.0);
    keepForInspection(rendered.image, QStringLiteral("export-full"));
    // Rules of enabled lines run down the lower part of the plot area at their wavelengths; the
    // disabled line at 5000 Å leaves its column clear.
    // Dark pixels in a 3-pixel column at a wavelength, over the lower part of the plot area.
    const auto darkInColumn = [](const Rendered& picture, const Interval& wavelengths, double wavelength) {
        const QRectF& area = picture.plotArea;
        const double x = area.left() + (wavelength - wavelengths.lo) / wavelengths.span() * area.width();
        const QRect column(static_cast<int>(std::floor(x * 2.0)) - 1,
                           static_cast<int>(area.center().y() * 2.0), 3,
                           static_cast<int>(area.height() * 0.4 * 2.0));
        return countPixels(picture.image, column, isDark);
    };
    const Interval fullRange{4000.0, 7000.0};
    EXPECT_GT(darkInColumn(rendered, fullRange, 4861.3), 300) << "H beta rule";
    EXPECT_GT(darkInColumn(rendered, fullRange, 5889.95), 300) << "first Na I D rule";
    EXPECT_GT(darkInColumn(rendered, fullRange, 5895.92), 300) << "second Na I D rule";
    // The disabled entry at 5000 must leave its column free of any rule.
    EXPECT_EQ(darkInColumn(rendered, fullRange, 5000.0), 0) << "disabled line";

    // In velocity mode the rules stay at their wavelengths within the zoom: H alpha is drawn, and
    // the plot's right quarter, where no enabled line falls, has no rule.
    SpectrumChartInputs velocity = inputsFor({vega, second}, Interval{6540.0, 6585.0},
                                             PlotXAxisMode::velocity(6562.8, {-1000.0, 1000.0}));
    velocity.spectralLines = inputs.spectralLines;
    const Rendered velocityPicture = render(velocity, {1600, 1000}, 2.0);
    keepForInspection(velocityPicture.image, QStringLiteral("export-velocity"));
    // The annotation domain follows the zoom, 6540..6585, so rules are placed by wavelength even
    // though the axis shows velocity.
    EXPECT_GT(darkInColumn(velocityPicture, velocity.annotationXDomain, 6562.8), 300) << "H alpha rule";
    // 6580 lies at (6580 - 6540) / 45, or 0.89 of the width, where no enabled line falls.
    EXPECT_EQ(darkInColumn(velocityPicture, velocity.annotationXDomain, 6580.0), 0)
        << "no line at 6580 \u00C5";
}

TEST(SpectrumChartPainter, DarkAppearanceUsesItsPrimaryColorAndDarkPalette) {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    // Window 30 gray with light text makes fromPalette produce a dark style.
    const ChartStyle dark = ChartStyle::fromPalette(palette, QApplication::font());
    ASSERT_TRUE(dark.isDark);
    SeriesEntry series = spectrumSeries(QStringLiteral("Vega"));
    series.color = SeriesColor::named(PaletteColor::blue);
    SpectrumChartInputs inputs = inputsFor({series});
    inputs.spectralLines = {{makeRandomUuid(), QStringLiteral("H\u03B1"), {6562.8}, true, false}};
    // The image is filled with the window colour, and 800 x 500 points at ratio 2 cover all of its
    // 1600 x 1000 pixels.
    QImage image(QSize(1600, 1000), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    image.fill(QColor(30, 30, 30));
    QPainter painter(&image);
    const QRectF area = paintSpectrumChart(painter, QRectF(0, 0, 800, 500), inputs, dark);
    painter.end();
    keepForInspection(image, QStringLiteral("dark"));
    // The frame's bottom edge is drawn in the light primary colour.
    const QRgb frame =
        image.pixel(static_cast<int>(area.center().x() * 2), static_cast<int>(area.bottom() * 2));
    EXPECT_GT(qGray(frame), 180) << "frame colour " << std::hex << frame;
    // The series is drawn in the dark variant of blue.
    const QColor darkBlue = resolveSeriesColor(SeriesColor::named(PaletteColor::blue), true);
    EXPECT_GT(countPixels(image, deviceRect(area, 2.0),
                          [&](QRgb p) {
                              return std::abs(qRed(p) - darkBlue.red()) < 6 &&
                                     std::abs(qGreen(p) - darkBlue.green()) < 6 &&
                                     std::abs(qBlue(p) - darkBlue.blue()) < 6;
                          }),
              500);
}

TEST(SpectrumChartPainter, OtherPaintDevicesGetTheSamePicture) {
    // Images the column writer cannot write (another pixel layout, or pixels shared with a copy)
    // are stroked by Qt: the picture must be the same but for anti-aliasing details.
    SeriesEntry series = spectrumSeries(QStringLiteral("Vega"));
    series.color = SeriesColor::rgb(0x0000FF);
    const SpectrumChartInputs inputs = inputsFor({series}, Interval{4800.0, 5200.0});
    const Rendered direct = render(inputs, {900, 560}, 2.0);

    // RGB888 is a pixel layout other than the ARGB32 premultiplied one that whiteImage's images
    // are compared in.
    QImage otherLayout(QSize(1800, 1120), QImage::Format_RGB888);
    otherLayout.setDevicePixelRatio(2.0);
    otherLayout.fill(Qt::white);
    QImage shared = whiteImage({900, 560}, 2.0);
    const QImage copy = shared; // shares the pixels until either is written
    for (QImage* image : {&otherLayout, &shared}) {
        QPainter painter(image);
        const QRectF area = paintSpectrumChart(painter, QRectF(0, 0, 900, 560), inputs, lightStyle());
        painter.end();
        // Both devices must produce the same plot area as the direct render.
        EXPECT_EQ(area, direct.plotArea);
        const QImage converted = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QRect inside = deviceRect(area, 2.0);
        const int directBlue = countPixels(direct.image, inside, isBlue);
        const int otherBlue = countPixels(converted, inside, isBlue);
        ASSERT_GT(directBlue, 1000);
        // Blue pixel counts may differ by at most 10 % from the direct picture.
        EXPECT_NEAR(otherBlue, directBlue, directBlue * 0.1) << "format " << image->format();
    }
    // (900, 560) is a device pixel at the middle of the 1800 x 1120 image, inside the painted
    // chart, so white there shows the copy was not written.
    EXPECT_TRUE(isWhite(copy.pixel(900, 560))) << "the copy keeps its own pixels";
}
