#include "platform/ApplicationIcon.h"

#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace halvane {
namespace {

// The icon is a dark tile with transparent corners and a bright line across it.
TEST(ApplicationIconTest, DrawsTheTileFromItsResourceAtTheScreenDensity) {
    const QPixmap pixmap = applicationIconPixmap(QSize(64, 64), 2.0);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(128, 128));
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(64, 64));
    const QImage image = pixmap.toImage();
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "the corner is not transparent";
    const QColor tile = image.pixelColor(64, 20);
    EXPECT_EQ(tile.alpha(), 255);
    EXPECT_LT(tile.lightness(), 80) << "the tile is not dark";
    int brightPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            brightPixels += image.pixelColor(x, y).lightness() > 140 ? 1 : 0;
        }
    }
    EXPECT_GT(brightPixels, 200) << "no spectrum line";
    EXPECT_FALSE(applicationIcon().isNull());
}

// The icon draws its pixmaps only when asked; what it then answers must be the drawing itself at
// every listed size, at 1x, with no rescaling of a neighbouring size.
TEST(ApplicationIconTest, AnswersEachListedSizeWithTheDrawingAtThatSize) {
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_EQ(sizes,
              (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    for (const QSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << "size " << size.width());
        const QPixmap answered = icon.pixmap(size, 1.0);
        EXPECT_EQ(answered.size(), size);
        EXPECT_EQ(answered.toImage().convertToFormat(QImage::Format_ARGB32),
                  applicationIconPixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32));
    }
    // A size between two listed ones is the larger drawing scaled down, as for any pixmap icon.
    EXPECT_EQ(icon.actualSize(QSize(40, 40)), QSize(40, 40));
    EXPECT_EQ(icon.pixmap(QSize(40, 40), 1.0).size(), QSize(40, 40));
}

} // namespace
} // namespace halvane
