#pragma once

#include "windows/UndoStepRecorder.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace halvane {
class ChartSettingsStore;
}
class QComboBox;
class QLabel;
class QLineEdit;

class QPushButton;
class QTableView;

namespace halvane {

class PlotVerticalSplitView;
class SpectralLineTableModel;

/// The inspector of a plot window: the sortable line table with "Clear All Annotations" above the
/// divider; "Custom Lists", "Custom Lines" and "Title and Axis" below it. Everything that matters
/// lives in the window's ChartSettingsStore; the panel keeps only what is being typed, its
/// selections, its messages and the one confirmation that may be open.
class ChartSettingsView : public QWidget {
    Q_OBJECT

public:
    /// Minimum heights (points) of the two panes.
    static constexpr double annotationsPaneMinHeight = 220.0;
    static constexpr double controlsPaneMinHeight = 220.0;

    explicit ChartSettingsView(ChartSettingsStore* store, QWidget* parent = nullptr);
    ~ChartSettingsView() override;

    /// The line selected in the table, or absent.
    std::optional<QUuid> selectedLineId() const { return m_selectedLineId; }
    /// The list chosen in the Saved lists menu, or absent ("Select list").
    std::optional<QUuid> selectedAnnotationListId() const { return m_selectedAnnotationListId; }
    /// The open confirmation, or null.
    QMessageBox* openConfirmation() const { return m_openConfirmation.data(); }
    PlotVerticalSplitView* splitView() const { return m_splitView; }

    QSize sizeHint() const override;

    /// Where the user's changes to this window's lines, title and y label become undo steps; by
    /// default they are made without one. Custom lines and lists are shared and never steps.
    void setUndoStepRecorder(const UndoStepRecorder& recorder);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildAnnotationsPane();
    QWidget* buildControlsPane();
    QWidget* buildCustomListsBox();
    QWidget* buildCustomLinesBox();
    QWidget* buildTitleAndAxisBox();

    void refreshLines();
    void refreshLoadError();
    void refreshAnnotationLists();
    void refreshChartTitle();
    void refreshYAxisLabel();
    void refreshListButtons();
    void refreshSecondaryColor();
    void selectLineInTable();
    void takeTableSelection();

    void saveCurrent();
    void performSaveCurrent(const QString& trimmedName);
    void applySelectedList(bool keepOtherLines);
    void confirmDeleteList();
    void addCustomLine();
    void confirmRemoveLine();
    void confirmRestoreDefaults();
    void setListError(const std::optional<QString>& message);
    void setAddLineError(const std::optional<QString>& message);

    /// Opens the confirmation `title` with a destructive button and "Cancel"; runs `onConfirm` or
    /// `onCancel` when it closes. At most one is open at a time.
    void presentConfirmation(const QString& title, const QString& destructiveTitle,
                             std::function<void()> onConfirm, std::function<void()> onCancel = {});

    QPointer<ChartSettingsStore> m_store;
    UndoStepRecorder m_undoStepRecorder;
    QMetaObject::Connection m_titleEditEnd;
    PlotVerticalSplitView* m_splitView = nullptr;
    SpectralLineTableModel* m_lineModel = nullptr;

    QLabel* m_loadErrorLabel = nullptr;
    QLabel* m_noLinesLabel = nullptr;
    QTableView* m_lineTable = nullptr;
    QPushButton* m_clearAllButton = nullptr;

    QLineEdit* m_listNameField = nullptr;
    QPushButton* m_saveCurrentButton = nullptr;
    QComboBox* m_savedListsMenu = nullptr;
    QPushButton* m_applyListButton = nullptr;
    QPushButton* m_appendListButton = nullptr;
    QPushButton* m_deleteListButton = nullptr;
    QLabel* m_listErrorLabel = nullptr;

    QLineEdit* m_customLineLabelField = nullptr;
    QLineEdit* m_customLineValueField = nullptr;
    QPushButton* m_addLineButton = nullptr;
    QLabel* m_addLineErrorLabel = nullptr;
    QPushButton* m_deleteLineButton = nullptr;
    QPushButton* m_restoreDefaultsButton = nullptr;

    QLineEdit* m_chartTitleField = nullptr;
    QComboBox* m_yAxisLabelMenu = nullptr;

    std::optional<QUuid> m_selectedLineId;
    std::optional<QUuid> m_selectedAnnotationListId;
    std::optional<QString> m_pendingReplaceCustomListName;
    QPointer<QMessageBox> m_openConfirmation;
    bool m_isRefreshingSelection = false;
};

} // namespace halvane
