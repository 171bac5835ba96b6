#include "platform/ApplicationIcon.h"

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

} // namespace
} // namespace halvane
