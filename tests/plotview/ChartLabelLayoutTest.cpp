// Where the chart puts its words: x tick labels, spectral line labels and the legend, at the sizes the
// window and the exported image really have.

#include "annotations/SpectralLineParsing.h"
#include "plot/ChartTestSeries.h"
#include "plot/PlotCanvasLayout.h"
#include "plot/PlotGeometry.h"
#include "plotview/ChartImageSupport.h"
#include "plotview/SpectralLinesPainter.h"
#include "plotview/SpectrumChartPainter.h"
#include "support/Uuid.h"

#include <QFile>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace halvane;

using namespace charttest;

namespace {

// One canvas size to test, named in failure traces; the tests pick the export measuring device
// only when the name is exactly "export".
struct SizeCase {
    const char* name;
    QRectF canvas; // the plot canvas, in points
};

// The canvas of a default window (1600 x 1000 points less the two side panels, the menus, the tab
// bar and the readout row) and of the exported image (1600 x 1000 less its 24-point margins).
const SizeCase sizes[] = {
    {"window", QRectF(0, 0, 920, 820)},
    {"export", QRectF(24, 24, 1552, 952)},
};

// Runs the canvas through plotCanvasLayout and keeps its plotArea, so labels are checked against
// the area the layout leaves for the plot rather than the whole canvas.
QRectF chartBounds(const SizeCase& size) {
    return plotCanvasLayout(size.canvas).plotArea;
}

// Inputs with no series: the three x domains are equal so ticks, data and annotations share one
// range, y is fixed at 0..1.5, and the formatter prints whole numbers in the C locale, so for
// example 6562.6 is shown as "6563".
SpectrumChartInputs axisOnlyInputs(const PlotXAxisMode& mode, const Interval& xDomain) {
    SpectrumChartInputs inputs;
    inputs.xDomain = xDomain;
    inputs.sourceXDomain = xDomain;
    inputs.annotationXDomain = xDomain;
    inputs.view.xAxisMode = mode;
    inputs.yDomain = Interval{0.0, 1.5};
    inputs.xLabelFormatter = [](double value) { return QLocale::c().toString(value, 'f', 0); };
    return inputs;
}

// Reads the catalogue from the source tree and enables every entry, so placement sees all lines
// whatever the file says. A failed open is only an EXPECT, so callers assert the entry count
// themselves.
std::vector<SpectralLineEntry> defaultCatalogue() {
    QFile file(QStringLiteral(HALVANE_SOURCE_DIR "/resources/SpectralLines.csv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<SpectralLineEntry> lines = parseSpectralLineCSV(QString::fromUtf8(file.readAll()));
    for (SpectralLineEntry& line : lines) {
        line.isEnabled = true;
    }
    return lines;
}

// Strict comparisons, so two boxes that only touch along an edge (a.right() == b.left()) do not
// count as overlapping.
bool overlap(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

} // namespace

// For both sizes and every domain, from half an ångström to 200,000 Å and in velocity, this checks
// four things: between 3 and 12 labels, each inside the plot area, at least 4 points between
// neighbours, and evenly spaced centres with distinct texts.
TEST(ChartLabelLayout, XLabelsAreEvenlySpacedDistinctAndApartAtWindowAndExportSizes) {
    const struct {
        const char* name;
        PlotXAxisMode mode;
        Interval domain;
    } domains[] = {
        {"2 Å", PlotXAxisMode::wavelength(), {6562.0, 6564.0}},
        {"3 Å", PlotXAxisMode::wavelength(), {6561.3, 6564.3}},
        {"0.5 Å", PlotXAxisMode::wavelength(), {6562.6, 6563.1}},
        {"40 Å", PlotXAxisMode::wavelength(), {6540.0, 6580.0}},
        {"150 Å", PlotXAxisMode::wavelength(), {6480.0, 6630.0}},
        {"700 Å", PlotXAxisMode::wavelength(), {6200.0, 6900.0}},
        {"4000 Å", PlotXAxisMode::wavelength(), {3500.0, 7500.0}},
        {"15,000 Å infrared", PlotXAxisMode::wavelength(), {9876.0, 24876.0}},
        {"200,000 Å", PlotXAxisMode::wavelength(), {1000.0, 201000.0}},
        {"velocity ±1", PlotXAxisMode::velocity(6562.8, {-1, 1}), {-1.0, 1.0}},
        {"velocity ±700", PlotXAxisMode::velocity(6562.8, {-700, 700}), {-700.0, 700.0}},
        {"velocity ±100,000", PlotXAxisMode::velocity(6562.8, {-1e5, 1e5}), {-1e5, 1e5}},
    };
    const ChartStyle style = lightStyle();
    for (const SizeCase& size : sizes) {
        // Text is measured for the device the export renders into (scale 2) and for the screen.
        const QImage exportDevice = whiteImage({16, 16}, 2.0);
        const QPaintDevice* device = std::string(size.name) == "export" ? &exportDevice : nullptr;
        for (const auto& d : domains) {
            SCOPED_TRACE(std::string(size.name) + ", " + d.name);
            const QRectF bounds = chartBounds(size);
            const std::vector<ChartXLabel> labels =
                chartXLabels(bounds, axisOnlyInputs(d.mode, d.domain), style, device);
            // An ASSERT here returns from the whole test, skipping the remaining sizes and
            // domains.
            ASSERT_GE(labels.size(), 3U);
            EXPECT_LE(labels.size(), 12U);
            QSet<QString> texts;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                texts.insert(labels[i].text);
                EXPECT_GE(labels[i].x - labels[i].width / 2.0, bounds.left());
                EXPECT_LE(labels[i].x + labels[i].width / 2.0, bounds.right());
                if (i == 0) {
                    continue;
                }
                // Labels are centred on x, so the gap runs from the previous label's right edge to
                // this one's left edge. For example, centres 100 and 160 with widths 40 give edges
                // 120 and 140, a gap of 20.
                const double gap =
                    (labels[i].x - labels[i].width / 2.0) - (labels[i - 1].x + labels[i - 1].width / 2.0);
                EXPECT_GE(gap, 4.0) << labels[i - 1].text.toStdString() << " | "
                                    << labels[i].text.toStdString();
                if (i >= 2) {
                    // Evenly spaced: no label between two others was dropped.
                    EXPECT_NEAR(labels[i].x - labels[i - 1].x, labels[1].x - labels[0].x, 0.01);
                }
            }
            // The QSet drops equal texts, so equal sizes mean no two labels read the same.
            EXPECT_EQ(static_cast<std::size_t>(texts.size()), labels.size());
        }
    }
}

TEST(ChartLabelLayout, NoTwoCatalogueLabelsOverlapOverTheOpticalRange) {
    const std::vector<SpectralLineEntry> catalogue = defaultCatalogue();
    // More than 100 lines shows the catalogue file was read and parsed.
    ASSERT_GT(catalogue.size(), 100U);
    const Interval domain{3500.0, 7500.0};
    const ChartStyle style = lightStyle();
    const QImage exportDevice = whiteImage({16, 16}, 2.0);
    for (const SizeCase& size : sizes) {
        SCOPED_TRACE(size.name);
        const QPaintDevice* device = std::string(size.name) == "export" ? &exportDevice : nullptr;
        SpectrumChartInputs inputs = axisOnlyInputs(PlotXAxisMode::wavelength(), domain);
        inputs.spectralLines = catalogue;
        // The plot area is computed with the catalogue in the inputs, and the markers are then
        // placed inside that area.
        const QRectF area = plotAreaRect(chartBounds(size), inputs, style, device);
        // A legend in the upper right, as one series draws it.
        const std::vector<QRectF> legend{QRectF(area.right() - 150, area.top() + 10, 140, 30)};
        const std::vector<PlacedLineMarker> markers =
            placeSpectralLineMarkers(area, domain, catalogue, style, legend, device);
        ASSERT_GT(markers.size(), 100U);
        std::vector<QRectF> boxes;
        QSet<QString> shown;
        for (const PlacedLineMarker& marker : markers) {
            if (marker.labelBox) {
                // Label boxes are relative to the area's top-left corner. They are moved into
                // canvas coordinates to compare with the area and the legend.
                boxes.push_back(marker.labelBox->translated(area.topLeft()));
                shown.insert(marker.text);
            }
        }
        // Every pair is tested once (j > i), so any overlap between two shown labels fails.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(area.contains(boxes[i])) << "label " << i << " leaves the plot";
            EXPECT_FALSE(overlap(boxes[i], legend.front())) << "label " << i << " on the legend";
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(overlap(boxes[i], boxes[j])) << "labels " << i << " and " << j;
            }
        }
        // The two lines 2.7 Å apart both keep their labels.
        EXPECT_TRUE(shown.contains(QStringLiteral("H-alpha 6562.801")));
        EXPECT_TRUE(shown.contains(QStringLiteral("He II 6560.100")));
        // More than 40 shown labels means crowding is resolved mostly by moving labels rather than
        // dropping them.
        EXPECT_GT(boxes.size(), 40U);
    }
}

