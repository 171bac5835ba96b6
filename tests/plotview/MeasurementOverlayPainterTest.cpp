#include "plotview/MeasurementOverlayPainter.h"

#include "plot/ChartTestSeries.h"
#include "plot/PlotGeometry.h"
#include "plotview/ChartImageSupport.h"
#include "plotview/SpectrumChartPainter.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halvane;
using namespace charttest;

namespace {

// An emission line at 6562.8 Å on a flat continuum of 0.6, sampled every 0.1 Å over 6400..6700 Å.
SeriesEntry emissionSeries() {
    SeriesEntry series = makeSampledSeries(3001, 6400.0, 6700.0, [](double w) {
        return 0.6 + 0.5 * std::exp(-0.5 * std::pow((w - 6562.8) / 3.0, 2)) + 0.005 * std::sin(w * 7.3);
    });
    series.color = SeriesColor::rgb(0x0000FF);
    return series;
}

// Orange, so the overlay's pixels cannot be mistaken for the blue spectrum or the black axes.
const SeriesColor overlayColor = SeriesColor::rgb(0xE07000);

bool isOverlayOrange(QRgb pixel) {
    return qRed(pixel) > 190 && qGreen(pixel) > 60 && qGreen(pixel) < 160 && qBlue(pixel) < 90;
}

// The band tint composited over `background`, within a rounding step or two.
bool isTintOver(QRgb pixel, const QColor& background, bool isDark) {
    const QColor tint = sidebandBandColor(isDark);
    const double alpha = tint.alphaF();
    const auto expected = [&](int over, int under) { return under * (1.0 - alpha) + over * alpha; };
    return std::abs(qRed(pixel) - expected(tint.red(), background.red())) <= 3 &&
           std::abs(qGreen(pixel) - expected(tint.green(), background.green())) <= 3 &&
           std::abs(qBlue(pixel) - expected(tint.blue(), background.blue())) <= 3;
}

bool isTintOverWhite(QRgb pixel) {
    return isTintOver(pixel, Qt::white, false);
}

// The continuum C(x) = 2 + 0.002 (x − 6562.5) sits well above the spectrum so its pixels stand alone.
MeasurementOverlay sampleOverlay() {
    MeasurementOverlay overlay;
    overlay.sidebandWindows = {{6450.0, 6480.0}, {6620.0, 6650.0}};
    overlay.continuumWindows = overlay.sidebandWindows;
    overlay.lineRange = Interval{6540.0, 6585.0};
    overlay.continuum = ContinuumLine{2.0, 0.002, 6562.5};
    overlay.gaussian = GaussianCurve{0.6, 6562.8, 4.0};
    overlay.color = overlayColor;
    return overlay;
}

SpectrumChartInputs inputsFor(Interval xDomain, OptionalInterval yDomain,
                              std::optional<MeasurementOverlay> overlay = sampleOverlay(),
                              PlotXAxisMode mode = PlotXAxisMode::wavelength()) {
    SpectrumChartInputs inputs;
    inputs.series = {emissionSeries()};
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    inputs.view.xAxisMode = mode;
    inputs.view.zoomDomain = xDomain;
    inputs.xDomain = mode.isVelocity() ? mode.velocityDomainKmS : xDomain;
    inputs.annotationXDomain = xDomain;
    inputs.yDomain = yDomain;
    inputs.dataVersion = 1;
    inputs.measurementOverlay = std::move(overlay);
    return inputs;
}

struct Rendered {
    QImage image;
    QRectF plotArea; // logical points
    qreal pixelRatio = 1.0;
};

Rendered render(const SpectrumChartInputs& inputs, qreal pixelRatio = 1.0,
                const ChartStyle& style = lightStyle(), const QColor& background = Qt::white) {
    const QSize size(900, 560);
    Rendered result{whiteImage(size, pixelRatio), {}, pixelRatio};
    result.image.fill(background);
    QPainter painter(&result.image);
    result.plotArea = paintSpectrumChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), inputs, style);
    return result;
}

// Device pixel coordinates of a (wavelength, intensity) point.
struct Mapping {
    QRectF area;
    Interval x;
    Interval y;
    qreal ratio;
    double column(double wavelength) const {
        return (area.left() + (wavelength - x.lo) / x.span() * area.width()) * ratio;
    }
    double row(double value) const {
        return (area.bottom() - (value - y.lo) / y.span() * area.height()) * ratio;
    }
};

