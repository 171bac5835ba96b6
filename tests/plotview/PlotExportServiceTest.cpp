/*
 * Exercises plot export from rendering through to the saved file. renderExportImage and
 * makeExportView are checked for size, margins, overlay drawing and the absence of hover state.
 * encodePlotPng is checked for pixel round trips, text chunk choice, keyword rules and
 * compression. PlotExportService is tested for proposed names, cancel and failed writes. The free
 * helpers decode or compare PNG bytes and pixels without going through the code under test. The
 * fixture gives each test a temporary folder and, for failed-write tests, an earlier export whose
 * bytes must survive unchanged.
 */
#include "plotview/PlotExportService.h"

#include "plot/ChartTestSeries.h"
#include "plot/ExportProvenance.h"
#include "plot/PlotGeometry.h"
#include "plotview/MeasurementOverlayPainter.h"
#include "plotview/PlotCanvasWidget.h"
#include "plotview/PngEncoder.h"
#include "support/FileSizeLimit.h"
#include "support/PngTextChunks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <functional>
#include <random>

using namespace halvane;

namespace {

// Every test takes the style from the running application, so expected colours such as
// windowBackground come from the same style the render uses.
ChartStyle exportStyle() {
    return ChartStyle::fromApplication();
}

PlotCanvasInputs seriesInputs() {
    // Static, so the 5000-sample series is built once and shared by every call. Its values follow
    // 1 + 0.5·sin(λ/50) and stay within 0.5..1.5 over 4000..7000.
    static const SeriesEntry series = charttest::makeSampledSeries(
        5000, 4000.0, 7000.0, [](double wavelength) { return 1.0 + 0.5 * std::sin(wavelength / 50.0); },
        QStringLiteral("vega.fits"));
    PlotCanvasInputs inputs;
    inputs.titleText = QStringLiteral("Vega");
    inputs.yAxisLabel = QStringLiteral("Relative Intensity");
    inputs.chart.series = {series};
    inputs.chart.sourceXDomain = computeSourceXDomain(inputs.chart.series);
    // Setting the x domain to the source domain shows the whole series, unzoomed.
    inputs.chart.xDomain = inputs.chart.sourceXDomain;
    // The y domain comes from a default PlotViewState, so no user zoom or offset applies.
    inputs.chart.yDomain = computeYDomain(inputs.chart.series, PlotViewState{});
    inputs.chart.dataVersion = 3;
    return inputs;
}

bool isHoverRed(QRgb pixel) {
    // Strong red with little green or blue. The loose bounds also match antialiased edge pixels of
    // a red line.
    return qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

// Pixels of `area` (image pixels) that differ from `color`.
int inkIn(const QImage& image, const QRect& area, const QColor& color) {
    int count = 0;
    // QRect::bottom() and right() are inclusive (top + height - 1), so QRect(0, 0, 3200, 48)
    // visits rows 0..47 exactly.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixelColor(x, y) != color ? 1 : 0;
        }
    }
    return count;
}

// The raw (filtered) scanlines inside a PNG, checked the strict way: every chunk CRC, and zlib's
// own inflate, which verifies the Adler-32 checksum. Empty when any check fails.
QByteArray inflatedScanlines(const QByteArray& png, qsizetype expectedSize) {
    QByteArray idat;
    // Chunks start after the 8-byte signature. Each chunk adds 12 bytes around its data (4 length,
    // 4 type, 4 CRC), so the walk stops once fewer than 12 bytes remain.
    for (qsizetype offset = 8; offset + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + offset);
        const QByteArray typeAndData = png.mid(offset + 4, 4 + length);
        const quint32 crc = qFromBigEndian<quint32>(png.constData() + offset + 8 + length);
        // The CRC covers the type and data but not the length field, which is why typeAndData
        // starts at offset + 4.
        if (crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.constData()), typeAndData.size()) != crc) {
            return {};
        }
        if (typeAndData.startsWith("IDAT")) {
            // The zlib stream may be split over several IDAT chunks, so their payloads are joined
            // before inflating.
            idat += typeAndData.mid(4);
        }
        offset += 12 + length;
    }
    // The caller passes height × (1 + rowBytes), one filter byte per row. The buffer is exactly
    // that size, so a stream that would inflate to more fails with a buffer error.
    QByteArray raw(expectedSize, '\0');
    uLongf rawSize = static_cast<uLongf>(raw.size());
    const int status =
        uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                   reinterpret_cast<const Bytef*>(idat.constData()), static_cast<uLong>(idat.size()));
    // A stream that inflates to fewer bytes than expected is also rejected, so only an exact size
    // gives a non-empty result.
    return status == Z_OK && rawSize == static_cast<uLongf>(expectedSize) ? raw : QByteArray();
}

