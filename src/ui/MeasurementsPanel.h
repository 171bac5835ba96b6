#pragma once

#include "spectrum/Interval.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace halvane {

class MeasurementTableModel;
class PlotWindowState;

/// Asks where to write the exported CSV; absent when the user cancels. Given the proposed file name.
using MeasurementsCsvLocationPicker = std::function<std::optional<QString>(const QString& proposedFileName)>;

/// The Measurements panel under the plot: the continuum mode, the two sideband windows and the rest
/// wavelength the next measurement uses, the table of the window's measurements (sortable, rows
/// deletable, Ctrl+C copies the selected rows, Export CSV... writes them all) and a status line
/// with the last failure. Shown while the window's state says so.
class MeasurementsPanel : public QWidget {
    Q_OBJECT
public:
    /// A panel editing `state`'s measurement settings and rows; `state` must outlive it.
    explicit MeasurementsPanel(PlotWindowState& state, QWidget* parent = nullptr);
    ~MeasurementsPanel() override;

    /// Measures the line in `range` (Å) on the window's measured series with the panel's settings:
    /// a new row (selected, panel shown) on success, the message in the status line otherwise.
    void measure(Interval range, const QSet<QUuid>& selectedSeriesIds);

    /// Shows why a measurement could not be made in the status line, and the panel with it.
    void showFailure(const QString& message);

    /// A finished Shift+drag over `window` (Å): it replaces the left or right sideband window by its
    /// side of the current line range (`selection`, else the selected row's range, else the view's
    /// centre `viewCentre`), and the continuum then comes from the sidebands.
    void setSidebandWindow(Interval window, const OptionalInterval& selection, double viewCentre);

    /// Copies the selected rows (header line first) as tab-separated text to the clipboard.
    void copySelectedRows();
    /// Deletes the selected rows.
    void deleteSelectedRows();
    /// Asks where to save and writes every row as CSV; a failure shows in the status line.
    void exportCsv();

    /// How exportCsv() asks for the file; a save dialog by default.
    void setCsvLocationPicker(MeasurementsCsvLocationPicker picker) {
        m_csvLocationPicker = std::move(picker);
    }

    /// The status line's text: the last failure, empty when there is none.
    QString statusMessage() const;

    QComboBox* continuumModeChooser() const { return m_continuumMode; }
    QLineEdit* leftWindowField() const { return m_leftWindowField; }
    QLineEdit* rightWindowField() const { return m_rightWindowField; }
    QLineEdit* restWavelengthField() const { return m_restWavelengthField; }
    QTableView* table() const { return m_table; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* exportButton() const { return m_exportButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showStatus(const QString& message);
    void applyWindowField(QLineEdit* field, bool isLeft);
    void applyRestWavelengthField();
    void refreshSettings();
    void refreshRows();
    void refreshSelection();
    void refreshButtons();
    void takeTableSelection();
    std::vector<int> selectedRowIds() const;

    PlotWindowState& m_state;
    MeasurementsCsvLocationPicker m_csvLocationPicker;
    MeasurementTableModel* m_model = nullptr;
    QSortFilterProxyModel* m_sortedModel = nullptr;
    QComboBox* m_continuumMode = nullptr;
    QLineEdit* m_leftWindowField = nullptr;
    QLineEdit* m_rightWindowField = nullptr;
    QLineEdit* m_restWavelengthField = nullptr;
    QLabel* m_statusLabel = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    bool m_isShowingState = false; ///< the state is being shown: the widgets' signals are not the user's
};

} // namespace halvane
