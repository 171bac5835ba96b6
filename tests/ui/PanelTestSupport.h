#pragma once

// Helpers shared by the panel widget tests: finding controls by their accessible names, answering
// confirmations and grabbing panels to images.

#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace halvane::paneltest {

/// The child of `root` of type T in the same window whose accessible name is `name`; fails the test if there
/// is none or several.
template <typename T> T* findNamed(QWidget* root, const QString& name) {
    T* found = nullptr;
    int count = 0;
    for (T* child : root->findChildren<T*>()) {
        if (child->window() != root->window()) {
            continue; // a dialog's own controls
        }
        const QString accessibleName = child->accessibleName();
        QString effective = accessibleName;
        if (effective.isEmpty()) {
            if (auto* button = qobject_cast<QAbstractButton*>(child)) {
                effective = button->text();
            }
        }
        if (effective == name) {
            found = child;
            ++count;
        }
    }
    EXPECT_EQ(count, 1) << "controls named " << name.toStdString();
    return found;
}

/// The button of the open modal message box whose text is `text`, once the box is up.
inline QAbstractButton* confirmationButton(const QString& text) {
    QAbstractButton* found = nullptr;
    [&] {
        WAIT_UNTIL(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text) {
                found = button;
            }
        }
    }();
    return found;
}

/// The text of the open modal message box.
inline QString confirmationText() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box ? box->text() : QString();
}

/// Clicks `text` in the open confirmation and waits until it has closed.
inline void answerConfirmation(const QString& text) {
    QAbstractButton* button = confirmationButton(text);
    ASSERT_NE(button, nullptr) << "no button " << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    WAIT_UNTIL(QApplication::activeModalWidget() == nullptr);
}

/// Whether a label shows `text` as plain text, visibly.
inline bool showsPlainText(const QLabel* label, const QString& text) {
    return label && label->isVisible() && label->text() == text && label->textFormat() == Qt::PlainText;
}

} // namespace halvane::paneltest