bool haveSamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Both images are converted to ARGB32 so images of different formats, such as premultiplied
    // against straight alpha, compare by pixel value.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < left.height(); ++y) {
        // Only width × 4 bytes of each row are compared, which leaves any scanline padding out of
        // the comparison.
        if (std::memcmp(left.constScanLine(y), right.constScanLine(y),
                        static_cast<std::size_t>(left.width()) * 4) != 0) {
            return false;
        }
    }
    return true;
}

// A plot on a translucent canvas inside a transparent margin: flat areas of three alpha levels,
// antialiased lines whose edges mix colour and coverage, and text.
QImage translucentPlot(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Filled transparent so the 40-pixel margin outside the canvas keeps alpha 0.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF canvas = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(40, 40, -40, -40);
    // The canvas gets alpha 160: a second flat alpha level between the transparent margin and
    // opaque strokes.
    painter.fillRect(canvas, QColor(255, 255, 255, 160));
    QPolygonF spectrum;
    // A half-pixel step gives a dense polyline, so the 3-pixel pen produces many antialiased edge
    // pixels with partial coverage.
    for (double x = canvas.left(); x <= canvas.right(); x += 0.5) {
        spectrum << QPointF(x, canvas.center().y() + 0.3 * canvas.height() * std::sin(x / 37.0));
    }
    painter.setPen(QPen(QColor(30, 80, 200, 200), 3));
    painter.drawPolyline(spectrum);
    // An opaque red line over the translucent canvas, so its edges mix a fully opaque colour with
    // translucent ground.
    painter.setPen(QPen(QColor(200, 40, 40), 1.5));
    painter.drawLine(QPointF(canvas.center().x(), canvas.top()),
                     QPointF(canvas.center().x(), canvas.bottom()));
    painter.setPen(Qt::black);
    painter.drawText(canvas.adjusted(8, 8, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("H-alpha"));
    painter.end();
    return image;
}

TEST(PlotExportRender, ImageIs3200By2000WithTheWindowBackgroundAndTheCanvasInsideTheMargin) {
    const ChartStyle style = exportStyle();
    // exportRenderScale is 2 here (see the devicePixelRatio check), so the 1600×1000 view becomes
    // 3200×2000 pixels.
    const QImage image =
        renderExportImage(makeExportView(seriesInputs(), style, QStringLiteral("0.0")), exportRenderScale);
    ASSERT_EQ(image.size(), QSize(3200, 2000));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    const QColor background = style.windowBackground;
    // The 24-point margin (48 pixels) is background on every side; the whole background is opaque.
    EXPECT_EQ(inkIn(image, QRect(0, 0, 3200, 48), background), 0);
    EXPECT_EQ(inkIn(image, QRect(0, 1952, 3200, 48), background), 0);
    EXPECT_EQ(inkIn(image, QRect(0, 0, 48, 2000), background), 0);
    EXPECT_EQ(inkIn(image, QRect(3152, 0, 48, 2000), background), 0);
    // Rows 48..103 are the 56-pixel (28-point) title row; the series title "Vega" must put ink
    // there.
    EXPECT_GT(inkIn(image, QRect(48, 48, 3104, 56), background), 100) << "the title row";
    // A 36-pixel-wide strip left of the frame, where the rotated y axis title sits.
    EXPECT_GT(inkIn(image, QRect(48, 120, 36, 1832), background), 100) << "the y axis title";
}

TEST(PlotExportRender, EmptyTitleKeepsItsRowAndNoSeriesStillDrawsFrameAndAxisTitles) {
    const ChartStyle style = exportStyle();
    // Only a y label is set: no title, no series, default domains.
    PlotCanvasInputs empty;
    empty.yAxisLabel = QStringLiteral("Relative Intensity");
    const QImage image =
        renderExportImage(makeExportView(empty, style, QStringLiteral("0.0")), exportRenderScale);
    ASSERT_EQ(image.size(), QSize(3200, 2000));
    const QColor background = style.windowBackground;
    // 120 pixels is the 48-pixel margin, the 56-pixel title row and 16 pixels of spacing. All must
    // stay background even though the title is empty, so the layout does not shift up.
    EXPECT_EQ(inkIn(image, QRect(0, 0, 3200, 120), background), 0) << "28-point empty title row and spacing";
    EXPECT_GT(inkIn(image, QRect(48, 120, 36, 1832), background), 100) << "the y axis title";
    // With no series the frame, ticks and x title must still put at least 2000 pixels of ink in
    // the plot area right of the y title.
    EXPECT_GT(inkIn(image, QRect(88, 120, 3064, 1832), background), 2000) << "frame, ticks and x axis title";
}

TEST(PlotExportRender, ExportOfAHoveredWindowShowsNoHoverLineNorSelection) {
    PlotCanvasWidget canvas;
    canvas.resize(900, 600);
    canvas.setInputs(seriesInputs());
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    // The hover overlay only reacts once the widget has laid out a plot frame, so the test waits
    // for plotFrame before moving the mouse.
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas.plotFrame().has_value(); }));
    // The corner move comes first so the next move into the plot is a distinct move event onto the
    // overlay.
    QTest::mouseMove(&canvas, QPoint(1, 1));
    const QPoint inPlot = canvas.plotFrame()->center().toPoint();
    QTest::mouseMove(canvas.hoverOverlay(), inPlot);
    // Press, move 100 pixels right and release drags out a selection on the overlay.
    QTest::mousePress(canvas.hoverOverlay(), Qt::LeftButton, {}, inPlot);
    QTest::mouseMove(canvas.hoverOverlay(), inPlot + QPoint(100, 0));
    QTest::mouseRelease(canvas.hoverOverlay(), Qt::LeftButton, {}, inPlot + QPoint(100, 0));
    // Both hover and selection are confirmed present, so a zero red count below shows the export
    // leaves them out rather than that nothing was hovered.
    ASSERT_TRUE(canvas.hoveredWavelength().has_value());
    ASSERT_TRUE(canvas.hoverOverlay()->selection().has_value());

    const QImage image = renderExportImage(
        makeExportView(canvas.inputs(), exportStyle(), QStringLiteral("0.0")), exportRenderScale);
    int red = 0;
    // Every second row is sampled to halve the work. A vertical hover line crosses every row, so
    // it would still be found.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); ++x) {
            red += isHoverRed(image.pixel(x, y)) ? 1 : 0;
        }
    }
    EXPECT_EQ(red, 0);
}

