#pragma once

#include "annotations/LineTableSort.h"

#include "windows/UndoStepRecorder.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QColor>
#include <QPointer>
#include <QUuid>

#include <vector>

namespace halvane {
class ChartSettingsStore;
}

namespace halvane {

/// The inspector's line table over a window's ChartSettingsStore: one row per spectral line, shown
/// in the table's own sort order (the store's order is never changed). Columns "On" (a check box
/// that switches the line through the store), "Line" (the label) and "Value" (lineValueText).
class SpectralLineTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SpectralLineTableModel(ChartSettingsStore* store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    /// Sorts the rows by a column; ties keep the store's order.
    void sort(int column, Qt::SortOrder order) override;

    /// The id of the line shown in `row`, or a null id outside the table.
    QUuid lineIdAt(int row) const;
    /// The row showing the line with `id`, or -1.
    int rowOfLine(const QUuid& id) const;
    /// Where a line switched in the table becomes an undo step (by default none).
    void setUndoStepRecorder(const UndoStepRecorder& recorder) { m_undoStepRecorder = recorder; }
    /// The colour of the Value column (the palette's secondary text colour).
    void setSecondaryTextColor(const QColor& color);

private:
    void refreshFromStore();
    std::vector<int> sortedRows() const;

    QPointer<ChartSettingsStore> m_store;
    UndoStepRecorder m_undoStepRecorder;
    std::vector<QUuid> m_idsInStoreOrder;
    std::vector<int> m_rowOrder; ///< table row -> store row
    LineTableColumn m_sortColumn = LineTableColumn::value;
    bool m_isAscending = true;
    QCollator m_collator;
    QColor m_secondaryTextColor;
};

} // namespace halvane
