/*
 * Checks ColumnLineRasterizer against Qt's own anti-aliased 2-pixel stroke with flat caps and
 * round joins. qtReference and rasterized paint the same polyline onto white images of one size
 * and clip, and compare turns both into darkness sums. The rasterizer is built on an image, a clip
 * rectangle and a pen width; draw returns whether it accepted the polyline. Further tests cover
 * clipping, opaque formats, alpha blending, right-to-left polylines, refused turning polylines and
 * the formats canDrawInto accepts.
 */
#include "plotview/ColumnLineRasterizer.h"

#include "plotview/ChartImageSupport.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

using namespace halvane;

using namespace charttest;

namespace {

// The same polyline stroked by Qt: two pixels wide, round joins, flat ends, anti-aliased.
QImage qtReference(const QPolygonF& polyline, QSize size, const QRect& clip) {
    // Uses the same format as rasterized's default, so both images are read on equal terms.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRect(clip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The 2.0 pen width matches the width given to the rasterizer in rasterized.
    QPen pen(Qt::black, 2.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPolyline(polyline);
    return image;
}

QImage rasterized(const QPolygonF& polyline, QSize size, const QRect& clip,
                  QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage image(size, format);
    image.fill(Qt::white);
    ColumnLineRasterizer rasterizer(image, clip, 2.0);
    // This is an EXPECT, so a refused draw still returns the untouched white image for comparison.
    EXPECT_TRUE(rasterizer.draw(polyline, Qt::black));
    return image;
}

// Total ink (darkness summed over pixels, in pixel units) and the largest per-pixel difference.
struct Comparison {
    double referenceInk = 0.0;
    double ink = 0.0;
    // The sum of absolute per-pixel darkness differences, in the same units as the two ink totals.
    double differingInk = 0.0;
};

Comparison compare(const QImage& reference, const QImage& image) {
    Comparison result;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            // Darkness is 0 for white and 1 for black; for example, gray 191 gives (255 − 191)/255
            // ≈ 0.25.
            const double a = (255 - qGray(reference.pixel(x, y))) / 255.0;
            const double b = (255 - qGray(image.pixel(x, y))) / 255.0;
            result.referenceInk += a;
            result.ink += b;
            result.differingInk += std::abs(a - b);
        }
    }
    return result;
}

} // namespace

TEST(ColumnLineRasterizer, MatchesQtStrokesOfTypicalShapes) {
    // A fixed seed makes the noisy polyline the same on every run.
    QRandomGenerator random(11);
    QPolygonF noisy;
    for (int i = 0; i <= 300; ++i) {
        // Steps of 1.3 pixels put roughly one vertex in each column, with y jumping up to ±30
        // between vertices.
        noisy << QPointF(10.0 + i * 1.3, 150.0 + random.bounded(60.0) - 30.0);
    }
    QPolygonF gentle;
    for (int i = 0; i <= 200; ++i) {
        gentle << QPointF(5.0 + i * 2.0, 150.0 + 100.0 * std::sin(i / 30.0));
    }
    const std::pair<const char*, QPolygonF> cases[] = {
        {"flat", QPolygonF({{10.3, 100.4}, {390.7, 100.4}})},
        {"slanted", QPolygonF({{10.0, 50.0}, {390.0, 250.0}})},
        {"steep", QPolygonF({{100.2, 10.0}, {110.7, 290.0}})},
        {"vertical jump", QPolygonF({{50.0, 200.0}, {120.5, 200.0}, {120.5, 60.0}, {300.0, 60.0}})},
        {"gentle curve", gentle},
        {"noisy", noisy},
    };
    const QSize size(400, 300);
    const QRect clip(0, 0, 400, 300);
    for (const auto& [name, polyline] : cases) {
        const QImage reference = qtReference(polyline, size, clip);
        const QImage image = rasterized(polyline, size, clip);
        keepForInspection(image, QStringLiteral("rasterized-") + QString::fromLatin1(name));
        const Comparison c = compare(reference, image);
        // Guards against an empty reference, against which the relative tolerances below would
        // pass trivially.
        ASSERT_GT(c.referenceInk, 50.0) << name;
        // The same amount of ink, laid in the same places up to anti-aliasing differences (steep
        // strokes differ most: across a column the outline is sampled at two positions only).
        EXPECT_NEAR(c.ink, c.referenceInk, c.referenceInk * 0.04) << name;
        // Misplaced ink may reach 15 % of the reference total.
        EXPECT_LT(c.differingInk, c.referenceInk * 0.15) << name;
    }
}

