#include "AboutView.h"

#include "platform/AppearancePalettes.h"
#include "platform/ApplicationIcon.h"
#include "platform/VersionLine.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace halvane {

namespace {

// Relative text sizes of the column: a second-level title, a callout and a footnote beside the
// body text of the platform.
constexpr qreal titleScale = 1.6;
constexpr qreal calloutScale = 0.92;
constexpr qreal footnoteScale = 0.8;

QFont scaledFont(const QFont& base, qreal scale) {
    QFont font = base;
    if (base.pointSizeF() > 0) {
        font.setPointSizeF(base.pointSizeF() * scale);
    } else {
        font.setPixelSize(qMax(1, qRound(base.pixelSize() * scale)));
    }
    return font;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setAccessibleName(text);
    return label;
}

// The icon clipped to a rounded rectangle, drawn at the screen's pixel density.
QPixmap roundedIcon(qreal devicePixelRatio) {
    const QSize side(AboutView::iconSidePoints, AboutView::iconSidePoints);
    const QPixmap icon = applicationIconPixmap(side, devicePixelRatio);
    QPixmap clipped(side * devicePixelRatio);
    clipped.fill(Qt::transparent);
    clipped.setDevicePixelRatio(devicePixelRatio);
    if (icon.isNull()) {
        return clipped;
    }
    QPainter painter(&clipped);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(side)), AboutView::iconCornerRadiusPoints,
                        AboutView::iconCornerRadiusPoints);
    painter.setClipPath(clip);
    painter.drawPixmap(QPointF(0, 0), icon);
    return clipped;
}

} // namespace

AboutView::AboutView(const AboutInfo& info, QWidget* parent)
    : QWidget(parent)
    , m_info(info) {
    setWindowTitle(QStringLiteral("About Halvane"));
    setWindowIcon(applicationIcon());
    setAccessibleName(QStringLiteral("About Halvane"));

    // The column sits in a content widget of at least the minimum size; the outer layout fixes the
    // window to that widget's size, so the window follows its content and cannot be resized.
    auto* content = new QWidget(this);
    content->setMinimumSize(minimumSizePoints);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(marginPoints, marginPoints, marginPoints, marginPoints);
    column->setSpacing(itemSpacingPoints);

    m_iconLabel = new QLabel(content);
    m_iconLabel->setFixedSize(iconSidePoints, iconSidePoints);
    m_iconLabel->setAccessibleName(QStringLiteral("Halvane icon"));
    refreshIcon();

    auto* nameLabel = plainLabel(QStringLiteral("Halvane"), content);
    QFont titleFont = scaledFont(font(), titleScale);
    titleFont.setWeight(QFont::DemiBold);
    nameLabel->setFont(titleFont);

    m_versionLabel = plainLabel(versionLine(info.version, info.buildNumber), content);
    m_versionLabel->setFont(scaledFont(font(), calloutScale));

    // A flat button rather than a rich-text link: the address comes from the build and is opened
    // by our own handler, and no text is ever interpreted as markup.
    m_supportButton = new QPushButton(QStringLiteral("Support Page"), content);
    m_supportButton->setFlat(true);
    m_supportButton->setCursor(Qt::PointingHandCursor);
    m_supportButton->setAccessibleName(QStringLiteral("Support Page"));
    m_supportButton->setAccessibleDescription(info.supportUrl);
    m_supportButton->setToolTip(info.supportUrl);
    QFont linkFont = m_supportButton->font();
    linkFont.setUnderline(true);
    m_supportButton->setFont(linkFont);
    connect(m_supportButton, &QPushButton::clicked, this, &AboutView::openSupportPage);

    m_rightsLabel = plainLabel(info.rightsLine, content);
    m_rightsLabel->setFont(scaledFont(font(), footnoteScale));

    column->addStretch(1);
    column->addWidget(m_iconLabel, 0, Qt::AlignHCenter);
    column->addWidget(nameLabel, 0, Qt::AlignHCenter);
    column->addWidget(m_versionLabel, 0, Qt::AlignHCenter);
    column->addWidget(m_supportButton, 0, Qt::AlignHCenter);
    column->addWidget(m_rightsLabel, 0, Qt::AlignHCenter);
    column->addStretch(1);

    refreshColors();
}

void AboutView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
        refreshColors();
        break;
    case QEvent::ScreenChangeInternal:
        refreshIcon();
        break;
    default:
        break;
    }
}

void AboutView::openSupportPage() {
    const QUrl address(m_info.supportUrl, QUrl::StrictMode);
    // Only a web page is handed to the desktop: the address is a build setting, but a build set
    // up with a file or custom-scheme address must not start some other program.
    if (address.isValid() && (address.scheme() == u"https" || address.scheme() == u"http")) {
        QDesktopServices::openUrl(address);
    }
}

void AboutView::refreshColors() {
    // Secondary lines and the link follow the current palette, also after the appearance changes.
    const QColor secondary = secondaryTextColor(palette());
    for (QLabel* label : {m_versionLabel, m_rightsLabel}) {
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, secondary);
        label->setPalette(labelPalette);
    }
    QPalette linkPalette = m_supportButton->palette();
    linkPalette.setColor(QPalette::ButtonText, palette().color(QPalette::Link));
    m_supportButton->setPalette(linkPalette);
}

void AboutView::refreshIcon() {
    m_iconLabel->setPixmap(roundedIcon(devicePixelRatioF()));
}

} // namespace halvane