// Whether column `x` holds an orange pixel within `tolerance` rows of `row`.
bool hasOrangeNear(const QImage& image, int x, double row, int tolerance = 2) {
    for (int y = qRound(row) - tolerance; y <= qRound(row) + tolerance; ++y) {
        if (y >= 0 && y < image.height() && isOverlayOrange(image.pixel(x, y))) {
            return true;
        }
    }
    return false;
}

int orangeInColumn(const QImage& image, int x) {
    return countPixels(image, QRect(x, 0, 1, image.height()), isOverlayOrange);
}

} // namespace

TEST(MeasurementOverlayPainter, DrawsTheBandsTheDashedContinuumAndTheGaussianWhereTheyBelong) {
    const SpectrumChartInputs inputs = inputsFor({6400.0, 6700.0}, Interval{0.0, 3.0});
    const Rendered r = render(inputs);
    keepForInspection(r.image, QStringLiteral("measurement-overlay"));
    const Mapping map{r.plotArea, inputs.xDomain, *inputs.yDomain, 1.0};
    const ContinuumLine continuum = *inputs.measurementOverlay->continuum;
    const int top = qCeil(r.plotArea.top()) + 3;
    const int bottom = qFloor(r.plotArea.bottom()) - 3;

    // The bands: the full plot height inside each window, nothing between them.
    for (const double wavelength : {6452.0, 6465.0, 6478.0, 6622.0, 6648.0}) {
        SCOPED_TRACE(wavelength);
        const int x = qRound(map.column(wavelength));
        EXPECT_TRUE(isTintOverWhite(r.image.pixel(x, top)));
        EXPECT_TRUE(isTintOverWhite(r.image.pixel(x, bottom)));
    }
    for (const double wavelength : {6440.0, 6500.0, 6600.0, 6660.0}) {
        SCOPED_TRACE(wavelength);
        EXPECT_TRUE(isWhite(r.image.pixel(qRound(map.column(wavelength)), top)));
    }

    // The continuum: dashed (inked and blank columns alternate) along C(x), from the first window's
    // start to the last one's end and no further.
    int inked = 0;
    int columns = 0;
    for (int x = qCeil(map.column(6451.0)); x <= qFloor(map.column(6649.0)); ++x) {
        const double wavelength = map.x.lo + (x + 0.5 - map.area.left()) / map.area.width() * map.x.span();
        if (wavelength > 6535.0 && wavelength < 6590.0) {
            continue; // the Gaussian runs here too
        }
        ++columns;
        inked += hasOrangeNear(r.image, x, map.row(continuum.at(wavelength))) ? 1 : 0;
    }
    EXPECT_GT(inked, columns / 3) << "drawn along the continuum";
    EXPECT_LT(inked, columns * 9 / 10) << "dashed, not solid";
    for (const double wavelength : {6420.0, 6446.0, 6654.0, 6690.0}) {
        EXPECT_EQ(orangeInColumn(r.image, qRound(map.column(wavelength))), 0) << wavelength;
    }

    // The Gaussian's peak C(μ) + A above the continuum.
    const GaussianCurve gaussian = *inputs.measurementOverlay->gaussian;
    const double peakRow = map.row(continuum.at(gaussian.centre) + gaussian.amplitude);
    bool peakInked = false;
    for (int dx = -3; dx <= 3; ++dx) {
        peakInked = peakInked || hasOrangeNear(r.image, qRound(map.column(gaussian.centre)) + dx, peakRow);
    }
    EXPECT_TRUE(peakInked);
    EXPECT_EQ(countPixels(r.image, QRect(0, qRound(peakRow) - 20, r.image.width(), 14), isOverlayOrange), 0)
        << "nothing above the peak";
}

