#include "plotview/PolylineFolder.h"

#include "plotview/ChartImageSupport.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halvane;

using namespace charttest;

namespace {

const QRectF wideGuard(-1000, -1000, 3000, 3000);

std::vector<QPolygonF> fold(const std::vector<QPointF>& points, double deviceScale = 1.0,
                            const QRectF& guard = wideGuard) {
    std::vector<QPolygonF> output;
    PolylineFolder folder(guard, deviceScale, output);
    for (const QPointF& point : points) {
        folder.add(point.x(), point.y());
    }
    folder.breakLine();
    return output;
}

} // namespace

TEST(PolylineFolder, RunInOneColumnKeepsFirstExtremesInOrderAndLast) {
    // Column 10 holds five points; its highest y comes before its lowest and keeps that order.
    const std::vector<QPolygonF> lines =
        fold({{9.5, 5.0}, {10.1, 4.0}, {10.3, 9.0}, {10.5, 3.0}, {10.7, 1.0}, {10.9, 6.0}, {11.2, 5.0}});
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0],
              QPolygonF({{9.5, 5.0}, {10.1, 4.0}, {10.3, 9.0}, {10.7, 1.0}, {10.9, 6.0}, {11.2, 5.0}}));
}

TEST(PolylineFolder, PointsWithSeveralRolesAreEmittedOnce) {
    // In column 3: the first point is also the lowest, the last also the highest.
    const std::vector<QPolygonF> lines = fold({{3.1, 1.0}, {3.4, 2.0}, {3.8, 3.0}, {4.2, 0.0}});
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], QPolygonF({{3.1, 1.0}, {3.8, 3.0}, {4.2, 0.0}}));
}

TEST(PolylineFolder, ColumnsAreDevicePixels) {
    // At scale 2 the points at x 10.1 and 10.6 fall into different device columns and both stay.
    const std::vector<QPointF> points{{10.1, 1.0}, {10.2, 2.0}, {10.3, 1.5}, {10.6, 7.0}, {10.7, 8.0}};
    // Scale 1, one column: first (also lowest) and last (also highest).
    EXPECT_EQ(fold(points, 1.0)[0], QPolygonF({{10.1, 1.0}, {10.7, 8.0}}));
    // Scale 2, two columns: 10.1..10.3 and 10.6..10.7.
    EXPECT_EQ(fold(points, 2.0)[0],
              QPolygonF({{10.1, 1.0}, {10.2, 2.0}, {10.3, 1.5}, {10.6, 7.0}, {10.7, 8.0}}));
}

TEST(PolylineFolder, NonFinitePointsBreakTheLine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<QPolygonF> lines = fold(
        {{0, 0}, {1, 1}, {nan, 2}, {3, 3}, {4, 4}, {5, std::numeric_limits<double>::infinity()}, {6, 6}});
    ASSERT_EQ(lines.size(), 2U) << "a lone point after the last break draws nothing";
    EXPECT_EQ(lines[0], QPolygonF({{0, 0}, {1, 1}}));
    EXPECT_EQ(lines[1], QPolygonF({{3, 3}, {4, 4}}));
}

TEST(PolylineFolder, SegmentsAreCutToTheGuard) {
    const QRectF guard(0, 0, 200, 100);
    const std::vector<QPolygonF> entering = fold({{-1e12, 50}, {100, 50}, {150, 60}}, 1.0, guard);
    ASSERT_EQ(entering.size(), 1U);
    EXPECT_EQ(entering[0], QPolygonF({{0, 50}, {100, 50}, {150, 60}}));

    const std::vector<QPolygonF> crossing = fold({{-100, 50}, {300, 50}}, 1.0, guard);
    ASSERT_EQ(crossing.size(), 1U);
    EXPECT_EQ(crossing[0], QPolygonF({{0, 50}, {200, 50}}));

    // Leaving and coming back gives two pieces; a segment that misses the guard gives none.
    const std::vector<QPolygonF> outAndBack = fold({{50, 50}, {50, 1e9}, {60, 50}, {70, 50}}, 1.0, guard);
    ASSERT_EQ(outAndBack.size(), 2U);
    EXPECT_EQ(outAndBack[0], QPolygonF({{50, 50}, {50, 100}}));
    EXPECT_TRUE(fold({{-50, -50}, {-10, 500}}, 1.0, guard).empty());
}

