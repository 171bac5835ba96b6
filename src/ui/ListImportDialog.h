#pragma once

#include <QString>

#include <optional>

namespace halvane {
class ChartSettingsStore;
}
class QFileDialog;
class QWidget;

namespace halvane {

/// Imports a custom annotation list chosen by the user into a window's chart settings store.
namespace ListImportDialog {

/// The dialog's title.
inline const QString title = QStringLiteral("Import Custom Annotation List");
/// The confirm button's text.
inline const QString confirmButtonText = QStringLiteral("Import");

/// A modal open dialog for one existing CSV or plain-text file: no folders, no folder creation.
/// Qt's own dialog is used so that it looks and behaves the same on every desktop.
QFileDialog* makeDialog(QWidget* parent);

/// Imports `chosenFilePath` into `store`: nothing at all for no file (the dialog was cancelled);
/// otherwise the store's loadErrorMessage becomes "List import failed: " and the reason on failure,
/// and is cleared on success.
void importChosenFile(ChartSettingsStore& store, const std::optional<QString>& chosenFilePath);

/// Shows the dialog over `parent` and imports the chosen file into `store`.
void run(QWidget* parent, ChartSettingsStore& store);

} // namespace ListImportDialog

} // namespace halvane
