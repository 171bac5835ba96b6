/*
 * Drives a content view with text spectra loaded from files, and checks the hover readout's flux
 * value and the marker the hover layer draws on the hovered sample. The fixture writes the files,
 * imports them and waits until the canvas shows a plot frame and its hover layer. pointAt and
 * drawnAt map wavelengths and samples into the layer's pixels from the chart's x and y domains and
 * the plot frame, so that mouse moves and pixel probes land where the chart draws. The tests
 * hover, click sidebar rows, switch the application palette or load long values, then read the
 * readout, the layer's picture and the chart's grab.
 */
#include "ui/ContentView.h"

#include "ContentViewFixture.h"
#include "platform/AppearancePalettes.h"
#include "platform/PaletteColors.h"
#include "plotview/PlotCanvasWidget.h"
#include "plotview/SpectrumChartWidget.h"
#include "ui/HoverReadoutView.h"
#include "ui/SeriesSidebarView.h"
#include "windows/FluxReadoutRules.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotWindowSnapshotStore.h"

#include <QApplication>
#include <QImage>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace halvane;
using windowtest::writeFile;

namespace {

/// A text spectrum with one sample per Å from `first` to `last` and intensity f(wavelength).
QByteArray textSpectrum(int first, int last, const std::function<double(int)>& f) {
    // Each line holds the wavelength, a space and the intensity with 17 significant digits, enough
    // for the parsed double to equal the computed one. If first is greater than last, the text is
    // empty.
    QByteArray text;
    for (int wavelength = first; wavelength <= last; ++wavelength) {
        text += QByteArray::number(wavelength) + ' ' + QByteArray::number(f(wavelength), 'g', 17) + '\n';
    }
    return text;
}

// The two spectra of the window: a rises from 1 to 2 over 6500..6600 Å, b falls from 4 to 3.
double risingIntensity(int wavelength) {
    // At 6550 Å this gives 1.5, and at 6600 Å it gives 2.
    return 1.0 + (wavelength - 6500) / 100.0;
}
double fallingIntensity(int wavelength) {
    // At 6550 Å this gives 3.5. Its range, 3 to 4, never meets the rising series' range of 1 to 2,
    // so a flux value shows which series it was read from.
    return 4.0 - (wavelength - 6500) / 100.0;
}

// Compares only the red, green and blue channels, each within the tolerance; alpha is ignored.
bool isNear(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The largest difference over the three channels, from 0 to 255.
int colorDistance(QColor a, QColor b) {
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

std::string describe(QColor color) {
    // HexArgb puts alpha into the failure messages too.
    return color.name(QColor::HexArgb).toStdString();
}

class FluxReadoutViewTest : public windowtest::ContentViewFixture {
protected:
    void SetUp() override {
        ContentViewFixture::SetUp();
        showContentView(QSize(1400, 800));
        ASSERT_FALSE(HasFatalFailure());
    }

    void TearDown() override {
        ContentViewFixture::TearDown();
        // The light-and-dark test sets the application palette; restoring the default here keeps
        // later tests on it.
        QApplication::setPalette(QPalette());
    }

    void load(const std::vector<std::pair<QString, QByteArray>>& files) {
        QStringList paths;
        for (const auto& [name, bytes] : files) {
            paths << writeFile(m_root, name, bytes);
        }
        // Any import error fails the load at once, with its text. Otherwise the helper waits for a
        // visible canvas with a frame and a hover layer, which pointAt, drawnAt and hover all
        // need.
        m_view->handleImport(paths);
        ASSERT_FALSE(m_view->errorMessage()) << m_view->errorMessage()->toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m_view->canvas()->isVisible() && m_view->canvas()->plotFrame().has_value() &&
                   m_view->canvas()->hoverOverlay() != nullptr;
        }));
    }

    HoverOverlayWidget* overlay() const { return m_view->canvas()->hoverOverlay(); }
    HoverReadoutView* readout() const { return m_view->hoverReadout(); }

    /// The layer's point over a wavelength (Å), a third of the way down the plot.
    QPoint pointAt(double wavelength) const {
        // x is linear across the domain. With a domain of 6500..6600 Å and a frame from 100 to
        // 1100 px, 6550 Å lands at 100 + 0.5 × 1000 = 600.
        const QRectF frame = *m_view->canvas()->plotFrame();
        const Interval domain = m_view->canvas()->inputs().chart.xDomain;
        return QPoint(qRound(frame.left() + (wavelength - domain.lo) / domain.span() * frame.width()),
                      qRound(frame.top() + frame.height() / 3.0));
    }

