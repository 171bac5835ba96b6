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

/// The application icon at the usual window and task-bar sizes, for QWidget::setWindowIcon and
/// QApplication::setWindowIcon.
QIcon applicationIcon();

} // namespace halvane
