/*
 * Runs the file dialog for importing an annotation list and hands the chosen file to the chart
 * settings store. run builds the dialog with makeDialog, blocks in exec and reads the selection.
 * importChosenFile then asks the store to import the file and sets or clears its load error
 * message.
 */
#include "ListImportDialog.h"

#include "annotations/AnnotationListImport.h"
#include "annotations/ChartSettingsStore.h"

#include <QFileDialog>
#include <QPointer>

namespace halvane {

QFileDialog* ListImportDialog::makeDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setObjectName(QStringLiteral("listImportDialog"));
    dialog->setAccessibleName(title);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // ReadOnly takes away the dialog's "new folder" button and its renaming and deleting.
    dialog->setOption(QFileDialog::ReadOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setLabelText(QFileDialog::Accept, confirmButtonText);
    dialog->setNameFilters(
        {QStringLiteral("Comma-Separated Text (*.csv)"), QStringLiteral("Plain Text (*.txt *.text)")});
    // WindowModal blocks only the parent's window, not the whole application.
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

void ListImportDialog::importChosenFile(ChartSettingsStore& store,
                                        const std::optional<QString>& chosenFilePath) {
    // On cancel or an empty path nothing happens, and any earlier error message stays.
    if (!chosenFilePath || chosenFilePath->isEmpty()) {
        return;
    }
    const auto imported = store.importAnnotationList(*chosenFilePath);
    if (!imported) {
        store.setLoadErrorMessage(QStringLiteral("List import failed: ") +
                                  annotationListImportErrorDescription(imported.error()));
        return;
    }
    // A successful import clears any earlier error.
    store.setLoadErrorMessage(std::nullopt);
}

void ListImportDialog::run(QWidget* parent, ChartSettingsStore& store) {
    // A QPointer, because exec runs a nested event loop during which the parent, and with it this
    // child dialog, may be destroyed.
    QPointer<QFileDialog> dialog = makeDialog(parent);
    const int result = dialog->exec();
    if (!dialog) {
        return;
    }
    std::optional<QString> chosen;
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        chosen = dialog->selectedFiles().front();
    }
    // The selection was copied above, and deleteLater defers the deletion until control returns to
    // the event loop.
    dialog->deleteLater();
    importChosenFile(store, chosen);
}

} // namespace halvane
