/*
 * Builds, shows and interprets the start-up recovery question. makeRecoveryQuestion sets up a
 * message box with a Restore button in the accept role and a Discard button in the destructive
 * role, each with an object name. askAboutRecovery runs it modally, and recoveryChoiceOf maps the
 * clicked button back to a choice by that name.
 */
#include "RecoveryQuestion.h"

#include "platform/ApplicationIcon.h"

#include <QAbstractButton>
#include <QPushButton>

namespace halvane {

namespace {

const QString restoreTitle = QStringLiteral("Restore");
const QString discardTitle = QStringLiteral("Discard");

} // namespace

std::unique_ptr<QMessageBox> makeRecoveryQuestion(QWidget* parent) {
    auto question = std::make_unique<QMessageBox>(parent);
    const QString text = QStringLiteral("Restore the windows from your last session?");
    question->setObjectName(QStringLiteral("recoveryQuestion"));
    question->setIcon(QMessageBox::Question);
    question->setWindowTitle(QStringLiteral("Halvane"));
    question->setWindowIcon(applicationIcon());
    question->setTextFormat(Qt::PlainText);
    question->setText(text);
    question->setAccessibleName(text);
    QPushButton* restore = question->addButton(restoreTitle, QMessageBox::AcceptRole);
    restore->setObjectName(QStringLiteral("restore"));
    restore->setAccessibleName(restoreTitle);
    QPushButton* discard = question->addButton(discardTitle, QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discard"));
    discard->setAccessibleName(discardTitle);
    question->setDefaultButton(restore);
    // Escape clicks Restore, so dismissing the box restores.
    question->setEscapeButton(restore);
    return question;
}

RecoveryChoice recoveryChoiceOf(const QMessageBox& question) {
    const QAbstractButton* clicked = question.clickedButton();
    // Only the button named "discard" gives discard. No click, or any other button, reads as
    // restore.
    return clicked != nullptr && clicked->objectName() == u"discard" ? RecoveryChoice::discard
                                                                     : RecoveryChoice::restore;
}

RecoveryChoice askAboutRecovery() {
    const std::unique_ptr<QMessageBox> question = makeRecoveryQuestion();
    question->exec();
    return recoveryChoiceOf(*question);
}

} // namespace halvane
