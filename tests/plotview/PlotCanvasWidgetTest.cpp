/*
 * Tests a plot canvas that stacks a chart widget, which keeps its lines in a cached layer, under a
 * pointer layer (the hover overlay), with a title row above and a y title column to the left.
 * Pointer moves on the layer set a hovered wavelength and move a red hover line without
 * re-rendering the lines; only changed inputs redraw them. The data revision in the inputs decides
 * whether the pointer layer and its selection survive a `setInputs`. The fixture shows the canvas
 * and waits for a first line render and a known plot frame before each test, since `plotPoint`
 * relies on both.
 */
#include "plotview/PlotCanvasWidget.h"
#include "plot/ChartTestSeries.h"
#include "plot/PlotGeometry.h"
#include "plotview/HoverOverlayWidget.h"
#include "plotview/PlotCanvasPainter.h"
#include "plotview/SpectrumChartWidget.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace halvane;

namespace {

// A pixel counts as hover red when red is high and green and blue are both low, so antialiased
// edge pixels of the line still match.
bool isHoverRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

// The x of the red hover line in a grab of the canvas (points), or -1 when there is none.
int hoverLineColumn(const QImage& image, int y) {
    // Scans one row left to right and returns the first match, so a line wider than a pixel
    // reports its left edge.
    for (int x = 0; x < image.width(); ++x) {
        if (isHoverRed(image.pixel(x, y))) {
            return x;
        }
    }
    return -1;
}

// The series is built once and shared by every call; callers vary only `dataVersion`, which is how
// the tests tell new data apart from rebuilt but equal inputs. 20000 samples span 6000..7000 Å,
// about 0.05 Å apart.
PlotCanvasInputs spectrumInputs(long long dataVersion) {
    static const SeriesEntry series =
        charttest::makeSampledSeries(20000, 6000.0, 7000.0, [](double wavelength) {
            return 1.0 + 0.3 * std::exp(-std::pow((wavelength - 6562.8) / 3.0, 2)) +
                   0.02 * std::sin(wavelength * 7.0);
        });
    PlotCanvasInputs inputs;
    inputs.titleText = QStringLiteral("Vega");
    inputs.yAxisLabel = QStringLiteral("Relative Intensity");
    inputs.chart.series = {series};
    inputs.chart.sourceXDomain = computeSourceXDomain(inputs.chart.series);
    // No zoom, so the x domain comes from the source domain alone, and the y domain from the
    // series under a default view state.
    inputs.chart.xDomain =
        computeXDomain(PlotXAxisMode::wavelength(), std::nullopt, inputs.chart.sourceXDomain);
    inputs.chart.yDomain = computeYDomain(inputs.chart.series, PlotViewState{});
    inputs.chart.xLabelFormatter = [](double value) { return QString::number(value, 'f', 0); };
    inputs.chart.dataVersion = dataVersion;
    return inputs;
}

class PlotCanvasWidgetTest : public ::testing::Test {
protected:
    // Both waits poll with a timeout; without them `plotFrame()` could be empty and `plotPoint`
    // would dereference nothing.
    void SetUp() override {
        m_canvas.resize(900, 600);
        m_canvas.setInputs(spectrumInputs(1));
        m_canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_canvas));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m_canvas.chartWidget()->lineLayerRenderCount() > 0 && m_canvas.plotFrame().has_value();
        }));
        // Pointer moves go through the cursor, which ignores a move to where it already is; start
        // every test from the canvas corner so the first move over the plot is a real one.
        QTest::mouseMove(&m_canvas, QPoint(1, 1));
    }

    void TearDown() override {
        // A right click can leave a context menu open as the active popup, which would otherwise
        // carry over into the next test.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }

    // A point of the plot rectangle at `fraction` of its width, in the pointer layer's coordinates.
    QPoint plotPoint(double fraction) const {
        // The frame is in the pointer layer's coordinates; all points lie on its vertical centre,
        // e.g. fraction 0.5 gives the frame's centre.
        const QRectF frame = *m_canvas.plotFrame();
        return QPointF(frame.left() + fraction * frame.width(), frame.center().y()).toPoint();
    }

    // Grabs and clicks on the window handle need canvas coordinates rather than the layer's.
    QPoint inCanvas(QPoint layerPoint) const { return m_canvas.hoverOverlay()->mapTo(&m_canvas, layerPoint); }

    PlotCanvasWidget m_canvas;
};