TEST(ColumnLineRasterizer, NeverWritesOutsideTheClip) {
    QPolygonF polyline;
    // x runs from −80 to 480 and y swings from −50 to 350, well past both the clip and the image.
    for (int i = -20; i <= 120; ++i) {
        polyline << QPointF(i * 4.0, 150.0 + 200.0 * std::sin(i / 5.0));
    }
    const QRect clip(50, 40, 300, 200);
    const QImage image = rasterized(polyline, QSize(400, 300), clip);
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool isInk = !isWhite(image.pixel(x, y));
            (clip.contains(x, y) ? inside : outside) += isInk ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0);
    // More than 500 inked pixels inside the clip show that clipping did not suppress the line
    // entirely.
    EXPECT_GT(inside, 500);
}

TEST(ColumnLineRasterizer, OpaqueImagesStayOpaqueAndColorsBlend) {
    const QPolygonF polyline({{10.0, 10.0}, {90.0, 60.3}});
    // RGB32 has no alpha channel, so every pixel must read back with alpha 255.
    const QImage image = rasterized(polyline, QSize(100, 80), QRect(0, 0, 100, 80), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
        }
    }
    // A half-transparent red over white gives pink in the middle of the stroke.
    QImage blended(100, 80, QImage::Format_ARGB32_Premultiplied);
    blended.fill(Qt::white);
    // A 4-pixel width fully covers row 40 at the stroke's centre, avoiding partial coverage there.
    ColumnLineRasterizer rasterizer(blended, blended.rect(), 4.0);
    ASSERT_TRUE(rasterizer.draw(QPolygonF({{5.0, 40.0}, {95.0, 40.0}}), QColor(255, 0, 0, 128)));
    const QColor middle = blended.pixelColor(50, 40);
    // Alpha 128 over white keeps red at 255, and green and blue become about 255 × (1 − 128/255) =
    // 127.
    EXPECT_EQ(middle.red(), 255);
    EXPECT_NEAR(middle.green(), 127, 2);
    EXPECT_NEAR(middle.blue(), 127, 2);
}

TEST(ColumnLineRasterizer, LinesRunningRightToLeftAreDrawnAndTurningLinesRefused) {
    // Both this polyline and its reverse have x moving one way only, so both are drawn and must
    // agree within one unit of ink.
    const QPolygonF leftward({{300.0, 50.0}, {200.0, 150.0}, {100.0, 60.0}});
    QPolygonF rightward = leftward;
    std::reverse(rightward.begin(), rightward.end());
    const QRect clip(0, 0, 400, 200);
    const Comparison same =
        compare(rasterized(rightward, QSize(400, 200), clip), rasterized(leftward, QSize(400, 200), clip));
    EXPECT_GT(same.referenceInk, 100.0);
    EXPECT_LT(same.differingInk, 1.0);

    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    ColumnLineRasterizer rasterizer(image, clip, 2.0);
    // x goes 10, 100, 60 and turns back, so draw returns false and must leave the image blank.
    EXPECT_FALSE(rasterizer.draw(QPolygonF({{10.0, 10.0}, {100.0, 50.0}, {60.0, 90.0}}), Qt::black));
    EXPECT_EQ(countPixels(image, image.rect(), [](QRgb p) { return !isWhite(p); }), 0);
}

TEST(ColumnLineRasterizer, DrawsOnlyIntoSupportedFormats) {
    // Only premultiplied ARGB32 and RGB32 are accepted; straight ARGB32 and RGB888 are refused.
    EXPECT_TRUE(ColumnLineRasterizer::canDrawInto(QImage(4, 4, QImage::Format_ARGB32_Premultiplied)));
    EXPECT_TRUE(ColumnLineRasterizer::canDrawInto(QImage(4, 4, QImage::Format_RGB32)));
    EXPECT_FALSE(ColumnLineRasterizer::canDrawInto(QImage(4, 4, QImage::Format_ARGB32)));
    EXPECT_FALSE(ColumnLineRasterizer::canDrawInto(QImage(4, 4, QImage::Format_RGB888)));
}
