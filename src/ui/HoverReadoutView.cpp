#include "HoverReadoutView.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace halvane {

namespace {

constexpr int valueBoxHeight = 22;
constexpr double outlineWidth = 1.5;

// The headline font: the body font, bold.
QFont headlineFont(QFont font) {
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

HoverReadoutValueBox::HoverReadoutValueBox(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFixedHeight(valueBoxHeight);
}

void HoverReadoutValueBox::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::WindowText), outlineWidth));
    const double inset = outlineWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4.0, 4.0);
}

HoverReadoutView::HoverReadoutView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(rowHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(headlineFont(font()));
    m_value = new HoverReadoutValueBox(this);
    m_value->setFont(headlineFont(font()));
    layout->addWidget(m_label);
    layout->addWidget(m_value);
}

void HoverReadoutView::setReadout(const QString& label, const QString& value, double valueWidth,
                                  const QString& accessibleName) {
    m_label->setText(label);
    m_value->setFixedWidth(static_cast<int>(std::lround(valueWidth)));
    m_value->setText(value);
    m_value->setAccessibleName(accessibleName);
    if (m_value->accessibleDescription() != value) {
        m_value->setAccessibleDescription(value);
        QAccessibleEvent changed(m_value, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    adjustSize();
}

QString HoverReadoutView::labelText() const {
    return m_label->text();
}

QString HoverReadoutView::valueText() const {
    return m_value->text();
}

} // namespace halvane
