#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace halvane {

/// The Qt resource path of the application icon's SVG source.
inline const QString applicationIconResourcePath = QStringLiteral(":/halvane.svg");

/// The application icon drawn from its SVG at `sizePoints` for a screen of `devicePixelRatio`;
/// a null pixmap when the resource is missing.
QPixmap applicationIconPixmap(QSize sizePoints, qreal devicePixelRatio);

/// The application icon at the usual window and task-bar sizes (16 to 256 points), for
/// QWidget::setWindowIcon and QApplication::setWindowIcon. Its pixmaps are drawn when the icon's
/// pixels are first asked for, not when it is made.
QIcon applicationIcon();

} // namespace halvane