// The lines are 2.7 Å apart in a 100 Å window over 600 points, about 16 points apart, too close
// for both labels to fit in one row.
TEST(ChartLabelLayout, PaintedLabelsMoveDownARowInsteadOfHidingEachOther) {
    // A tinted window background shows where the label boxes are.
    ChartStyle style = lightStyle();
    style.windowBackground = QColor(180, 220, 180);
    const auto isBoxFill = [](QRgb p) {
        return std::abs(qRed(p) - 180) < 20 && std::abs(qGreen(p) - 220) < 20 &&
               std::abs(qBlue(p) - 180) < 20;
    };
    const QRectF area(20, 20, 600, 560);
    const std::vector<SpectralLineEntry> lines{
        {makeRandomUuid(), QStringLiteral("H-alpha"), {6562.801}, true, false},
        {makeRandomUuid(), QStringLiteral("He II"), {6560.1}, true, false},
    };
    const Interval domain{6500.0, 6600.0};
    // A pixel ratio of 1 makes points and pixels equal, so label boxes can be used directly as
    // pixel rectangles.
    QImage image = whiteImage({640, 600});
    {
        QPainter painter(&image);
        paintSpectralLines(painter, area, domain, lines, style);
    }
    keepForInspection(image, QStringLiteral("line-label-rows"));
    // Placement is recomputed with the painted image as the measuring device, giving boxes in the
    // picture's own units.
    const std::vector<PlacedLineMarker> markers =
        placeSpectralLineMarkers(area, domain, lines, style, {}, &image);
    ASSERT_EQ(markers.size(), 2U);
    ASSERT_TRUE(markers[0].labelBox && markers[1].labelBox);
    // Markers come in wavelength order, so He II at 6560.1 precedes H-alpha at 6562.801.
    EXPECT_EQ(markers[0].text, QStringLiteral("He II 6560.100")) << "wavelength order";
    EXPECT_LT(markers[0].labelBox->top(), markers[1].labelBox->top()) << "the longer wavelength moves down";
    for (const PlacedLineMarker& marker : markers) {
        // The box is inset by 2 pixels on each side so anti-aliased borders are not counted;
        // toAlignedRect rounds the result outward to whole pixels.
        const QRect box = marker.labelBox->translated(area.topLeft()).adjusted(2, 2, -2, -2).toAlignedRect();
        // At least a quarter of the inset box must show the tinted fill; the text covers part of
        // the rest.
        EXPECT_GT(countPixels(image, box, isBoxFill), box.width() * box.height() / 4)
            << marker.text.toStdString();
        // More than 30 dark pixels inside the box show that the label's text was drawn.
        EXPECT_GT(countPixels(image, box, isDark), 30) << "text of " << marker.text.toStdString();
    }
}

