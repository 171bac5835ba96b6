#pragma once

#include <QMessageBox>

#include <memory>

namespace halvane {

/// What the user chose about the windows of a session that ended without a clean quit.
enum class RecoveryChoice { restore, discard };

/// The question asked at start when a recovery session exists: "Restore the windows from your last
/// session?" with the buttons "Restore" (the default) and "Discard". Escape and the close button
/// count as Restore, since restored windows can be closed but discarded ones are gone.
std::unique_ptr<QMessageBox> makeRecoveryQuestion(QWidget* parent = nullptr);

/// The choice a finished question stands for.
RecoveryChoice recoveryChoiceOf(const QMessageBox& question);

/// Shows the question modally and returns the choice.
RecoveryChoice askAboutRecovery();

} // namespace halvane