    /// Where the chart draws a plotted sample, in the layer's (and the chart's) coordinates.
    QPointF drawnAt(double x, double y) const {
        const QRectF frame = *m_view->canvas()->plotFrame();
        const SpectrumChartInputs& chart = m_view->canvas()->inputs().chart;
        // A y domain is required here. y grows upward, so a value at yDomain.lo sits on
        // frame.bottom() and one at yDomain.hi on frame.top().
        const Interval yDomain = *chart.yDomain;
        return {frame.left() + (x - chart.xDomain.lo) / chart.xDomain.span() * frame.width(),
                frame.bottom() - (y - yDomain.lo) / yDomain.span() * frame.height()};
    }

    void hover(double wavelength) {
        QTest::mouseMove(overlay(), pointAt(wavelength));
        // Waits until the view has taken a hovered wavelength from the move, because the readout
        // and the marker follow it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->hoveredWavelength().has_value(); }));
    }

    void clickSeriesRow(int row) {
        QTableView* table = m_view->seriesSidebar()->findChild<QTableView*>();
        ASSERT_NE(table, nullptr);
        // Column 1 of the requested row is clicked at its centre.
        const QPoint centre = table->visualRect(table->model()->index(row, 1)).center();
        QTest::mouseMove(table->viewport(), centre);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    }

