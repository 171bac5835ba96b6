/*
 * Checks when SpectrumChartWidget redraws its line layer, using lineLayerRenderCount() as the
 * measure. Pointer moves and a new label formatter must not cause a redraw; a new data version, a
 * zoom, a resize, a palette change or a new measurement overlay must cause exactly one. The
 * fixture places the chart and a transparent PointerLayer over the same rectangle of one host
 * window, and WAIT_UNTIL runs the event loop until its condition holds. Further tests cover the
 * published plot frame, agreement with the export painter, and a replacement chart adopting an
 * earlier chart's picture.
 */
#include "plotview/SpectrumChartWidget.h"

#include "plot/ChartTestSeries.h"
#include "plot/PlotGeometry.h"
#include "plotview/ChartImageSupport.h"
#include "plotview/SpectrumChartPainter.h"
#include "support/WaitUntil.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace halvane;

namespace {

// Stands in for the pointer layer: a transparent sibling above the chart that repaints on every
// pointer move, which makes Qt repaint the chart beneath it as well.
class PointerLayer : public QWidget {
public:
    explicit PointerLayer(QWidget* parent)
        : QWidget(parent) {
        // Mouse tracking lets QTest::mouseMove reach mouseMoveEvent even though no button is held.
        setMouseTracking(true);
    }
    // The tests wait for this counter to rise, which shows that a paint pass, and with it any
    // pending chart repaint, has run.
    int paintCount = 0;
    int moveCount = 0;
    QPointF lastPosition;

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        ++moveCount;
        lastPosition = event->position();
        // The layer fills no background, so repainting it also repaints the chart underneath.
        update();
    }
    void paintEvent(QPaintEvent*) override {
        ++paintCount;
        QPainter painter(this);
        painter.setPen(Qt::red);
        painter.drawLine(QPointF(lastPosition.x(), 0), QPointF(lastPosition.x(), height()));
    }
};

// All three x domains start at the full source domain, and the y domain comes from a default view
// state; a new dataVersion on the same series still counts as new data.
SpectrumChartInputs inputsFor(const SeriesEntry& series, long long dataVersion) {
    SpectrumChartInputs inputs;
    inputs.series = {series};
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    inputs.xDomain = inputs.sourceXDomain;
    inputs.annotationXDomain = inputs.sourceXDomain;
    inputs.yDomain = computeYDomain(inputs.series, PlotViewState{});
    inputs.dataVersion = dataVersion;
    return inputs;
}

class SpectrumChartWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Builds 20000 samples over 4000 to 7000, each valued 1 plus or minus 0.2 on a sine, so
        // the y domain is non-empty.
        series = charttest::makeSampledSeries(20000, 4000.0, 7000.0,
                                              [](double w) { return 1.0 + 0.2 * std::sin(w / 300.0); });
        host = std::make_unique<QWidget>();
        host->resize(800, 500);
        chart = new SpectrumChartWidget(host.get());
        chart->setGeometry(host->rect());
        // The layer is created after the chart, so it is stacked above it and receives the pointer
        // events.
        layer = new PointerLayer(host.get());
        layer->setGeometry(host->rect());
        chart->setInputs(inputsFor(series, 1));
        host->show();
        // Failing here stops the test, because every later wait assumes a visible window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    SeriesEntry series;
    std::unique_ptr<QWidget> host;
    SpectrumChartWidget* chart = nullptr;
    PointerLayer* layer = nullptr;
};

} // namespace

TEST_F(SpectrumChartWidgetTest, PointerMovementNeverRendersTheLines) {
    WAIT_UNTIL(chart->lineLayerRenderCount() >= 1);
    const int rendersBefore = chart->lineLayerRenderCount();
    for (int i = 0; i < 100; ++i) {
        const int paintsBefore = layer->paintCount;
        QTest::mouseMove(layer, QPoint(100 + 5 * i, 200 + (i % 7)));
        // The window state changes only the hovered wavelength; the canvas hands equal chart inputs
        // down again, with a fresh formatter.
        SpectrumChartInputs same = chart->inputs();
        // Capturing i makes each formatter a distinct function that gives the same labels, so a
        // redraw here would mean the widget treats a new formatter as a change.
        same.xLabelFormatter = [i](double value) { return QString::number(value + 0 * i); };
        chart->setInputs(same);
        // Waiting for the layer to paint gives any redraw the pointer move might have started a
        // chance to happen before the count is checked.
        WAIT_UNTIL(layer->paintCount > paintsBefore);
    }
    EXPECT_EQ(layer->moveCount, 100);
    EXPECT_EQ(chart->lineLayerRenderCount(), rendersBefore);
}

