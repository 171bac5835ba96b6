#include "ApplicationIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>
#include <optional>

namespace halvane {

namespace {

constexpr int iconSidesPoints[] = {16, 24, 32, 48, 64, 128, 256};

QPixmap drawIconPixmap(QSvgRenderer& renderer, QSize sizePoints, qreal devicePixelRatio) {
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

// The icon at every size of iconSidesPoints, drawn from one parse of the SVG.
QIcon drawnApplicationIcon() {
    QSvgRenderer renderer(applicationIconResourcePath);
    QIcon icon;
    for (const int side : iconSidesPoints) {
        const QPixmap pixmap = drawIconPixmap(renderer, QSize(side, side), 1.0);
        if (!pixmap.isNull()) {
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}

// Draws the icon's pixmaps only when something first asks for its pixels. Windows set their icon
// while they are built, but a platform without window decorations (offscreen, some Wayland
// compositors) never draws it; drawing seven sizes for the application and again for each frame
// cost start-up about 18 ms of CPU, and the 256-point size starts the rasteriser's worker threads.
// Once drawn, every answer is the answer of the plain icon with those pixmaps.
class DeferredApplicationIconEngine final : public QIconEngine {
public:
    DeferredApplicationIconEngine() = default;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawn().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawn().pixmap(size, 1.0, mode, state);
    }

    // The pixmap engine has no notion of scale either: it answers with its pixmap for the size.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal /*scale*/) override {
        return drawn().pixmap(size, 1.0, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return drawn().availableSizes(mode, state);
    }

    // Whether the SVG can be drawn at all, which is what makes the drawn icon null, without drawing.
    bool isNull() override {
        if (m_drawn) {
            return m_drawn->isNull();
        }
        if (!m_isValid) {
            m_isValid = QSvgRenderer(applicationIconResourcePath).isValid();
        }
        return !*m_isValid;
    }

    QString key() const override { return QStringLiteral("halvane.applicationIcon"); }

    QIconEngine* clone() const override { return new DeferredApplicationIconEngine(*this); }

private:
    DeferredApplicationIconEngine(const DeferredApplicationIconEngine& other) = default;

    const QIcon& drawn() {
        if (!m_drawn) {
            m_drawn = drawnApplicationIcon();
        }
        return *m_drawn;
    }

    std::optional<QIcon> m_drawn;
    std::optional<bool> m_isValid;
};

} // namespace

QPixmap applicationIconPixmap(QSize sizePoints, qreal devicePixelRatio) {
    // Drawn with QSvgRenderer rather than loaded as an image, so no image-format plugin is needed.
    QSvgRenderer renderer(applicationIconResourcePath);
    return drawIconPixmap(renderer, sizePoints, devicePixelRatio);
}

QIcon applicationIcon() {
    return QIcon(new DeferredApplicationIconEngine());
}

} // namespace halvane