    /// The layer alone, painted onto transparent pixels.
    QImage overlayImage() const {
        // The layer is rendered alone onto a transparent image, so the chart stays out of it and
        // any non-zero alpha comes from the layer.
        QImage image(overlay()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        overlay()->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    /// Checks the marker's rings around `centre` in the layer's picture: the line's colour inside, a
    /// white ring, a dark outline, and nothing a little further out.
    void expectMarkerAt(QPointF centre, QColor lineColor) {
        const QImage image = overlayImage();
        const int cx = qRound(centre.x());
        const int cy = qRound(centre.y());
        // Sideways from the centre, clear of the vertical hover line. Pixel cx + k lies k to k + 1
        // from the centre, pixel cx - k lies k - 1 to k: the left side looks one pixel further out.
        for (const int side : {-1, 1}) {
            SCOPED_TRACE(side < 0 ? "left of the centre" : "right of the centre");
            // further is 1 on the left, so the left probes sit 3, 5 and 7 pixels from cx, while
            // the right probes sit 2, 4 and 6 pixels from it.
            const int further = side < 0 ? 1 : 0;
            // The inside must match the line colour within 40 per channel.
            const QColor inside = image.pixelColor(cx + side * (2 + further), cy);
            EXPECT_TRUE(isNear(inside, lineColor, 40)) << describe(inside) << " vs " << describe(lineColor);
            const QColor ring = image.pixelColor(cx + side * (4 + further), cy);
            EXPECT_TRUE(isNear(ring, Qt::white, 60)) << describe(ring);
            const QColor outline = image.pixelColor(cx + side * (6 + further), cy);
            // The outline must be mostly opaque and dark, with lightness below 90 out of 255.
            EXPECT_GT(outline.alpha(), 100) << describe(outline);
            EXPECT_LT(outline.lightness(), 90) << describe(outline);
            // Twelve pixels out, on either side, the layer must be fully transparent.
            EXPECT_EQ(image.pixelColor(cx + side * 12, cy).alpha(), 0) << "the marker is small";
        }
    }
};

TEST_F(FluxReadoutViewTest, ReadsTheSelectedSeriesUnderThePointerAndMarksTheSample) {
    load({{QStringLiteral("a.txt"), textSpectrum(6500, 6600, risingIntensity)},
          {QStringLiteral("b.txt"), textSpectrum(6500, 6600, fallingIntensity)}});
    // Before any hover, both value boxes show the same dash, and the layer has no marker.
    EXPECT_EQ(readout()->fluxLabelText(), QStringLiteral("Flux:"));
    EXPECT_EQ(readout()->fluxValueBox()->accessibleName(), QStringLiteral("Flux"));
    EXPECT_EQ(readout()->fluxValueText(), readout()->valueText()) << "no pointer: both show the dash";
    EXPECT_EQ(readout()->fluxValueBox()->accessibleDescription(), QStringLiteral("\u2014"));
    EXPECT_FALSE(overlay()->fluxMarker());

    const std::vector<SeriesEntry>& series = m_state->seriesStore().series();
    const OptionalInterval yDomain = m_view->canvas()->inputs().chart.yDomain;
    ASSERT_TRUE(yDomain);
    // Each step optionally clicks a sidebar row, then hovers a wavelength and expects the
    // intensity function of the series at that index.
    struct Step {
        std::string name;
        int row; ///< the sidebar row clicked before hovering; -1 keeps the selection
        double wavelength;
        std::function<double(int)> intensity;
        int seriesIndex;
    };
    // A new window selects its first series; a click selects the other.
    const std::vector<Step> steps{
        {"the first series, selected when it loaded", -1, 6550.0, risingIntensity, 0},
        {"the second series, clicked in the sidebar", 1, 6520.0, fallingIntensity, 1},
        {"the first again, clicked", 0, 6580.0, risingIntensity, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.row >= 0) {
            clickSeriesRow(step.row);
            // The click must leave exactly the clicked row's series selected.
            ASSERT_EQ(m_view->seriesSidebar()->selectedSeriesIds(),
                      QSet<QUuid>{series[static_cast<std::size_t>(step.row)].id});
        }
        hover(step.wavelength);
        // The sample nearest the pointer is the whole Å nearest the hovered wavelength, since the
        // spectrum has one sample per Å. If the hover at 6550 reads 6550.2, nearest is 6550 and
        // the expected flux of a is 1.5.
        const int nearest = static_cast<int>(std::lround(*m_view->hoveredWavelength()));
        const double expected = step.intensity(nearest);
        const QString shown = readout()->fluxValueText();
        // The text must be what fluxReadoutValue makes of the sample for this y domain, and it
        // must read back in the current locale within 0.05 of it.
        EXPECT_EQ(shown, fluxReadoutValue(expected, yDomain));
        bool isNumber = false;
        // The 1e-9 lets a value that sits exactly 0.05 away pass despite floating-point error.
        EXPECT_NEAR(QLocale().toDouble(shown, &isNumber), expected, 0.05 + 1e-9) << shown.toStdString();
        EXPECT_TRUE(isNumber) << shown.toStdString();
        EXPECT_EQ(readout()->fluxValueBox()->accessibleDescription(), shown);

        const QPointF centre = drawnAt(nearest, expected);
        const QColor lineColor =
            resolveSeriesColor(series[static_cast<std::size_t>(step.seriesIndex)].color, false);
        expectMarkerAt(centre, lineColor);

        // The chart's own line passes under the marker: next to the centre, a pixel of the chart
        // is nearer the line's colour than the background is.
        const QImage chart = m_view->canvas()->chartWidget()->grab().toImage();
        // The background is sampled 30 pixels above the marker's centre.
        const QColor background = chart.pixelColor(qRound(centre.x()), qRound(centre.y()) - 30);
        bool lineFound = false;
        for (int dy = -2; dy <= 2 && !lineFound; ++dy) {
            const QColor pixel = chart.pixelColor(qRound(centre.x()), qRound(centre.y()) + dy);
            // A pixel counts as the line if it is nearer the line colour than half the
            // background's distance from it; five rows, from two above to two below the centre,
            // are tried.
            lineFound = colorDistance(pixel, lineColor) < colorDistance(background, lineColor) / 2;
        }
        EXPECT_TRUE(lineFound) << "the marked sample lies on its line";
    }

    // Leaving the plot clears the value and the marker.
    QTest::mouseMove(m_view.get(), QPoint(m_view->width() - 2, m_view->height() - 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->hoveredWavelength().has_value(); }));
    EXPECT_EQ(readout()->fluxValueText(), QStringLiteral("\u2014"));
    EXPECT_EQ(readout()->fluxValueBox()->accessibleDescription(), QStringLiteral("\u2014"));
    EXPECT_FALSE(overlay()->fluxMarker());
}

TEST_F(FluxReadoutViewTest, TheMarkerStandsOutOnALightAndADarkPlot) {
    struct Appearance {
        std::string name;
        QPalette palette;
        bool isDark;
    };
    const std::vector<Appearance> appearances{{"light", lightAppearancePalette(), false},
                                              {"dark", darkAppearancePalette(), true}};
    load({{QStringLiteral("a.txt"), textSpectrum(6500, 6600, risingIntensity)}});
    const SeriesEntry& series = m_state->seriesStore().series().front();
    for (const Appearance& appearance : appearances) {
        SCOPED_TRACE(appearance.name);
        // The marker's colour follows the palette, so the test waits until the marker shows the
        // colour resolved for this appearance before it grabs pixels.
        QApplication::setPalette(appearance.palette);
        hover(6540.0);
        const int nearest = static_cast<int>(std::lround(*m_view->hoveredWavelength()));
        const QPointF centre = drawnAt(nearest, risingIntensity(nearest));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return overlay()->fluxMarker() &&
                   overlay()->fluxMarker()->color == resolveSeriesColor(series.color, appearance.isDark);
        }));
        // On the whole canvas the marker's white ring and dark outline both differ from the plot's
        // background, whichever it is.
        const QImage canvas = m_view->canvas()->grab().toImage();
        // The canvas picture holds the chart at the chart widget's offset, so chart coordinates
        // are shifted by that offset.
        const QPoint origin = m_view->canvas()->chartWidget()->geometry().topLeft();
        const QColor background =
            canvas.pixelColor(origin + QPoint(qRound(centre.x()), qRound(centre.y()) - 30));
        // The ring is probed 4 pixels and the outline 6 pixels right of the centre, where
        // expectMarkerAt found them.
        const QColor ring = canvas.pixelColor(origin + QPoint(qRound(centre.x()) + 4, qRound(centre.y())));
        const QColor outline = canvas.pixelColor(origin + QPoint(qRound(centre.x()) + 6, qRound(centre.y())));
        // At least one of the two must differ from the background's lightness by more than 120 out
        // of 255.
        EXPECT_GT(std::max(std::abs(ring.lightness() - background.lightness()),
                           std::abs(outline.lightness() - background.lightness())),
                  120)
            << "background " << describe(background) << ", ring " << describe(ring) << ", outline "
            << describe(outline);
        // Leaving the plot before the next appearance makes that hover start again without a
        // marker.
        QTest::mouseMove(m_view.get(), QPoint(m_view->width() - 2, m_view->height() - 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->hoveredWavelength().has_value(); }));
    }
}