TEST(PlotExportRender, TheExportDrawsTheMeasurementOverlayAsTheWindowDoes) {
    const ChartStyle style = exportStyle();
    PlotCanvasInputs measured = seriesInputs();
    MeasurementOverlay overlay;
    // One sideband window, a line range, a flat continuum at 1.0 and a Gaussian centred at 5200,
    // all inside the 4000..7000 domain.
    overlay.sidebandWindows = {{4300.0, 4600.0}};
    overlay.lineRange = Interval{5000.0, 5400.0};
    overlay.continuum = ContinuumLine{1.0, 0.0, 5200.0};
    overlay.gaussian = GaussianCurve{0.3, 5200.0, 60.0};
    overlay.color = SeriesColor::rgb(0x00B000);
    measured.chart.measurementOverlay = overlay;
    const auto isOverlayGreen = [](QRgb pixel) {
        return qGreen(pixel) > 150 && qRed(pixel) < 100 && qBlue(pixel) < 100;
    };
    // The tint is matched by blending it over the window background at its own alpha, allowing 3
    // levels per channel. For example, alpha 0.25 with a tint channel of 100 over a background of
    // 200 expects 200·0.75 + 100·0.25 = 175.
    const auto isTint = [&](QRgb pixel) {
        const QColor tint = sidebandBandColor(style.isDark);
        const QColor under = style.windowBackground;
        const double alpha = tint.alphaF();
        const auto near = [&](int actual, int over, int below) {
            return std::abs(actual - (below * (1.0 - alpha) + over * alpha)) <= 3;
        };
        return near(qRed(pixel), tint.red(), under.red()) &&
               near(qGreen(pixel), tint.green(), under.green()) &&
               near(qBlue(pixel), tint.blue(), under.blue());
    };
    // Counts matches on every second row, as in the hover test, to keep the 3200×2000 scan cheap.
    const auto count = [](const QImage& image, const std::function<bool(QRgb)>& test) {
        int found = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); ++x) {
                found += test(image.pixel(x, y)) ? 1 : 0;
            }
        }
        return found;
    };
    const QImage with =
        renderExportImage(makeExportView(measured, style, QStringLiteral("0.0")), exportRenderScale);
    const QImage without =
        renderExportImage(makeExportView(seriesInputs(), style, QStringLiteral("0.0")), exportRenderScale);
    EXPECT_GT(count(with, isOverlayGreen), 200) << "the continuum and the Gaussian";
    EXPECT_GT(count(with, isTint), 10000) << "the sideband band";
    // Zero matches without the overlay shows neither counter fires on the series, frame or
    // background, so the counts above come from the overlay alone.
    EXPECT_EQ(count(without, isOverlayGreen), 0);
    EXPECT_EQ(count(without, isTint), 0);
}