TEST(PolylineFolder, MappedPointsFoldLikeSinglePoints) {
    // Chart points with dense runs, sparse stretches and breaks, mapped as the painter maps them.
    QRandomGenerator random(3);
    std::vector<PlotPoint> points;
    double x = 6500.0;
    for (int i = 0; i < 20000; ++i) {
        x += random.bounded(100) == 0 ? 2.0 : 0.002;
        const double y =
            random.bounded(1000) == 0 ? std::numeric_limits<double>::quiet_NaN() : random.bounded(1.0);
        points.push_back({x, y});
    }
    const QRectF guard(-50, -50, 1100, 700);
    const auto fold = [&](bool mapped) {
        std::vector<QPolygonF> output;
        PolylineFolder folder(guard, 2.0, output);
        if (mapped) {
            folder.addMapped(points, 6500.0, 2.0, 10.0, 0.0, 400.0, 500.0);
        } else {
            for (const PlotPoint& point : points) {
                folder.add(10.0 + (point.x - 6500.0) * 2.0, 500.0 - (point.y - 0.0) * 400.0);
            }
        }
        folder.breakLine();
        return output;
    };
    const std::vector<QPolygonF> expected = fold(false);
    ASSERT_GT(expected.size(), 5U);
    EXPECT_EQ(fold(true), expected);
}

TEST(PolylineFolder, FoldedLinePaintsTheSamePixels) {
    // A noisy random walk of 200000 points across 500 points of width at scale 2: about 200 points
    // per device column. The folded line must cover the same pixels as the full one.
    QRandomGenerator random(7);
    std::vector<QPointF> points;
    double y = 200.0;
    for (int i = 0; i < 200000; ++i) {
        y = std::clamp(y + random.bounded(2.0) - 1.0 + (random.bounded(2000) == 0 ? 60.0 : 0.0), 20.0, 380.0);
        points.emplace_back(20.0 + 500.0 * i / 199999.0, y);
    }
    const auto paint = [](const std::vector<QPolygonF>& lines) {
        QImage image = whiteImage({540, 400}, 2.0);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(Qt::black, 1.0);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::SvgMiterJoin);
        pen.setMiterLimit(10.0);
        painter.setPen(pen);
        for (const QPolygonF& line : lines) {
            painter.drawPolyline(line);
        }
        return image;
    };
    const std::vector<QPolygonF> folded = fold(points, 2.0);
    std::size_t vertexCount = 0;
    for (const QPolygonF& line : folded) {
        vertexCount += static_cast<std::size_t>(line.size());
    }
    EXPECT_LE(vertexCount, 4U * 1002U) << "at most four vertices per device column";

    const QImage full = paint({QPolygonF(QList<QPointF>(points.begin(), points.end()))});
    const QImage reduced = paint(folded);
    keepForInspection(reduced, QStringLiteral("folded"));
    // What the eye reads as the line is the inked range of every column. Folding keeps each column's
    // extremes but may move a stroke by a device pixel or so (a jump is drawn between the column's
    // extremes rather than between the two samples around it) and changes the angles at which
    // segments meet, so a range may differ by the reach of a join (a miter of limit 10 on a line two
    // device pixels wide). Each picture's range must lie within the other's range over the nearby
    // columns, widened by that reach; a lost extreme would miss by tens of pixels.
    constexpr int neighbourhood = 3;
    constexpr int joinReach = 10;
    const auto inkedRange = [](const QImage& image, int column, int spread) {
        int top = -1;
        int bottom = -1;
        for (int row = 0; row < image.height(); ++row) {
            for (int x = std::max(0, column - spread); x <= std::min(image.width() - 1, column + spread);
                 ++x) {
                if (qGray(image.pixel(x, row)) < 200) {
                    top = top < 0 ? row : top;
                    bottom = row;
                }
            }
        }
        return std::pair(top, bottom);
    };
    const auto inkCount = [](const QImage& image) {
        return countPixels(image, image.rect(), [](QRgb pixel) { return qGray(pixel) < 200; });
    };
    const auto within = [](std::pair<int, int> range, std::pair<int, int> around) {
        return range.first < 0 ||
               (range.first >= around.first - joinReach && range.second <= around.second + joinReach);
    };
    int columnsWithInk = 0;
    int mismatches = 0;
    for (int column = 0; column < full.width() && mismatches < 5; ++column) {
        const auto fullRange = inkedRange(full, column, 0);
        const auto foldedRange = inkedRange(reduced, column, 0);
        columnsWithInk += fullRange.first >= 0 ? 1 : 0;
        if (!within(fullRange, inkedRange(reduced, column, neighbourhood)) ||
            !within(foldedRange, inkedRange(full, column, neighbourhood))) {
            ++mismatches;
            ADD_FAILURE() << "column " << column << ": full " << fullRange.first << ".." << fullRange.second
                          << ", folded " << foldedRange.first << ".." << foldedRange.second;
        }
    }
    EXPECT_GT(columnsWithInk, 990);
    EXPECT_EQ(mismatches, 0);
    EXPECT_NEAR(inkCount(reduced), inkCount(full), inkCount(full) * 0.2) << "about the same amount of ink";
}