TEST_F(SpectrumChartWidgetTest, ContentSizeAndPaletteChangesRenderOnce) {
    WAIT_UNTIL(chart->lineLayerRenderCount() >= 1);
    int renders = chart->lineLayerRenderCount();

    // The series is the same but the data version rises from 1 to 2, which must be enough for one
    // redraw.
    chart->setInputs(inputsFor(series, 2));
    WAIT_UNTIL_EQ(chart->lineLayerRenderCount(), renders + 1);
    renders = chart->lineLayerRenderCount();

    SpectrumChartInputs zoomed = chart->inputs();
    zoomed.view.zoomDomain = Interval{5000.0, 5500.0};
    // Zooming to 5000–5500 changes the x domain along with the zoom, as the canvas would hand it
    // down.
    zoomed.xDomain = *zoomed.view.zoomDomain;
    zoomed.annotationXDomain = *zoomed.view.zoomDomain;
    chart->setInputs(zoomed);
    WAIT_UNTIL_EQ(chart->lineLayerRenderCount(), renders + 1);
    renders = chart->lineLayerRenderCount();

    host->resize(700, 450);
    chart->setGeometry(host->rect());
    WAIT_UNTIL_EQ(chart->lineLayerRenderCount(), renders + 1);
    renders = chart->lineLayerRenderCount();

    QPalette dark = chart->palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    chart->setPalette(dark);
    WAIT_UNTIL_EQ(chart->lineLayerRenderCount(), renders + 1);

    // Nothing else pending: further event processing renders nothing.
    const int settled = chart->lineLayerRenderCount();
    // Forcing one more paint pass flushes pending events; the render count must not move.
    layer->update();
    const int paintsBefore = layer->paintCount;
    WAIT_UNTIL(layer->paintCount > paintsBefore);
    EXPECT_EQ(chart->lineLayerRenderCount(), settled);
}

TEST_F(SpectrumChartWidgetTest, AChangedMeasurementOverlayRendersOnceAndShows) {
    WAIT_UNTIL(chart->lineLayerRenderCount() >= 1);
    // Red above 190, green between 60 and 160 and blue below 90 pick out overlay pixels while
    // rejecting the default palette's lines and background.
    const auto isOverlayOrange = [](QRgb pixel) {
        return qRed(pixel) > 190 && qGreen(pixel) > 60 && qGreen(pixel) < 160 && qBlue(pixel) < 90;
    };
    const auto orangeShown = [&] {
        const QImage shown = chart->grab().toImage();
        return charttest::countPixels(shown, shown.rect(), isOverlayOrange);
    };
    EXPECT_EQ(orangeShown(), 0);
    MeasurementOverlay overlay;
    overlay.lineRange = Interval{5000.0, 5400.0};
    overlay.continuum = ContinuumLine{1.0, 0.0, 5200.0};
    overlay.gaussian = GaussianCurve{0.1, 5200.0, 50.0};
    overlay.color = SeriesColor::rgb(0xE07000);
    // The second pass changes only the continuum level, so this checks that a change inside the
    // overlay, not just its first appearance, causes a redraw.
    for (const double level : {1.0, 1.05}) {
        SCOPED_TRACE(level);
        const int renders = chart->lineLayerRenderCount();
        overlay.continuum->c0 = level;
        SpectrumChartInputs measured = chart->inputs();
        measured.measurementOverlay = overlay;
        chart->setInputs(measured);
        WAIT_UNTIL_EQ(chart->lineLayerRenderCount(), renders + 1);
        EXPECT_GT(orangeShown(), 0);
    }
}

TEST_F(SpectrumChartWidgetTest, PublishesThePlotFrame) {
    WAIT_UNTIL(chart->plotFrame().has_value());
    // The expected frame is computed by the same geometry function with the chart's own style, so
    // the two must be exactly equal.
    const QRectF expected = plotAreaRect(QRectF(chart->rect()), chart->inputs(),
                                         ChartStyle::fromPalette(chart->palette(), chart->font()), chart);
    EXPECT_EQ(*chart->plotFrame(), expected);

    // The spy is made after the first frame exists, so it records only the emission caused by the
    // resize.
    QSignalSpy spy(chart, &SpectrumChartWidget::plotFrameChanged);
    chart->resize(600, 400);
    WAIT_UNTIL(!spy.isEmpty());
    const QRectF reported = spy.constLast().at(0).toRectF();
    EXPECT_EQ(reported, *chart->plotFrame());
    // The frame must lie inside the new 600 by 400 area, not the old 800 by 500.
    EXPECT_LT(reported.right(), 600.0);
    EXPECT_LT(reported.bottom(), 400.0);
}

