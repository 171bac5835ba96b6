#include "ColumnLineRasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace halvane {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Rows above and below a column span whose cache lines are requested ahead as well.
constexpr int prefetchRowMargin = 8;

// x * alpha / 255 on all four 8-bit channels at once, rounded.
inline QRgb byteMultiply(QRgb x, uint alpha) {
    uint t = (x & 0xff00ff) * alpha;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * alpha;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// Source over destination, both premultiplied.
inline QRgb sourceOver(QRgb source, QRgb destination) {
    return source + byteMultiply(destination, 255 - qAlpha(source));
}

ColumnLineRasterizer::SegmentShape shapeOf(const QPointF& p, const QPointF& q, double radius) {
    ColumnLineRasterizer::SegmentShape shape{};
    shape.startX = p.x();
    shape.startY = p.y();
    shape.dx = q.x() - p.x();
    const double dy = q.y() - p.y();
    shape.lengthSquared = shape.dx * shape.dx + dy * dy;
    shape.isPoint = !(shape.lengthSquared > 0.0);
    shape.isVertical = shape.dx == 0.0;
    shape.isHorizontal = dy == 0.0;
    if (!shape.isVertical) {
        shape.slope = dy / shape.dx;
        shape.bandHalf = radius * std::sqrt(shape.lengthSquared) / std::abs(shape.dx);
    } else {
        shape.bandHalf = infinity;
    }
    shape.inverseDy = shape.isHorizontal ? 0.0 : 1.0 / dy;
    return shape;
}

// Widens [lo, hi] to take in the part of the vertical line x = xs inside the segment's band: the
// points within `radius` of the segment whose projection falls on it (butt ends).
inline void addBandCrossing(const ColumnLineRasterizer::SegmentShape& shape, double xs, double radius,
                            double& lo, double& hi) {
    if (shape.isPoint) {
        return;
    }
    const double u = xs - shape.startX;
    double bandLo = -infinity;
    double bandHi = infinity;
    if (!shape.isVertical) {
        const double centre = shape.slope * u;
        bandLo = centre - shape.bandHalf;
        bandHi = centre + shape.bandHalf;
    } else if (std::abs(u) > radius) {
        return;
    }
    // Between the perpendiculars through both ends: 0 <= dx u + dy (y - py) <= length^2.
    double spanLo = -infinity;
    double spanHi = infinity;
    const double along = shape.dx * u;
    if (!shape.isHorizontal) {
        const double a = -along * shape.inverseDy;
        const double b = (shape.lengthSquared - along) * shape.inverseDy;
        spanLo = std::min(a, b);
        spanHi = std::max(a, b);
    } else if (along < 0.0 || along > shape.lengthSquared) {
        return;
    }
    const double from = std::max(bandLo, spanLo);
    const double to = std::min(bandHi, spanHi);
    if (from <= to) {
        lo = std::min(lo, shape.startY + from);
        hi = std::max(hi, shape.startY + to);
    }
}

// Widens [lo, hi] to take in the part of the vertical line x = xs inside the disc of a join.
inline void addDiscCrossing(const QPointF& centre, double xs, double radiusSquared, double& lo, double& hi) {
    const double dx = xs - centre.x();
    const double remaining = radiusSquared - dx * dx;
    if (remaining >= 0.0) {
        const double half = std::sqrt(remaining);
        lo = std::min(lo, centre.y() - half);
        hi = std::max(hi, centre.y() + half);
    }
}

// The part of pixel row [row, row + 1) inside [lo, hi].
inline double rowCoverage(int row, double lo, double hi) {
    return std::max(0.0, std::min(row + 1.0, hi) - std::max(static_cast<double>(row), lo));
}

} // namespace

bool ColumnLineRasterizer::canDrawInto(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
}

