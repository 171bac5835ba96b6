#include "ApplicationIcon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace halvane {

QPixmap applicationIconPixmap(QSize sizePoints, qreal devicePixelRatio) {
    // Drawn with QSvgRenderer rather than loaded as an image, so no image-format plugin is needed.
    QSvgRenderer renderer(applicationIconResourcePath);
    if (!renderer.isValid() || sizePoints.isEmpty()) {
        return QPixmap();
    }
    QPixmap pixmap(sizePoints * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon applicationIcon() {
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        const QPixmap pixmap = applicationIconPixmap(QSize(side, side), 1.0);
        if (!pixmap.isNull()) {
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}

} // namespace halvane