TEST_F(PlotCanvasWidgetTest, HundredPointerMovesNeverRerenderTheLinesButMoveTheHoverLine) {
    // Acts as the window does: every hover change rebuilds the canvas inputs from the same state.
    QObject::connect(&m_canvas, &PlotCanvasWidget::hoveredWavelengthChanged, &m_canvas,
                     [this](std::optional<double> wavelength) {
                         // Every hover change feeds back equal inputs with revision 1, so the
                         // render count below stays unchanged only if equal inputs cause no
                         // redraw.
                         m_canvas.setInputs(spectrumInputs(1));
                         m_canvas.setHoveredWavelength(wavelength);
                     });
    QCoreApplication::processEvents();
    const int rendersBefore = m_canvas.chartWidget()->lineLayerRenderCount();
    HoverOverlayWidget* overlay = m_canvas.hoverOverlay();
    ASSERT_NE(overlay, nullptr);
    // The same row for all moves, because every `plotPoint` shares the frame's centre y.
    const int probeY = inCanvas(plotPoint(0.0)).y();
    std::optional<int> firstColumn;
    for (int i = 0; i < 100; ++i) {
        // Fractions run from 0.05 to 0.95 in 99 even steps.
        const QPoint point = plotPoint(0.05 + 0.9 * i / 99.0);
        QTest::mouseMove(overlay, point);
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_canvas.hoveredWavelength().has_value()) << "move " << i;
        // Only the first and last moves are grabbed: the line must sit within a pixel of the
        // pointer, and the last must lie far to the right of the first.
        if (i == 0 || i == 99) {
            const int column = hoverLineColumn(m_canvas.grab().toImage(), probeY);
            EXPECT_NEAR(column, inCanvas(point).x(), 1) << "move " << i;
            if (i == 0) {
                firstColumn = column;
            } else {
                EXPECT_GT(column, *firstColumn + 300);
            }
        }
    }
    // The unzoomed x domain is the source range, so 0.95 of it is 6000 + 0.95 × 1000 = 6950 Å.
    EXPECT_NEAR(*m_canvas.hoveredWavelength(), 6950.0, 2.0);
    EXPECT_EQ(m_canvas.chartWidget()->lineLayerRenderCount(), rendersBefore);
    // The change rule still redraws for a real change.
    PlotCanvasInputs zoomed = spectrumInputs(1);
    // A zoom is a real change, so the count must rise; this shows the rule does not block every
    // render.
    zoomed.chart.view.zoomDomain = Interval{6500.0, 6600.0};
    zoomed.chart.xDomain = *zoomed.chart.view.zoomDomain;
    m_canvas.setInputs(zoomed);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_canvas.chartWidget()->lineLayerRenderCount() > rendersBefore; }));
}

TEST_F(PlotCanvasWidgetTest, TitleRowAndYTitleColumnPlaceTheChart) {
    // Title row 28 + spacing 8 above; y title column 18 + spacing 2 to the left.
    EXPECT_EQ(m_canvas.chartWidget()->geometry(), QRect(20, 36, 880, 564));
    EXPECT_EQ(m_canvas.hoverOverlay()->geometry(), m_canvas.chartWidget()->geometry());
    const QImage image = m_canvas.grab().toImage();
    const QColor background = m_canvas.palette().color(QPalette::Window);
    const auto inkIn = [&](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // Any pixel not exactly the window colour counts as ink, antialiased ones
                // included.
                count += image.pixelColor(x, y) != background ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(inkIn(QRect(0, 0, 900, 28)), 20) << "the title";
    EXPECT_EQ(inkIn(QRect(0, 28, 900, 8)), 0) << "the spacing below the title row";
    // The rotated title is centred on its column; at its natural height it may spill over the
    // column's edges, never into the chart's tick labels.
    EXPECT_GT(inkIn(QRect(0, 36, 18, 564)), 20) << "the y axis title";

    PlotCanvasInputs untitled = spectrumInputs(1);
    untitled.titleText.clear();
    m_canvas.setInputs(untitled);
    // Polls because the repaint after `setInputs` may come later; sampling every second pixel
    // keeps each poll short.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QImage after = m_canvas.grab().toImage();
        for (int x = 0; x < 900; x += 2) {
            for (int y = 0; y < 28; y += 2) {
                if (after.pixelColor(x, y) != background) {
                    return false;
                }
            }
        }
        return true;
    })) << "an empty title keeps an empty row";
    // The title row keeps its height when empty, so the chart does not move up.
    EXPECT_EQ(m_canvas.chartWidget()->geometry().top(), 36);
}

