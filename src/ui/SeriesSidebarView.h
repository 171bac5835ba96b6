#pragma once

#include "windows/UndoStepRecorder.h"

#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

namespace halvane {
class SeriesStore;
}
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace halvane {

class FitsHeaderLinesModel;
class PlotVerticalSplitView;
class SeriesColorPanelController;
class SeriesTableModel;
class VelocityPlotGroup;

/// The lower pane of the sidebar.
enum class DetailPane { controls = 0, fitsHeader = 1 };

/// The series sidebar of a plot window: the series table with "Clear Selected" and "Clear All"
/// above the divider; below it the "Controls" (shifts and the velocity plot group) or the FITS
/// header of the selected series. Works on the window's SeriesStore; "Clear All" and the velocity
/// group's actions belong to the window, which connects them.
class SeriesSidebarView : public QWidget {
    Q_OBJECT

public:
    explicit SeriesSidebarView(SeriesStore* store, QWidget* parent = nullptr);
    ~SeriesSidebarView() override;

    /// The rows selected in the table, by series id.
    QSet<QUuid> selectedSeriesIds() const { return m_selectedSeriesIds; }
    DetailPane detailPane() const;
    VelocityPlotGroup* velocityGroup() const { return m_velocityGroup; }
    PlotVerticalSplitView* splitView() const { return m_splitView; }
    /// The table's context menu while it is open.
    QMenu* openContextMenu() const { return m_contextMenu.data(); }

    QSize sizeHint() const override;

    /// Where the user's changes made here (removal, shifts, colour, visibility) become undo steps of
    /// the window; by default they are made without one.
    void setUndoStepRecorder(const UndoStepRecorder& recorder);

Q_SIGNALS:
    /// "Clear All": the window state's clearAll.
    void clearAllRequested();
    /// The rows selected in the table changed (by the user, a colour change or a store change).
    void selectedSeriesIdsChanged(const QSet<QUuid>& ids);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildSeriesPane();
    QWidget* buildDetailPane();
    QWidget* buildShiftsGroup();

    void handleStoreChange();
    void setSelection(const QSet<QUuid>& ids);
    void takeTableSelection();
    void showSelectionInTable();
    void syncShiftFieldsFromSelection();
    void refreshButtons();
    void refreshFitsHeader();
    void refreshAppearance();

    void applyShifts();
    void applyShiftsAs(const QString& stepName);
    void autoShifts();
    void resetSelectedShifts();
    void resetAllShifts();
    void setShiftError(const QString& message);
    void openContextMenuAt(const QPoint& viewportPosition);
    void changeColor(const QSet<QUuid>& ids);

    QPointer<SeriesStore> m_store;
    UndoStepRecorder m_undoStepRecorder;
    SeriesTableModel* m_model = nullptr;
    SeriesColorPanelController* m_colorPanelController = nullptr;
    PlotVerticalSplitView* m_splitView = nullptr;

    QWidget* m_seriesPane = nullptr;
    QLabel* m_noSeriesLabel = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_clearSelectedButton = nullptr;
    QPushButton* m_clearAllButton = nullptr;

    QTabBar* m_detailPicker = nullptr;
    QStackedWidget* m_detailStack = nullptr;
    QLineEdit* m_xShiftField = nullptr;
    QLineEdit* m_yShiftField = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_autoButton = nullptr;
    QPushButton* m_resetSelectedButton = nullptr;
    QPushButton* m_resetAllButton = nullptr;
    QLabel* m_shiftErrorLabel = nullptr;
    VelocityPlotGroup* m_velocityGroup = nullptr;
    FitsHeaderLinesModel* m_fitsHeaderLines = nullptr;
    QListView* m_fitsHeaderView = nullptr;

    QSet<QUuid> m_selectedSeriesIds;
    bool m_isShowingSelection = false;
    QPointer<QMenu> m_contextMenu;
};

} // namespace halvane
