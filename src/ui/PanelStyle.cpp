#include "PanelStyle.h"

#include "platform/PaletteColors.h"

#include <QLabel>
#include <QPalette>

namespace halvane {

namespace {

void useSecondaryTextColor(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
}

} // namespace

QLabel* makeCaptionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* makeErrorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = label->palette();
    // The system red of both appearances; readable on light and dark windows.
    palette.setColor(QPalette::WindowText, isDarkPalette(palette) ? QColor(255, 69, 58) : QColor(215, 0, 21));
    label->setPalette(palette);
    label->hide();
    return label;
}

void showMessage(QLabel* label, const QString& message) {
    label->setText(message);
    label->setAccessibleDescription(message);
    label->setVisible(!message.isEmpty());
}

QLabel* makeSecondaryLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    useSecondaryTextColor(label);
    return label;
}

} // namespace halvane

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace halvane {

namespace {

class CompactPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override {
        const QSize styled = QPushButton::sizeHint();
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // The style's own margin on each side, and a little room for the frame.
        const int padding = 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this) + 2;
        return {std::min(styled.width(), textWidth + padding), styled.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

QPushButton* makePanelButton(const QString& title, QWidget* parent) {
    auto* button = new CompactPushButton(title, parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace halvane
