#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRect>

namespace halvane {

/// Draws chart lines of a fixed width straight into a 32-bit image, one device pixel column at a
/// time. A column's ink is the part of the line's outline (butt ends, round joins) that crosses the
/// column, sampled at two positions across the column and covered exactly along it, so slanted and
/// flat lines come out smooth while dense data, where every column holds a tall stroke, costs one
/// short vertical fill per column instead of a general outline rasterisation. Each column is
/// blended once per line, so a line never darkens where it overlaps itself.
class ColumnLineRasterizer {
public:
    /// Whether the image has a pixel layout this class writes (premultiplied ARGB32 or RGB32).
    static bool canDrawInto(const QImage& image);

    /// `image` must satisfy canDrawInto and must not share its pixels with another QImage;
    /// nothing is written outside `clip` (device pixels).
    ColumnLineRasterizer(QImage& image, const QRect& clip, double lineWidthPixels);

    /// Draws one polyline given in device pixels whose x never decreases (or never increases).
    /// Returns false, drawing nothing, for a polyline that turns back in x.
    bool draw(const QPolygonF& polyline, const QColor& color);

    /// What crossing a segment's band at a sample position needs.
    struct SegmentShape {
        double startX;
        double startY;
        double dx;
        double lengthSquared;
        double slope;     ///< dy / dx, or 0 for a vertical segment
        double bandHalf;  ///< half the band's vertical extent, or infinity for a vertical segment
        double inverseDy; ///< 1 / dy, or 0 for a horizontal segment
        bool isVertical;
        bool isHorizontal;
        bool isPoint;
    };

private:
    void blendColumn(int column, double lo0, double hi0, double lo1, double hi1, QRgb premultiplied);

    uchar* m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
    bool m_isOpaqueFormat = false;
    QRect m_clip;
    double m_halfWidth = 0.5;
};

} // namespace halvane
