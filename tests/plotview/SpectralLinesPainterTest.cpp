/*
 * Checks paintSpectralLines by painting onto a white image with a tinted style and probing single
 * pixels and pixel counts. Rules show as ink columns, label boxes as the tint, and label text as
 * dark pixels. The expected box length is recomputed from the same label font, so the checks
 * follow the painter's own layout. The cases cover rule position and extent, domain ends and
 * clipping, multiplets, inputs that must paint nothing, and a plot area too short for a rule.
 */
#include "plotview/SpectralLinesPainter.h"

#include "plot/LineLabel.h"
#include "plotview/ChartImageSupport.h"
#include "support/Uuid.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halvane;

using namespace charttest;

namespace {

// A tinted window background makes the label boxes visible against the white image.
ChartStyle tintedStyle() {
    ChartStyle style = lightStyle();
    style.windowBackground = QColor(180, 220, 180);
    return style;
}

// Each entry gets a fresh random id, so entries sharing a label stay distinct; the last field is
// false in every test here.
SpectralLineEntry line(const QString& label, std::vector<double> wavelengths, bool isEnabled = true) {
    return {makeRandomUuid(), label, std::move(wavelengths), isEnabled, false};
}

// The image starts all white, so any non-white pixel came from the painter; the default size is
// 640 x 480.
QImage paintLines(const QRectF& area, const Interval& domain, const std::vector<SpectralLineEntry>& lines,
                  QSize size = {640, 480}) {
    QImage image = whiteImage(size);
    QPainter painter(&image);
    paintSpectralLines(painter, area, domain, lines, tintedStyle());
    return image;
}

// Allows 20 per channel around the tint (180, 220, 180) set by tintedStyle.
bool isBoxFill(QRgb pixel) {
    return std::abs(qRed(pixel) - 180) < 20 && std::abs(qGreen(pixel) - 220) < 20 &&
           std::abs(qBlue(pixel) - 180) < 20;
}

// The rotated box's width along y, as the painter computes it.
double boxWidthFor(const QString& text, const QImage& device) {
    return QFontMetricsF(tintedStyle().lineLabelFont, &device).horizontalAdvance(text) + 12.0;
}

// Gray below 200 counts as ink, so faint anti-aliased fringes do not.
bool isInk(QRgb pixel) {
    return qGray(pixel) < 200;
}

// Rows between top and bottom where the one-point rule centred on the boundary x (split over the
// device columns x - 1 and x) leaves ink.
int darkInColumn(const QImage& image, int x, int top, int bottom) {
    int rows = 0;
    for (int y = top; y <= bottom; ++y) {
        // A row counts once even when both halves of the split rule are dark.
        rows += (isInk(image.pixel(x - 1, y)) || isInk(image.pixel(x, y))) ? 1 : 0;
    }
    return rows;
}

} // namespace

TEST(SpectralLinesPainter, RuleAtTheWavelengthBelowItsLabel) {
    const QRectF area(20, 30, 600, 400);
    const QImage image = paintLines(area, {6500.0, 6600.0}, {line(QStringLiteral("H\u03B1"), {6550.0})});
    keepForInspection(image, QStringLiteral("line-marker"));
    const double boxWidth = boxWidthFor(lineLabelText(QStringLiteral("H\u03B1"), 6550.0), image);
    const int x = 320; // 20 + 0.5 x 600
    // The box ends at 30 + 10 + bw, so starting one point past 30 + bw + 12 clears the gap and its
    // anti-aliasing; with bw = 60 the check starts at row 103.
    const int ruleTop = static_cast<int>(std::ceil(30 + boxWidth + 12 + 1));
    // Row 429 is the last row inside the area (30 + 400 - 1), and every row from ruleTop down must
    // carry ink.
    EXPECT_EQ(darkInColumn(image, x, ruleTop, 429), 429 - ruleTop + 1)
        << "unbroken rule down to the bottom edge";
    EXPECT_EQ(darkInColumn(image, x - 4, ruleTop, 429), 0) << "rule one point wide";
    EXPECT_EQ(darkInColumn(image, x + 4, ruleTop, 429), 0) << "rule one point wide";
    // Starting at row 431 leaves row 430, the bottom edge, free for anti-aliasing of the rule's
    // end.
    EXPECT_EQ(countPixels(image, QRect(0, 431, 640, 49), [](QRgb p) { return !isWhite(p); }), 0)
        << "nothing below the plot area";

    // The label box hangs from 10 points below the top edge, bw long, about bh wide around x.
    EXPECT_FALSE(isBoxFill(image.pixel(x + 8, 30 + 8))) << "above the box";
    EXPECT_TRUE(isBoxFill(image.pixel(x + 8, 30 + 12))) << "top of the box";
    EXPECT_TRUE(isBoxFill(image.pixel(x + 8, static_cast<int>(30 + 10 + boxWidth - 3))))
        << "bottom of the box";
    EXPECT_FALSE(isBoxFill(image.pixel(x + 8, static_cast<int>(30 + 10 + boxWidth + 2)))) << "below the box";
    // A 12-wide strip centred on x, running the box's length from row 40.
    EXPECT_GT(countPixels(image, QRect(x - 6, 40, 12, static_cast<int>(boxWidth)), isDark), 40)
        << "label text";
}