TEST(PngEncoder, RoundTripsEveryPixelOfOpaqueAndTranslucentImages) {
    // A fixed seed keeps the random images, and any failure, reproducible.
    std::mt19937 random(11);
    const auto randomImage = [&](QSize size, QImage::Format format) {
        QImage image(size, format);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const quint32 value = random();
                // RGB32 images get alpha forced to 0xFF so they are opaque. ARGB32 keeps the
                // random alpha byte, including fully transparent pixels.
                image.setPixel(x, y, format == QImage::Format_RGB32 ? (value | 0xFF000000U) : value);
            }
        }
        return image;
    };
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"rendered export",
         renderExportImage(makeExportView(seriesInputs(), exportStyle(), QStringLiteral("0.0")),
                           exportRenderScale)},
        {"1 x 1", randomImage({1, 1}, QImage::Format_RGB32)},
        {"noise 317 x 211", randomImage({317, 211}, QImage::Format_RGB32)},
        {"translucent noise 64 x 3", randomImage({64, 3}, QImage::Format_ARGB32)},
        {"translucent plot 800 x 500", translucentPlot({800, 500})},
        // Incompressible, so its stream spans several IDAT chunks.
        {"translucent noise 640 x 480", randomImage({640, 480}, QImage::Format_ARGB32)},
        // Rows far longer than deflate's 32 KiB window, each one flat run.
        {"flat 70000 x 2",
         [] {
             // Each row is 70000 pixels of one grey, far longer than deflate's window, so matches
             // must chain across the window limit.
             QImage flat(70000, 2, QImage::Format_RGB32);
             flat.fill(QColor(200, 200, 200));
             return flat;
         }()},
    };
    for (const auto& c : cases) {
        const QByteArray png = encodePlotPng(c.image);
        ASSERT_FALSE(png.isEmpty()) << c.name;
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << c.name;
        // Opaque images are expected as 3-byte RGB and those with alpha as 4-byte RGBA, plus one
        // filter byte per row. For 317×211 opaque: 317·3 + 1 = 952 bytes a row, 200872 in all.
        const qsizetype rowBytes = c.image.width() * (c.image.hasAlphaChannel() ? 4 : 3) + 1;
        // Checks the file the strict way, independent of Qt's reader, which could accept a damaged
        // ancillary chunk.
        EXPECT_FALSE(inflatedScanlines(png, rowBytes * c.image.height()).isEmpty()) << c.name;
        const QImage decoded = QImage::fromData(png, "png");
        ASSERT_FALSE(decoded.isNull()) << c.name;
        // The encoder must keep the alpha channel exactly when the source has one.
        EXPECT_EQ(decoded.hasAlphaChannel(), c.image.hasAlphaChannel()) << c.name;
        EXPECT_TRUE(haveSamePixels(decoded, c.image)) << c.name;
    }
    // A null image gives empty bytes from encodePlotPng and a pngEncodingFailed error from
    // encodePng.
    EXPECT_TRUE(encodePlotPng(QImage()).isEmpty());
    const Result<QByteArray, ExportError> nothing = encodePng(QImage());
    ASSERT_FALSE(nothing.hasValue());
    EXPECT_EQ(nothing.error(), ExportError::pngEncodingFailed());
}

