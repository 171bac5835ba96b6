/*
 * Draws the hover readout: two label-and-value pairs in one horizontal row. Each
 * HoverReadoutValueBox is a QLabel that sizes itself to its value, paints a rounded outline over
 * its text and keeps its accessible name and description current. HoverReadoutView lays the pairs
 * out and resizes itself after each setReadout or setFluxReadout.
 */
#include "HoverReadoutView.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

constexpr int valueBoxHeight = 22;
constexpr double outlineWidth = 1.5;
constexpr int labelToValueSpacing = 6;
constexpr int readoutSpacing = 12;

// The headline font: the body font, bold.
QFont headlineFont(QFont font) {
    font.setWeight(QFont::DemiBold);
    return font;
}

QLabel* makeReadoutLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // The label takes the parent's font, so a parent must be given.
    label->setFont(headlineFont(parent->font()));
    return label;
}

} // namespace

HoverReadoutValueBox::HoverReadoutValueBox(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFixedHeight(valueBoxHeight);
}

void HoverReadoutValueBox::showValue(const QString& value, double minimumWidth,
                                     const QString& accessibleName) {
    // The designed width keeps the box steady while ordinary values change; a longer value widens it
    // rather than being cut off at both ends.
    const int textWidth = static_cast<int>(std::ceil(fontMetrics().horizontalAdvance(value)));
    // Example: a minimumWidth of 90.4 rounds to 90; text 100 wide needs 100 + 2 × 8 = 116, so the
    // box is 116; text 60 wide needs 76, so the box stays 90.
    setFixedWidth(std::max(static_cast<int>(std::lround(minimumWidth)), textWidth + 2 * textMargin));
    setText(value);
    setAccessibleName(accessibleName);
    // The description is changed and announced only when the value differs, so hovering over the
    // same value sends no accessibility event.
    if (accessibleDescription() != value) {
        setAccessibleDescription(value);
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void HoverReadoutValueBox::paintEvent(QPaintEvent* event) {
    // The label paints its text first; the outline is drawn on top.
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::WindowText), outlineWidth));
    // The pen is centred on the path, so insetting by half its width (0.75) keeps the whole
    // 1.5-point stroke inside the widget.
    const double inset = outlineWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4.0, 4.0);
}

HoverReadoutView::HoverReadoutView(QWidget* parent)
    : QWidget(parent) {
    // Mouse events pass through to the plot beneath, so hovering continues under the readout.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(rowHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(labelToValueSpacing);
    m_label = makeReadoutLabel(this);
    m_value = new HoverReadoutValueBox(this);
    // The value boxes get the same headline font as the labels.
    m_value->setFont(headlineFont(font()));
    m_fluxLabel = makeReadoutLabel(this);
    m_fluxValue = new HoverReadoutValueBox(this);
    m_fluxValue->setFont(headlineFont(font()));
    layout->addWidget(m_label);
    layout->addWidget(m_value);
    // The extra spacer widens the gap between the two readouts toward readoutSpacing, beyond the
    // usual label-to-value spacing.
    layout->addSpacing(readoutSpacing - labelToValueSpacing);
    layout->addWidget(m_fluxLabel);
    layout->addWidget(m_fluxValue);
}

void HoverReadoutView::setReadout(const QString& label, const QString& value, double valueWidth,
                                  const QString& accessibleName) {
    m_label->setText(label);
    m_value->showValue(value, valueWidth, accessibleName);
    // Resizes the row so its width follows the new texts.
    adjustSize();
}

void HoverReadoutView::setFluxReadout(const QString& label, const QString& value, double valueWidth,
                                      const QString& accessibleName) {
    m_fluxLabel->setText(label);
    m_fluxValue->showValue(value, valueWidth, accessibleName);
    adjustSize();
}

QString HoverReadoutView::labelText() const {
    return m_label->text();
}

QString HoverReadoutView::valueText() const {
    return m_value->text();
}

QString HoverReadoutView::fluxLabelText() const {
    return m_fluxLabel->text();
}

QString HoverReadoutView::fluxValueText() const {
    return m_fluxValue->text();
}

} // namespace halvane