TEST(SpectralLinesPainter, DomainEndsAreIncluded) {
    const QRectF area(20, 30, 600, 400);
    const QImage image = paintLines(
        area, {6500.0, 6600.0}, {line(QStringLiteral("lo"), {6500.0}), line(QStringLiteral("hi"), {6600.0})});
    // 6500 maps to x = 20, so column 20 must carry the left rule.
    EXPECT_GT(countPixels(image, QRect(20, 300, 1, 100), [](QRgb p) { return !isWhite(p); }), 90)
        << "left edge";
    // 6600 maps to x = 620; its rule splits over columns 619 and 620, and column 619 is checked.
    EXPECT_GT(countPixels(image, QRect(619, 300, 1, 100), [](QRgb p) { return !isWhite(p); }), 90)
        << "right edge";
    // Columns 0 to 19 and 621 to 639 lie outside the area, so half-rules past the edges must be
    // clipped away.
    EXPECT_EQ(countPixels(image, QRect(0, 0, 20, 480), [](QRgb p) { return !isWhite(p); }), 0)
        << "clipped left";
    EXPECT_EQ(countPixels(image, QRect(621, 0, 19, 480), [](QRgb p) { return !isWhite(p); }), 0)
        << "clipped right";
}

TEST(SpectralLinesPainter, MultipletDrawsOneMarkerPerWavelength) {
    const QRectF area(0, 0, 600, 400);
    const QImage image =
        paintLines(area, {0.0, 600.0}, {line(QStringLiteral("triplet"), {100.0, 300.0, 500.0})});
    // The domain 0 to 600 maps onto an area of width 600 starting at 0, so each wavelength equals
    // its column.
    for (const int x : {100, 300, 500}) {
        EXPECT_GT(darkInColumn(image, x, 300, 399), 95) << "rule at " << x;
    }
    // Column 200 falls between markers and must stay clear.
    EXPECT_EQ(darkInColumn(image, 200, 300, 399), 0);
}

TEST(SpectralLinesPainter, NothingForDisabledOutsideOrBrokenDomains) {
    const QRectF area(20, 30, 600, 400);
    const double infinity = std::numeric_limits<double>::infinity();
    const auto blank = [](const QImage& image) {
        return countPixels(image, image.rect(), [](QRgb p) { return !isWhite(p); }) == 0;
    };
    // Each call must paint nothing at all, label included: a disabled entry, wavelengths just
    // outside the domain, a zero-width domain, an infinite domain, a NaN end and a reversed
    // domain.
    EXPECT_TRUE(blank(paintLines(area, {6500.0, 6600.0}, {line(QStringLiteral("off"), {6550.0}, false)})));
    EXPECT_TRUE(blank(paintLines(area, {6500.0, 6600.0}, {line(QStringLiteral("out"), {6499.99, 6600.01})})));
    EXPECT_TRUE(blank(paintLines(area, {6550.0, 6550.0}, {line(QStringLiteral("zero"), {6550.0})})));
    EXPECT_TRUE(blank(paintLines(area, {-infinity, infinity}, {line(QStringLiteral("inf"), {6550.0})})));
    EXPECT_TRUE(blank(paintLines(area, {std::nan(""), 6600.0}, {line(QStringLiteral("nan"), {6550.0})})));
    EXPECT_TRUE(blank(paintLines(area, {6600.0, 6500.0}, {line(QStringLiteral("reversed"), {6550.0})})));
}

TEST(SpectralLinesPainter, ShortAreaShowsTheLabelWithoutRule) {
    QImage probe = whiteImage({10, 10});
    const double boxWidth = boxWidthFor(lineLabelText(QStringLiteral("H\u03B1"), 6550.0), probe);
    // Too short for box, gap and rule: H <= bw + 12.
    const QRectF area(20, 30, 600, std::floor(boxWidth + 12.0));
    const QImage image = paintLines(area, {6500.0, 6600.0}, {line(QStringLiteral("H\u03B1"), {6550.0})});
    keepForInspection(image, QStringLiteral("line-marker-short"));
    // 314 is 320 - 6, the same 12-wide strip around the line as in the first test.
    EXPECT_GT(countPixels(image, QRect(314, 40, 12, static_cast<int>(boxWidth)), isDark), 40) << "label text";
    // The check runs from one point past the box's end down to the row above the area's bottom.
    const int belowBox = static_cast<int>(std::ceil(30 + 10 + boxWidth + 1));
    EXPECT_EQ(darkInColumn(image, 320, belowBox, static_cast<int>(area.bottom()) - 1), 0) << "no rule";
}