// The image and texts as Qt's PNG reader (libpng, which drops an ancillary chunk whose CRC is wrong)
// sees them.
struct DecodedPng {
    QImage image;
    // Text keyword mapped to its text, as Qt reports them after reading.
    QMap<QString, QString> texts;
};

DecodedPng decodedByQt(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    // The format is given explicitly so the reader does not guess it from content.
    QImageReader reader(&buffer, "png");
    DecodedPng decoded;
    // Text keys are read after read(), since the texts come from the decoded image.
    decoded.image = reader.read();
    for (const QString& key : decoded.image.textKeys()) {
        decoded.texts.insert(key, decoded.image.text(key));
    }
    return decoded;
}

TEST(PngEncoder, StoresEachTextInTheNarrowestChunkThatHoldsItBeforeTheImageData) {
    // One pixel differs from the fill so a mispositioned or reordered row shows up in the pixel
    // comparison.
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 60));
    image.setPixel(2, 1, qRgb(250, 0, 7));
    // Text that fits Latin-1 is expected in tEXt. Anything outside Latin-1 needs UTF-8 in iTXt.
    const struct {
        const char* name;
        QString text;
        QByteArray expectedChunk;
        QString expectedText;
    } cases[] = {
        {"ASCII lines", QStringLiteral("first line\nsecond line"), "tEXt",
         QStringLiteral("first line\nsecond line")},
        {"Latin-1 letters", QStringLiteral("6500 to 6600 Å, Étoile"), "tEXt",
         QStringLiteral("6500 to 6600 Å, Étoile")},
        {"empty", QString(), "tEXt", QString()},
        {"Greek and CJK", QStringLiteral("/data/星/Hα.fits"), "iTXt", QStringLiteral("/data/星/Hα.fits")},
        {"outside the basic plane", QStringLiteral("note \U0001F52D"), "iTXt",
         QStringLiteral("note \U0001F52D")},
        {"NUL inside", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), "iTXt",
         QStringLiteral("a\uFFFDb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PngText> texts{{QStringLiteral("Software"), QStringLiteral("Halvane 9.9")},
                                         {QStringLiteral("Comment"), c.text}};
        const QByteArray png = encodePlotPng(image, texts);
        const pngtest::PngChunkWalk walk = pngtest::walkPngChunks(png);
        ASSERT_TRUE(walk.wellFormed);
        const std::optional<pngtest::StoredText> stored = walk.text(QStringLiteral("Comment"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->chunkType, c.expectedChunk);
        EXPECT_EQ(stored->text, c.expectedText);
        // The text must come before the first IDAT chunk, so readers that stop at the image data
        // still see it.
        EXPECT_TRUE(stored->storedBeforeImageData);
        ASSERT_TRUE(walk.text(QStringLiteral("Software")));
        EXPECT_EQ(walk.text(QStringLiteral("Software"))->text, QStringLiteral("Halvane 9.9"));

        const DecodedPng decoded = decodedByQt(png);
        EXPECT_EQ(decoded.image.convertToFormat(QImage::Format_RGB32), image);
        // The "<absent>" default tells a missing Comment apart from the empty-text case, whose
        // expected value is an empty string.
        EXPECT_EQ(decoded.texts.value(QStringLiteral("Comment"), QStringLiteral("<absent>")), c.expectedText);
        EXPECT_EQ(decoded.texts.value(QStringLiteral("Software")), QStringLiteral("Halvane 9.9"));
    }
}

TEST(PngEncoder, RefusesKeywordsThatPngDoesNotAllow) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    // PNG keywords must be 1..79 Latin-1 characters, with no leading, trailing or doubled spaces
    // and no tab. Each of these breaks one rule, and α is outside Latin-1.
    const QString keywords[] = {QString(),
                                QString(80, u'k'),
                                QStringLiteral(" Source"),
                                QStringLiteral("Source "),
                                QStringLiteral("Two  spaces"),
                                QStringLiteral("Tab\there"),
                                QStringLiteral("Hα")};
    for (const QString& keyword : keywords) {
        const std::vector<PngText> texts{{keyword, QStringLiteral("text")}};
        // A bad keyword makes the whole encode fail rather than drop one text.
        EXPECT_TRUE(encodePlotPng(image, texts).isEmpty()) << keyword.toStdString();
    }
    // The boundary cases that must pass: exactly 79 characters, and a keyword with a Latin-1
    // letter (é).
    const std::vector<PngText> longest{{QString(79, u'k'), QStringLiteral("text")},
                                       {QStringLiteral("Cr\u00E9ation"), QStringLiteral("text")}};
    EXPECT_TRUE(pngtest::walkPngChunks(encodePlotPng(image, longest)).wellFormed);
}