TEST_F(FluxReadoutViewTest, LongValuesWidenTheReadoutInsteadOfBeingClipped) {
    // The intensities run from -1.725e-11 to -1.735e-11, and the wavelengths have five digits, so
    // both values are long.
    load({{QStringLiteral("ir.txt"), textSpectrum(17250, 17350, [](int w) { return -1.0e-15 * w; })}});
    // A fractional wavelength makes the wavelength readout longer too.
    hover(17302.1);
    struct Box {
        std::string name;
        QLabel* label;
        HoverReadoutValueBox* value;
    };
    const std::vector<Box> boxes{{"wavelength", readout()->label(), readout()->valueBox()},
                                 {"flux", readout()->fluxLabel(), readout()->fluxValueBox()}};
    QRect previous;
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        const QString text = box.value->text();
        ASSERT_GE(text.size(), 9) << text.toStdString() << " is a long value";
        // Each value box must fit its text plus textMargin on each side.
        EXPECT_GE(box.value->width(),
                  box.value->fontMetrics().horizontalAdvance(text) + 2 * HoverReadoutValueBox::textMargin)
            << text.toStdString();
        EXPECT_GE(box.label->width(), box.label->fontMetrics().horizontalAdvance(box.label->text()));
        // Side by side, in order, without overlapping, all inside the row.
        EXPECT_GT(box.label->geometry().left(), previous.right());
        EXPECT_GT(box.value->geometry().left(), box.label->geometry().right());
        EXPECT_TRUE(readout()->rect().contains(box.value->geometry())) << "inside the row";
        previous = box.value->geometry();
    }
    EXPECT_GE(readout()->geometry().left(), 0);
    // The readout still ends on the canvas's last pixel column.
    EXPECT_EQ(readout()->geometry().right(), m_view->canvas()->width() - 1)
        << "still at the top-right corner";
}

} // namespace