TEST(MeasurementOverlayPainter, TheBandsLieUnderTheSpectrum) {
    // A flat spectrum whose one-pixel line runs along a pixel row's centre covers that row fully: in
    // its own colour over the band, but tinted where the band were laid over it.
    const QRectF bounds(0, 0, 900, 560);
    SpectrumChartInputs inputs = inputsFor({6400.0, 6700.0}, Interval{0.0, 1.0});
    inputs.series = {makeSampledSeries(301, 6400.0, 6700.0, [](double) { return 0.6; })};
    inputs.series.front().color = SeriesColor::rgb(0x0000FF);
    inputs.measurementOverlay->sidebandWindows = {{6410.0, 6690.0}};
    const QRectF area = plotAreaRect(bounds, inputs, lightStyle()); // its height does not follow y
    const double row = std::floor(area.bottom() - 0.3 * area.height()) + 0.5;
    inputs.yDomain = Interval{0.0, 0.6 * area.height() / (area.bottom() - row)};
    const Rendered r = render(inputs);
    ASSERT_EQ(r.plotArea.top(), area.top());
    ASSERT_EQ(r.plotArea.bottom(), area.bottom());
    const int y = static_cast<int>(std::floor(row));
    for (const double wavelength : {6450.0, 6500.0, 6650.0}) {
        SCOPED_TRACE(wavelength);
        const int x = qRound(Mapping{r.plotArea, inputs.xDomain, *inputs.yDomain, 1.0}.column(wavelength));
        ASSERT_TRUE(isTintOverWhite(r.image.pixel(x, y - 6))) << "inside the band";
        const QRgb line = r.image.pixel(x, y);
        EXPECT_LE(qRed(line) + qGreen(line), 4);
        EXPECT_GE(qBlue(line), 252);
    }
}

TEST(MeasurementOverlayPainter, DrawsNothingOutsideThePlotArea) {
    // The view cuts through a window, the continuum and the Gaussian, whose peak (2.6) is above it.
    MeasurementOverlay overlay = sampleOverlay();
    overlay.sidebandWindows = {{6480.0, 6520.0}, {6620.0, 6650.0}};
    overlay.continuumWindows = overlay.sidebandWindows;
    const struct {
        const char* name;
        qreal pixelRatio;
    } cases[] = {{"scale 1", 1.0}, {"scale 2", 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered r = render(inputsFor({6500.0, 6600.0}, Interval{0.0, 2.3}, overlay), c.pixelRatio);
        const QRect inside =
            QRectF(r.plotArea.topLeft() * c.pixelRatio, r.plotArea.size() * c.pixelRatio).toAlignedRect();
        int drawnInside = 0;
        int drawnOutside = 0;
        for (int y = 0; y < r.image.height(); ++y) {
            for (int x = 0; x < r.image.width(); ++x) {
                const QRgb pixel = r.image.pixel(x, y);
                const bool isOverlay = isOverlayOrange(pixel) || isTintOverWhite(pixel);
                (inside.contains(x, y) ? drawnInside : drawnOutside) += isOverlay ? 1 : 0;
            }
        }
        EXPECT_GT(drawnInside, 0);
        EXPECT_EQ(drawnOutside, 0);
    }
}

TEST(MeasurementOverlayPainter, TheGaussianStaysSmoothWhenZoomedFarIn) {
    // Two ångström about the peak of a Gaussian 4 Å wide, on a y scale of a few hundredths: a
    // polyline sampled for the full view would show here as a handful of straight pieces.
    const MeasurementOverlay overlay = sampleOverlay();
    const GaussianCurve g = *overlay.gaussian;
    const ContinuumLine c = *overlay.continuum;
    const double peak = c.at(g.centre) + g.amplitude;
    const struct {
        const char* name;
        qreal pixelRatio;
    } cases[] = {{"scale 1", 1.0}, {"scale 2", 2.0}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const SpectrumChartInputs inputs =
            inputsFor({g.centre - 1.0, g.centre + 1.0}, Interval{peak - 0.05, peak + 0.01}, overlay);
        const Rendered r = render(inputs, testCase.pixelRatio);
        keepForInspection(r.image, QStringLiteral("measurement-overlay-zoomed"));
        const Mapping map{r.plotArea, inputs.xDomain, *inputs.yDomain, testCase.pixelRatio};
        int checked = 0;
        double worst = 0.0;
        for (int x = qCeil(map.column(inputs.xDomain.lo)) + 2; x < qFloor(map.column(inputs.xDomain.hi)) - 2;
             ++x) {
            const double wavelength = inputs.xDomain.lo + ((x + 0.5) / map.ratio - map.area.left()) /
                                                              map.area.width() * map.x.span();
            const double offset = (wavelength - g.centre) / g.sigma;
            const double expectedRow =
                map.row(c.at(wavelength) + g.amplitude * std::exp(-0.5 * offset * offset));
            // The centre of the inked pixels in this column (gaps between dashes have none).
            double sum = 0.0;
            int count = 0;
            for (int y = 0; y < r.image.height(); ++y) {
                if (isOverlayOrange(r.image.pixel(x, y))) {
                    sum += y;
                    ++count;
                }
            }
            if (count > 0) {
                ++checked;
                worst = std::max(worst, std::abs(sum / count + 0.5 - expectedRow));
            }
        }
        EXPECT_GT(checked, 100);
        EXPECT_LT(worst, 2.0 * testCase.pixelRatio);
    }
}

TEST(MeasurementOverlayPainter, TheOverlayNeverChangesTheChosenYRangeOrThePlotArea) {
    MeasurementOverlay tall = sampleOverlay();
    tall.gaussian->amplitude = 1.0e6;
    MeasurementOverlay deep = sampleOverlay();
    deep.continuum->c0 = -1.0e9;
    MeasurementOverlay broken = sampleOverlay();
    broken.gaussian->sigma = std::numeric_limits<double>::quiet_NaN();
    broken.continuum->c1 = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        MeasurementOverlay overlay;
    } cases[] = {{"as measured", sampleOverlay()},
                 {"a huge Gaussian", tall},
                 {"a continuum far below", deep},
                 {"values not finite", broken}};
    const SpectrumChartInputs without = inputsFor({6400.0, 6700.0}, std::nullopt, std::nullopt);
    const std::optional<Interval> chosen = chartYRange(without);
    ASSERT_TRUE(chosen.has_value());
    const QRectF bounds(0, 0, 900, 560);
    const QRectF area = plotAreaRect(bounds, without, lightStyle());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SpectrumChartInputs with = inputsFor({6400.0, 6700.0}, std::nullopt, c.overlay);
        EXPECT_EQ(chartYRange(with), chosen);
        EXPECT_EQ(plotAreaRect(bounds, with, lightStyle()), area);
        // And the picture's axes are those of the chart without it: the spectrum lies where it did.
        const Rendered r = render(with);
        EXPECT_EQ(r.plotArea, area);
    }
}