TEST(PlotExportProvenance, TheWrittenFileNamesTheSoftwareTheFilesAndTheView) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PlotCanvasInputs inputs = seriesInputs();
    SeriesEntry& series = inputs.chart.series.front();
    series.sourceFilePath = QStringLiteral("/nuit/Étoile α Lyr/vega.fits");
    // The Source text is this digest in hex, two spaces, then the path.
    series.sourceFileSha256 = QCryptographicHash::hash("stand-in file bytes", QCryptographicHash::Sha256);
    inputs.chart.spectralLines = {
        SpectralLineEntry{QUuid::createUuid(), QStringLiteral("Hβ"), {4861.35}, true, false}};
    const QString target = folder.filePath(QStringLiteral("plot.png"));
    // Scale 1.0 writes the 1600×1000 view at one pixel per point.
    ASSERT_TRUE(writeExportPng(target, makeExportView(inputs, exportStyle(), QStringLiteral("2.7.1")), 1.0)
                    .hasValue());

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    const pngtest::PngChunkWalk walk = pngtest::walkPngChunks(png);
    ASSERT_TRUE(walk.wellFormed);
    const DecodedPng decoded = decodedByQt(png);
    EXPECT_EQ(decoded.image.size(), QSize(1600, 1000));

    // The path holds Latin-1 and Greek letters, so Source has to go into iTXt while Software stays
    // ASCII tEXt.
    const QString expectedSource = QString::fromLatin1(series.sourceFileSha256.toHex()) +
                                   QStringLiteral("  /nuit/Étoile α Lyr/vega.fits");
    const struct {
        const char* keyword;
        QByteArray chunkType;
        QString text;
    } expected[] = {
        {"Software", "tEXt", QStringLiteral("Halvane 2.7.1")},
        {"Source", "iTXt", expectedSource},
        {"Description", "iTXt", exportProvenance(inputs, QStringLiteral("2.7.1")).description},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.keyword);
        const std::optional<pngtest::StoredText> stored = walk.text(QString::fromLatin1(e.keyword));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->chunkType, e.chunkType);
        EXPECT_EQ(stored->text, e.text);
        EXPECT_TRUE(stored->storedBeforeImageData);
        EXPECT_EQ(decoded.texts.value(QString::fromLatin1(e.keyword)), e.text);
    }
    // The Hβ line in spectralLines must appear as the final "Lines:" entry of the description.
    EXPECT_TRUE(decoded.texts.value(QStringLiteral("Description")).endsWith(QStringLiteral("\nLines: Hβ")));
}

TEST(PngEncoder, StoresPlotsInAFractionOfTheirPixelBytes) {
    // A plot is mostly flat background: storing it near its raw size means the compression is lost.
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"rendered export",
         renderExportImage(makeExportView(seriesInputs(), exportStyle(), QStringLiteral("0.0")),
                           exportRenderScale)},
        {"translucent plot 800 x 500", translucentPlot({800, 500})},
    };
    for (const auto& c : cases) {
        // Uncompressed size at 3 or 4 bytes per pixel. For the 800×500 translucent plot that is
        // 1600000 bytes, so its PNG must be under 80000.
        const qsizetype pixelBytes =
            qsizetype(c.image.width()) * c.image.height() * (c.image.hasAlphaChannel() ? 4 : 3);
        EXPECT_LT(encodePlotPng(c.image).size(), pixelBytes / 20) << c.name;
    }
}

class PlotExportServiceTest : public ::testing::Test {
protected:
    // Every test writes inside its own temporary folder, which is removed with the fixture.
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // An earlier export at existing.png, for the tests of failed writes; returns its path.
    QString writeEarlierExport() {
        const QString target = path(QStringLiteral("existing.png"));
        QFile existing(target);
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function returning a
        // value.
        EXPECT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write(m_earlierExport);
        return target;
    }

