#pragma once

// Off-screen rendering helpers for the painter tests.

#include "plotview/ChartStyle.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>

#include <functional>

namespace halvane {

namespace charttest {

/// A light style with pure black text on white, independent of the platform theme.
inline ChartStyle lightStyle() {
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    return ChartStyle::fromPalette(palette, QApplication::font());
}

/// A white image of `sizePoints` logical points at the given device pixel ratio.
inline QImage whiteImage(QSize sizePoints, qreal pixelRatio = 1.0) {
    QImage image(sizePoints * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    return image;
}

/// Saves the image under $HALVANE_CHART_IMAGE_DIR when that is set, so a developer can look at it.
inline void keepForInspection(const QImage& image, const QString& name) {
    const QString directory = qEnvironmentVariable("HALVANE_CHART_IMAGE_DIR");
    if (!directory.isEmpty()) {
        image.save(QDir(directory).filePath(name + QStringLiteral(".png")));
    }
}

inline bool isDark(QRgb pixel) {
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

inline bool isBlue(QRgb pixel) {
    return qBlue(pixel) > 200 && qRed(pixel) < 140 && qGreen(pixel) < 170;
}

inline bool isWhite(QRgb pixel) {
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

/// Device pixels of `area` (device coordinates) that satisfy `test`.
inline int countPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            count += test(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

} // namespace charttest

} // namespace halvane