TEST(ChartLabelLayout, LegendTakesTheEmptiestCornerAndLabelsKeepOffIt) {
    // High on the right, low on the left: the upper right is crowded, the upper left empty.
    SeriesEntry series =
        makeSampledSeries(3001, 4000.0, 7000.0, [](double w) { return w > 5200.0 ? 2.9 : 0.3; });
    series.targetName = QStringLiteral("Vega");
    // Pure blue passes isBlue but not isDark, so the curve and the legend sample never count as
    // dark text.
    series.color = SeriesColor::rgb(0x0000FF);
    SpectrumChartInputs inputs;
    inputs.series = {series};
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    inputs.xDomain = inputs.sourceXDomain;
    inputs.annotationXDomain = inputs.sourceXDomain;
    inputs.yDomain = Interval{0.0, 3.0};
    inputs.dataVersion = 1;
    // A line near the left edge, where the legend goes.
    inputs.spectralLines = {{makeRandomUuid(), QStringLiteral("Ca II K"), {4060.0}, true, false}};

    ChartStyle style = lightStyle();
    style.windowBackground = QColor(180, 220, 180);
    QImage image = whiteImage({900, 600});
    QRectF area;
    {
        QPainter painter(&image);
        // paintSpectrumChart returns the plot area it used, and every probe below is placed from
        // it.
        area = paintSpectrumChart(painter, QRectF(0, 0, 900, 600), inputs, style);
    }
    keepForInspection(image, QStringLiteral("legend-corner"));
    // This is a 40 × 14 probe inset 12 pixels from the area's top-left corner, where the legend's
    // colour sample is expected.
    const QRect topLeft(static_cast<int>(area.left()) + 12, static_cast<int>(area.top()) + 12, 40, 14);
    // This probe at the top right looks for dark pixels, meaning legend text; the blue curve there
    // does not count.
    const QRect topRight(static_cast<int>(area.right()) - 60, static_cast<int>(area.top()) + 12, 48, 14);
    EXPECT_GT(countPixels(image, topLeft, isBlue), 10) << "legend sample at the upper left";
    EXPECT_EQ(countPixels(image, topRight, isDark), 0) << "no legend at the crowded upper right";

    // The line's label went below the legend, into the second row.
    const double x = area.left() + (4060.0 - 4000.0) / 3000.0 * area.width();
    // Counts box-fill pixels in a 6-pixel-wide column centred on the line, between the two
    // heights.
    const auto fillAt = [&](double top, double bottom) {
        return countPixels(
            image, QRect(static_cast<int>(x) - 3, static_cast<int>(top), 6, static_cast<int>(bottom - top)),
            [](QRgb p) {
                return std::abs(qRed(p) - 180) < 20 && std::abs(qGreen(p) - 220) < 20 &&
                       std::abs(qBlue(p) - 180) < 20;
            });
    };
    // Placing the line alone, with no legend, gives the label's undisplaced box for measuring.
    const std::vector<PlacedLineMarker> alone =
        placeSpectralLineMarkers(area, inputs.annotationXDomain, inputs.spectralLines, style, {}, &image);
    ASSERT_EQ(alone.size(), 1U);
    // The box's height is taken as the extent of one label row.
    const double labelLength = alone.front().labelBox->height();
    // Probes the second row. With a label length of 80, for example, it spans 100..170 pixels
    // below the area's top, clear of the first row, which ends at 90.
    EXPECT_GT(fillAt(area.top() + 10 + labelLength + 10, area.top() + 10 + 2 * labelLength), 20)
        << "label in the second row";
}