    // The earlier export is as it was, and no temporary file is left beside it.
    void expectEarlierExportIntact() const {
        QFile existing(path(QStringLiteral("existing.png")));
        ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
        EXPECT_EQ(existing.readAll(), m_earlierExport);
        // Listing only files, the folder must hold nothing but the earlier export, so no temporary
        // written next to it survives the failure.
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("existing.png")});
    }

    QTemporaryDir m_folder;
    // Fixed bytes that no PNG write produces, so any change to the file shows.
    const QByteArray m_earlierExport{"an earlier export"};
};

TEST_F(PlotExportServiceTest, ProposesTheTitleAsFileNameAndWritesTheRenderedImage) {
    QString proposed;
    const QString target = path(QStringLiteral("chosen.png"));
    // The picker records the proposed name and answers with a fixed path, standing where a dialog
    // would.
    PlotExportService service([&](const QString& proposedFileName) -> std::optional<QString> {
        proposed = proposedFileName;
        return target;
    });
    const PlotExportView view = makeExportView(seriesInputs(), exportStyle(), QStringLiteral("0.0"));
    const auto result = service.exportPlotAsPNG(
        QStringLiteral("Vega / night: one"), [&] { return view; }, exportRenderScale);
    ASSERT_TRUE(result.hasValue()) << result.error().description().toStdString();
    EXPECT_EQ(*result, std::optional<QString>(target));
    // Path-unsafe characters become '-': "/" gives "Vega - night: one", then ":" gives "Vega -
    // night- one", and ".png" is appended.
    EXPECT_EQ(proposed, QStringLiteral("Vega - night- one.png"));
    const QImage written(target, "png");
    ASSERT_EQ(written.size(), QSize(3200, 2000));
    // The written file must match a fresh render of the same view pixel for pixel.
    EXPECT_TRUE(haveSamePixels(written, renderExportImage(view, exportRenderScale)));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("chosen.png")});
}

TEST_F(PlotExportServiceTest, BlankTitleProposesTheFallbackName) {
    QString proposed;
    // Returning nullopt cancels, so only the proposed name matters here.
    PlotExportService service([&](const QString& name) -> std::optional<QString> {
        proposed = name;
        return std::nullopt;
    });
    ASSERT_TRUE(service
                    .exportPlotAsPNG(
                        QStringLiteral("  \n"), [] { return PlotExportView{}; }, 2.0)
                    .hasValue());
    // A title of only whitespace falls back to a fixed name.
    EXPECT_EQ(proposed, QStringLiteral("Halvane.png"));
}

TEST_F(PlotExportServiceTest, CancelWritesNothingAndIsNoFailure) {
    bool isViewBuilt = false;
    // The picker cancels by returning an empty optional.
    PlotExportService service([](const QString&) { return std::optional<QString>(); });
    const auto result = service.exportPlotAsPNG(
        QStringLiteral("Vega"),
        [&] {
            isViewBuilt = true;
            return PlotExportView{};
        },
        exportRenderScale);
    // Cancelling is a success that carries no path, not an error.
    ASSERT_TRUE(result.hasValue());
    EXPECT_EQ(*result, std::nullopt);
    // The view factory is never called, so cancelling costs no render.
    EXPECT_FALSE(isViewBuilt);
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
}

TEST_F(PlotExportServiceTest, FolderThatIsAFileFailsWithTheSystemReason) {
    // A regular file where the export's parent folder should be makes creating the file fail with
    // an operating-system error.
    QFile blocker(path(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PlotExportService service([&](const QString&) {
        return std::optional<QString>(path(QStringLiteral("not-a-folder/plot.png")));
    });
    const auto result = service.exportPlotAsPNG(
        QStringLiteral("Vega"),
        [] { return makeExportView(seriesInputs(), exportStyle(), QStringLiteral("0.0")); }, 2.0);
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().kind, ExportError::Kind::writeFailed);
    EXPECT_TRUE(result.error().description().startsWith(u"Failed to write PNG: "))
        << result.error().description().toStdString();
    // The message must carry text after the fixed prefix: the system's reason.
    EXPECT_GT(result.error().description().size(), QStringLiteral("Failed to write PNG: ").size());
}

TEST_F(PlotExportServiceTest, FailedWriteLeavesTheExistingFileAsItWas) {
    const QString target = writeEarlierExport();
    PlotExportService service([&](const QString&) { return std::optional<QString>(target); });
    // Starts as the cancel value, so the variable exists outside the scope that sets the limit.
    Result<std::optional<QString>, ExportError> result = std::optional<QString>();
    {
        // The limit holds only inside this block and is lifted before the checks run, so
        // expectEarlierExportIntact can read and list files normally.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isActive());
        result = service.exportPlotAsPNG(
            QStringLiteral("Vega"),
            [] { return makeExportView(seriesInputs(), exportStyle(), QStringLiteral("0.0")); }, 2.0);
    }
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().kind, ExportError::Kind::writeFailed);
    EXPECT_TRUE(result.error().description().startsWith(u"Failed to write PNG: "));
    expectEarlierExportIntact();
}

