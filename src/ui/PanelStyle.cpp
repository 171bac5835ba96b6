#include "PanelStyle.h"

#include "platform/AppearancePalettes.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>

namespace halvane {

namespace {

// Keeps a label's text in the error red of whichever appearance its palette currently has: a
// colour copied once would stay the light red after a switch to dark (or the reverse).
class ErrorTextColorKeeper : public QObject {
public:
    explicit ErrorTextColorKeeper(QLabel* label)
        : QObject(label)
        , m_label(label) {
        apply();
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_label && event->type() == QEvent::PaletteChange) {
            apply();
        }
        return false;
    }

private:
    void apply() {
        QPalette palette = m_label->palette();
        const QColor red = errorTextColor(palette);
        // Setting the palette sends another palette change; an unchanged colour ends the round.
        if (palette.color(QPalette::WindowText) != red) {
            palette.setColor(QPalette::WindowText, red);
            m_label->setPalette(palette);
        }
    }

    QLabel* m_label;
};

} // namespace

void useErrorTextColor(QLabel* label) {
    new ErrorTextColorKeeper(label);
}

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
    useErrorTextColor(label);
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
    label->setForegroundRole(secondaryTextRole);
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