TEST_F(PlotCanvasWidgetTest, NewSeriesDataDropsTheSelectionButKeepsTheHoverValue) {
    HoverOverlayWidget* overlay = m_canvas.hoverOverlay();
    QTest::mouseMove(overlay, plotPoint(0.2));
    QTest::mousePress(overlay, Qt::LeftButton, {}, plotPoint(0.2));
    QTest::mouseMove(overlay, plotPoint(0.4));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, plotPoint(0.4));
    // A drag from 0.2 to 0.4 of the width leaves a selection on the layer.
    ASSERT_TRUE(overlay->selection().has_value());

    // Same data revision (a title change): the same layer, the selection stays.
    PlotCanvasInputs retitled = spectrumInputs(1);
    retitled.titleText = QStringLiteral("Vega, night two");
    m_canvas.setInputs(retitled);
    // An equal data revision keeps the very same layer object.
    ASSERT_EQ(m_canvas.hoverOverlay(), overlay);
    EXPECT_TRUE(overlay->selection().has_value());

    const std::optional<double> hovered = m_canvas.hoveredWavelength();
    ASSERT_TRUE(hovered.has_value());
    // Revision 2 replaces the layer: selection and drag start are dropped, while the hovered
    // wavelength and the geometry carry over.
    m_canvas.setInputs(spectrumInputs(2));
    HoverOverlayWidget* fresh = m_canvas.hoverOverlay();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, overlay);
    EXPECT_EQ(fresh->selection(), std::nullopt);
    EXPECT_EQ(fresh->dragStartValue(), std::nullopt);
    EXPECT_EQ(fresh->hoveredWavelength(), hovered);
    EXPECT_EQ(fresh->geometry(), m_canvas.chartWidget()->geometry());
    // The fresh layer works: a new drag selects again.
    QTest::mouseMove(fresh, plotPoint(0.5));
    QTest::mousePress(fresh, Qt::LeftButton, {}, plotPoint(0.5));
    QTest::mouseMove(fresh, plotPoint(0.6));
    QTest::mouseRelease(fresh, Qt::LeftButton, {}, plotPoint(0.6));
    EXPECT_TRUE(fresh->selection().has_value());
}

TEST_F(PlotCanvasWidgetTest, PointerLayerMeasuresAgainstTheZoomAndOffersNoMenuInVelocityMode) {
    PlotCanvasInputs zoomed = spectrumInputs(1);
    zoomed.chart.view.zoomDomain = Interval{6500.0, 6600.0};
    zoomed.chart.xDomain = *zoomed.chart.view.zoomDomain;
    m_canvas.setInputs(zoomed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_canvas.hoverOverlay()->isVisible(); }));
    QTest::mouseMove(m_canvas.hoverOverlay(), plotPoint(0.5));
    // The zoom window is 6500..6600 Å, so its middle is 6550.
    EXPECT_NEAR(m_canvas.hoveredWavelength().value_or(0.0), 6550.0, 0.2);

    PlotCanvasInputs velocity = zoomed;
    velocity.chart.view.xAxisMode = PlotXAxisMode::velocity(6550.0, {-2000.0, 2000.0});
    velocity.chart.xDomain = velocity.chart.view.xAxisMode.velocityDomainKmS;
    m_canvas.setInputs(velocity);
    QTest::mouseMove(m_canvas.hoverOverlay(), plotPoint(0.25));
    // The pointer is still measured in wavelengths across the zoom window.
    EXPECT_NEAR(m_canvas.hoveredWavelength().value_or(0.0), 6525.0, 0.2);
    // Clicking the window handle at canvas coordinates sends the click to whichever widget lies
    // under the point, as a real click would.
    QTest::mouseClick(m_canvas.windowHandle(), Qt::RightButton, {}, inCanvas(plotPoint(0.25)));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    m_canvas.setInputs(zoomed);
    QTest::mouseClick(m_canvas.windowHandle(), Qt::RightButton, {}, inCanvas(plotPoint(0.25)));
    // The menu opens through the event loop, so its appearance is waited for.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
}

TEST_F(PlotCanvasWidgetTest, NonInteractiveCanvasHasNoPointerLayer) {
    // With interactivity off no layer exists, new inputs do not create one, and turning it back on
    // builds one aligned to the chart.
    m_canvas.setInteractive(false);
    EXPECT_EQ(m_canvas.hoverOverlay(), nullptr);
    m_canvas.setInputs(spectrumInputs(5));
    EXPECT_EQ(m_canvas.hoverOverlay(), nullptr);
    m_canvas.setInteractive(true);
    ASSERT_NE(m_canvas.hoverOverlay(), nullptr);
    EXPECT_EQ(m_canvas.hoverOverlay()->geometry(), m_canvas.chartWidget()->geometry());
}

TEST_F(PlotCanvasWidgetTest, WindowAndExportPaintingAgree) {
    // The window composes the chart's cached layer with titles painted on the window; the export
    // paints everything in one pass. Antialiased edges may round differently, nothing else.
    m_canvas.setInteractive(false);
    QCoreApplication::processEvents();
    // Both images are RGB32, so pixels compare channel by channel without alpha.
    const QImage window = m_canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage exported(window.size(), QImage::Format_RGB32);
    exported.fill(m_canvas.palette().color(QPalette::Window));
    {
        QPainter painter(&exported);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        paintPlotCanvas(painter, QRectF(exported.rect()), m_canvas.inputs(),
                        ChartStyle::fromPalette(m_canvas.palette(), m_canvas.font()));
    }
    int differing = 0;
    int largeDifferences = 0;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            const QRgb a = window.pixel(x, y);
            const QRgb b = exported.pixel(x, y);
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                             std::abs(qBlue(a) - qBlue(b))});
            differing += difference > 0 ? 1 : 0;
            // A channel difference over 24 counts as real; smaller ones are edge rounding and only
            // feed the message.
            largeDifferences += difference > 24 ? 1 : 0;
        }
    }
    EXPECT_EQ(largeDifferences, 0) << differing << " pixels differ slightly";
}

} // namespace