TEST_F(PlotExportServiceTest, AWriteCutShortInTheLastBufferedBytesLeavesTheExistingFileAsItWas) {
    // A small image's PNG fits in the file's write buffer, so write() accepts all of it and only
    // the flush before the replace meets the full disk: the file must not be replaced by a cut one.
    const QString target = writeEarlierExport();
    Result<Done, ExportError> result = Done{};
    {
        // 64 bytes is below even a tiny PNG, so the flush must hit the limit.
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.isActive());
        result = writeExportPng(target, makeExportView(seriesInputs(), exportStyle(), QStringLiteral("0.0")),
                                0.05);
    }
    ASSERT_FALSE(result.hasValue()) << "the file size limit must make the write fail";
    EXPECT_EQ(result.error().kind, ExportError::Kind::writeFailed);
    expectEarlierExportIntact();
}

TEST_F(PlotExportServiceTest, SaveDialogIsTitledAndLimitedToPngAndReturnsTheChosenFile) {
    QWidget window;
    QString title;
    QString acceptLabel;
    QStringList filters;
    QString suffix;
    bool isReadOnly = true;
    QString proposedName;
    QString acceptButtonText;
    const QString target = path(QStringLiteral("from-dialog.png"));
    // The dialog is modal: it is inspected and answered from the event loop it runs.
    QTimer::singleShot(0, [&] {
        // If no file dialog is modal yet, nothing is recorded and the expectations below fail.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        title = dialog->windowTitle();
        acceptLabel = dialog->labelText(QFileDialog::Accept);
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        isReadOnly = dialog->testOption(QFileDialog::ReadOnly);
        // Qt's own (non-native) file dialog names its file name field "fileNameEdit".
        if (auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            proposedName = nameEdit->text();
            nameEdit->clear();
            // Without an extension: the dialog adds ".png".
            QTest::keyClicks(nameEdit, QStringLiteral("from-dialog"));
        }
        // Typing may open a completion popup. Hiding it lets the following click reach the button.
        if (QWidget* completion = QApplication::activePopupWidget()) {
            completion->hide();
        }
        // The confirm button is the one the user sees; clicking it must accept the name.
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
            for (QAbstractButton* button : buttons->buttons()) {
                // Only accept-role buttons are clicked, so the Export button is pressed and Cancel
                // is not.
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                    acceptButtonText = button->text();
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            }
        }
        // If accepting did not close the dialog, rejecting it ends the modal loop so the test
        // cannot hang.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    // The dialog opens in the working folder; the user types a plain file name there.
    const QString previousFolder = QDir::currentPath();
    // The dialog opens in the current folder, so the typed plain name resolves inside the
    // temporary folder. The old folder is restored right after.
    QDir::setCurrent(m_folder.path());
    // exportFileDialogPicker returns a picker, which is called here with the proposed name, like
    // the one PlotExportService takes.
    const std::optional<QString> chosen = exportFileDialogPicker(&window)(QStringLiteral("Vega.png"));
    QDir::setCurrent(previousFolder);
    EXPECT_EQ(title, QStringLiteral("Export Plot as PNG"));
    EXPECT_EQ(acceptLabel, QStringLiteral("Export"));
    EXPECT_EQ(acceptButtonText, QStringLiteral("Export"));
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters.front().contains(u"*.png")) << filters.front().toStdString();
    EXPECT_EQ(suffix, QStringLiteral("png"));
    // The ReadOnly option must be off, since it would also block creating folders from the dialog.
    EXPECT_FALSE(isReadOnly) << "creating folders must stay possible";
    EXPECT_EQ(proposedName, QStringLiteral("Vega.png"));
    // "from-dialog" was typed without an extension, so the chosen path must have ".png" added by
    // the default suffix.
    EXPECT_EQ(chosen, std::optional<QString>(target));
}

} // namespace