ColumnLineRasterizer::ColumnLineRasterizer(QImage& image, const QRect& clip, double lineWidthPixels)
    : m_bits(image.bits())
    , m_bytesPerLine(image.bytesPerLine())
    , m_isOpaqueFormat(image.format() == QImage::Format_RGB32)
    , m_clip(clip.intersected(image.rect()))
    , m_halfWidth(std::max(lineWidthPixels, 0.0) / 2.0) {}

bool ColumnLineRasterizer::draw(const QPolygonF& polyline, const QColor& color) {
    const qsizetype count = polyline.size();
    if (count < 2 || m_clip.isEmpty()) {
        return true;
    }
    bool isNonDecreasing = true;
    bool isNonIncreasing = true;
    for (qsizetype i = 1; i < count; ++i) {
        isNonDecreasing = isNonDecreasing && polyline[i].x() >= polyline[i - 1].x();
        isNonIncreasing = isNonIncreasing && polyline[i].x() <= polyline[i - 1].x();
    }
    if (!isNonDecreasing && !isNonIncreasing) {
        return false;
    }
    std::vector<QPointF> reversed;
    const QPointF* points = polyline.constData();
    if (!isNonDecreasing) {
        reversed.assign(polyline.crbegin(), polyline.crend());
        points = reversed.data();
    }
    const double radius = m_halfWidth;
    const QRgb premultiplied = qPremultiply(color.rgba());
    const double firstX = points[0].x() - radius;
    const double lastX = points[count - 1].x() + radius;
    if (!std::isfinite(firstX) || !std::isfinite(lastX)) {
        return true;
    }
    const int firstColumn = std::max(m_clip.left(), static_cast<int>(std::max(std::floor(firstX), -1.0e9)));
    const int lastColumn = std::min(m_clip.right(), static_cast<int>(std::min(std::floor(lastX), 1.0e9)));

    // Segments that can reach a column lie in a window that only moves right; both sample positions
    // of a column are served by one walk over it. A join's disc is taken with the segment that ends
    // there (the one that starts there is always in the window too).
    const double radiusSquared = radius * radius;
    qsizetype firstSegment = 0;
    const qsizetype segmentCount = count - 1;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const double xs0 = column + 0.25;
        const double xs1 = column + 0.75;
        while (firstSegment < segmentCount && points[firstSegment + 1].x() + radius < xs0) {
            ++firstSegment;
        }
        double lo0 = infinity;
        double hi0 = -infinity;
        double lo1 = infinity;
        double hi1 = -infinity;
        for (qsizetype j = firstSegment; j < segmentCount && points[j].x() - radius <= xs1; ++j) {
            const QPointF& start = points[j];
            const QPointF& end = points[j + 1];
            // Everything of the segment lies within `radius` of its ends' y range; a segment inside
            // what is already covered adds nothing (the common case in dense data).
            const double reachLo = std::min(start.y(), end.y()) - radius;
            const double reachHi = std::max(start.y(), end.y()) + radius;
            const bool isJoin = j + 1 < segmentCount;
            const bool reachesFirst =
                end.x() + radius >= xs0 && start.x() - radius <= xs0 && (reachLo < lo0 || reachHi > hi0);
            const bool reachesSecond = end.x() + radius >= xs1 && (reachLo < lo1 || reachHi > hi1);
            if (!reachesFirst && !reachesSecond) {
                continue;
            }
            const ColumnLineRasterizer::SegmentShape shape = shapeOf(start, end, radius);
            if (reachesFirst) {
                addBandCrossing(shape, xs0, radius, lo0, hi0);
                if (isJoin) {
                    addDiscCrossing(end, xs0, radiusSquared, lo0, hi0);
                }
            }
            if (reachesSecond) {
                addBandCrossing(shape, xs1, radius, lo1, hi1);
                if (isJoin) {
                    addDiscCrossing(end, xs1, radiusSquared, lo1, hi1);
                }
            }
        }
        if (lo0 <= hi0 || lo1 <= hi1) {
            blendColumn(column, lo0, hi0, lo1, hi1, premultiplied);
        }
    }
    return true;
}