TEST_F(SpectrumChartWidgetTest, ShowsTheSamePictureAsTheExportPainter) {
    WAIT_UNTIL(chart->lineLayerRenderCount() >= 1);
    const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage painted(shown.size(), QImage::Format_ARGB32_Premultiplied);
    // Matching the device pixel ratio makes the painter draw at the same scale as the grabbed
    // image.
    painted.setDevicePixelRatio(shown.devicePixelRatio());
    painted.fill(chart->palette().color(QPalette::Window));
    {
        QPainter painter(&painted);
        paintSpectrumChart(painter, QRectF(chart->rect()), chart->inputs(),
                           ChartStyle::fromPalette(chart->palette(), chart->font()));
    }
    // Transparent pixels in the grab are composited over the window colour, so both images have
    // the same opaque background.
    const QImage shownOpaque = [&] {
        QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(chart->palette().color(QPalette::Window));
        QPainter painter(&image);
        painter.drawImage(0, 0, shown);
        return image;
    }();
    int differing = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            // Anti-aliased edges blended through the transparent cache may round a little differently.
            const QRgb a = shownOpaque.pixel(x, y);
            const QRgb b = painted.pixel(x, y);
            // A pixel counts as different only if one channel is more than 40 apart.
            differing += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b))}) > 40
                             ? 1
                             : 0;
        }
    }
    // Fewer than one pixel in a thousand may differ: for 800 by 500 that is under 400.
    EXPECT_LT(differing, painted.width() * painted.height() / 1000);
}

// A chart that replaces a rendered one (a rebuilt plot) shows the old picture only while it is the
// picture it would render itself.
TEST_F(SpectrumChartWidgetTest, AReplacementShowsTheRenderedPictureOnlyWhenNothingChanged) {
    WAIT_UNTIL(chart->lineLayerRenderCount() >= 1);
    const QImage rendered = chart->grab().toImage();
    struct Case {
        const char* name;
        std::function<void(SpectrumChartInputs&, SpectrumChartWidget&)> change;
        bool isReused;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](SpectrumChartInputs&, SpectrumChartWidget&) {}, true},
        {"another data version",
         [](SpectrumChartInputs& inputs, SpectrumChartWidget&) { ++inputs.dataVersion; }, false},
        {"another y domain",
         [](SpectrumChartInputs& inputs, SpectrumChartWidget&) {
             inputs.yDomain = Interval{inputs.yDomain->lo, inputs.yDomain->hi + 1.0};
         },
         false},
        {"a shifted series under the same data version",
         [](SpectrumChartInputs& inputs, SpectrumChartWidget&) { inputs.series[0].yShift += 0.1; }, false},
        {"another size", [](SpectrumChartInputs&, SpectrumChartWidget& widget) { widget.resize(700, 450); },
         false},
        {"another palette",
         [](SpectrumChartInputs&, SpectrumChartWidget& widget) {
             QPalette dark = widget.palette();
             dark.setColor(QPalette::WindowText, Qt::white);
             widget.setPalette(dark);
         },
         false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The host lives on the stack, so each case's replacement chart is destroyed along with
        // its parent at the end of the iteration.
        QWidget replacementHost;
        replacementHost.resize(host->size());
        auto* replacement = new SpectrumChartWidget(&replacementHost);
        replacement->setGeometry(replacementHost.rect());
        SpectrumChartInputs inputs = chart->inputs();
        testCase.change(inputs, *replacement);
        replacement->setInputs(inputs);
        // The picture is adopted after the inputs are set, so the widget can compare the adopted
        // picture against exactly these inputs.
        replacement->adoptRenderedLayer(*chart);
        replacementHost.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&replacementHost));
        const QImage shown = replacement->grab().toImage();
        if (testCase.isReused) {
            // Reuse means no render at all: the same pixels and the same plot frame as the
            // original chart.
            EXPECT_EQ(replacement->lineLayerRenderCount(), 0);
            EXPECT_EQ(shown, rendered);
            EXPECT_EQ(replacement->plotFrame(), chart->plotFrame());
        } else {
            // When anything differs, the adopted picture is dropped and exactly one render
            // replaces it.
            EXPECT_EQ(replacement->lineLayerRenderCount(), 1);
        }
        // The offer is gone after the first render: a later change of the inputs renders afresh.
        SpectrumChartInputs changed = replacement->inputs();
        ++changed.dataVersion;
        const int renders = replacement->lineLayerRenderCount();
        replacement->setInputs(changed);
        WAIT_UNTIL_EQ(replacement->lineLayerRenderCount(), renders + 1);
    }
}
