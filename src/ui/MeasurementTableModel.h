#pragma once

#include "windows/MeasurementRecords.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

namespace halvane {

/// The rows of the Measurements table: one row per measurement, the columns of
/// measurementTableColumns(). The display role is the cell's text (plain text), the sort role the
/// number a numeric column sorts by (or the text), the row id role the measurement's id.
class MeasurementTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int sortRole = Qt::UserRole;
    static constexpr int rowIdRole = Qt::UserRole + 1;

    explicit MeasurementTableModel(QObject* parent = nullptr);

    /// Replaces the rows (a reset: the table is small and rows change one at a time).
    void setRows(std::vector<MeasurementRow> rows);
    const std::vector<MeasurementRow>& rows() const { return m_rows; }

    /// Series names are drawn in their series' colours for this appearance.
    void setDarkAppearance(bool isDark);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<MeasurementRow> m_rows;
    bool m_isDarkAppearance = false;
};

} // namespace halvane