void ColumnLineRasterizer::blendColumn(int column, double lo0, double hi0, double lo1, double hi1,
                                       QRgb premultiplied) {
    const bool hasFirst = lo0 <= hi0;
    const bool hasSecond = lo1 <= hi1;
    const double top = std::min(hasFirst ? lo0 : infinity, hasSecond ? lo1 : infinity);
    const double bottom = std::max(hasFirst ? hi0 : -infinity, hasSecond ? hi1 : -infinity);
    const int firstRow = std::max(m_clip.top(), static_cast<int>(std::max(std::floor(top), -1.0e9)));
    const int lastRow = std::min(m_clip.bottom(), static_cast<int>(std::min(std::ceil(bottom), 1.0e9)) - 1);
    if (firstRow > lastRow) {
        return;
    }
    // Rows that both samples cover whole take the colour as it is.
    int solidFrom = lastRow + 1;
    int solidTo = lastRow;
    if (hasFirst && hasSecond) {
        solidFrom = std::max(firstRow, static_cast<int>(std::ceil(std::max(lo0, lo1))));
        solidTo = std::min(lastRow, static_cast<int>(std::floor(std::min(hi0, hi1))) - 1);
    }
    const bool isOpaqueColor = qAlpha(premultiplied) == 255;
    const QRgb opaqueAlpha = m_isOpaqueFormat ? 0xff000000U : 0U;
    uchar* const columnBase = m_bits + static_cast<qsizetype>(column) * 4;
    const auto pixelAt = [&](int row) {
        return reinterpret_cast<QRgb*>(columnBase + static_cast<qsizetype>(row) * m_bytesPerLine);
    };
    // Consecutive rows are a whole image row apart, too far for the hardware to fetch ahead, and a
    // column span touches a fresh cache line in every row once per 16 columns. When a column starts
    // new lines, ask for the lines of the next group of columns at the rows this span covers; the
    // line moves little from column to column.
    constexpr int pixelsPerLine = 16;
    if (((reinterpret_cast<quintptr>(columnBase) / sizeof(QRgb)) % pixelsPerLine) == 0 &&
        column + pixelsPerLine <= m_clip.right()) {
        const int from = std::max(m_clip.top(), firstRow - prefetchRowMargin);
        const int to = std::min(m_clip.bottom(), lastRow + prefetchRowMargin);
        uchar* next = columnBase + pixelsPerLine * sizeof(QRgb);
        for (int row = from; row <= to; ++row) {
            __builtin_prefetch(next + static_cast<qsizetype>(row) * m_bytesPerLine, 1);
        }
    }
    const auto blendEdgeRow = [&](int row) {
        const double coverage = 0.5 * ((hasFirst ? rowCoverage(row, lo0, hi0) : 0.0) +
                                       (hasSecond ? rowCoverage(row, lo1, hi1) : 0.0));
        const uint alpha = static_cast<uint>(coverage * 255.0 + 0.5);
        if (alpha != 0) {
            QRgb* pixel = pixelAt(row);
            *pixel = sourceOver(byteMultiply(premultiplied, alpha), *pixel) | opaqueAlpha;
        }
    };
    if (solidFrom > solidTo) {
        for (int row = firstRow; row <= lastRow; ++row) {
            blendEdgeRow(row);
        }
        return;
    }
    for (int row = firstRow; row < solidFrom; ++row) {
        blendEdgeRow(row);
    }
    QRgb* pixel = pixelAt(solidFrom);
    const qsizetype stride = m_bytesPerLine / static_cast<qsizetype>(sizeof(QRgb));
    if (isOpaqueColor) {
        for (int row = solidFrom; row <= solidTo; ++row, pixel += stride) {
            *pixel = premultiplied;
        }
    } else {
        for (int row = solidFrom; row <= solidTo; ++row, pixel += stride) {
            *pixel = sourceOver(premultiplied, *pixel) | opaqueAlpha;
        }
    }
    for (int row = solidTo + 1; row <= lastRow; ++row) {
        blendEdgeRow(row);
    }
}

} // namespace halvane