TEST(MeasurementOverlayPainter, VelocityModeDrawsNoOverlay) {
    // Velocities over the very numbers of the overlay's wavelengths: an overlay drawn against the
    // velocity axis would land in view.
    const PlotXAxisMode velocity = PlotXAxisMode::velocity(6562.8, {6400.0, 6700.0});
    const Rendered with = render(inputsFor({6400.0, 6700.0}, Interval{0.0, 3.0}, sampleOverlay(), velocity));
    const Rendered without = render(inputsFor({6400.0, 6700.0}, Interval{0.0, 3.0}, std::nullopt, velocity));
    EXPECT_EQ(with.image, without.image);
    // The same overlay in wavelength mode does draw, so the comparison above means something.
    const Rendered wavelength = render(inputsFor({6400.0, 6700.0}, Interval{0.0, 3.0}));
    EXPECT_GT(countPixels(wavelength.image, wavelength.image.rect(), isOverlayOrange), 0);
}

TEST(MeasurementOverlayPainter, TheBandReadsOnTheLightAndTheDarkBackground) {
    QPalette darkPalette;
    darkPalette.setColor(QPalette::Window, QColor(30, 30, 32));
    darkPalette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    const struct {
        const char* name;
        ChartStyle style;
        QColor background;
    } cases[] = {
        {"light", lightStyle(), Qt::white},
        {"dark", ChartStyle::fromPalette(darkPalette, QApplication::font()), QColor(30, 30, 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SpectrumChartInputs inputs = inputsFor({6400.0, 6700.0}, Interval{0.0, 3.0});
        const Rendered r = render(inputs, 1.0, c.style, c.background);
        keepForInspection(r.image, QStringLiteral("measurement-overlay-") + QString::fromUtf8(c.name));
        const Mapping map{r.plotArea, inputs.xDomain, *inputs.yDomain, 1.0};
        const QRgb band = r.image.pixel(qRound(map.column(6465.0)), qCeil(r.plotArea.top()) + 3);
        EXPECT_TRUE(isTintOver(band, c.background, c.style.isDark));
        // Visibly apart from the background, and blue-grey rather than grey.
        const int difference = std::abs(qRed(band) - c.background.red()) +
                               std::abs(qGreen(band) - c.background.green()) +
                               std::abs(qBlue(band) - c.background.blue());
        EXPECT_GE(difference, 45);
        EXPECT_GT(qBlue(band), qRed(band) + 10);
    }
}
