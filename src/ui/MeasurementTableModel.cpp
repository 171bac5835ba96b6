/*
 * Serves the measurement rows to Qt views by turning each MeasurementRow and column into display
 * text, tooltips, sort keys, row ids, a series colour and an alignment, using the shared
 * measurement-table text helpers. Column indices map by position onto measurementTableColumns().
 * setRows swaps the whole list inside a model reset. setDarkAppearance only announces a foreground
 * change, because the colour is resolved again on each data() call.
 */
#include "MeasurementTableModel.h"

#include "PlainTextToolTip.h"
#include "platform/PaletteColors.h"
#include "windows/MeasurementTableText.h"

namespace halvane {

MeasurementTableModel::MeasurementTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void MeasurementTableModel::setRows(std::vector<MeasurementRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Returning early on an unchanged appearance avoids a repaint signal that would change nothing.
void MeasurementTableModel::setDarkAppearance(bool isDark) {
    if (isDark == m_isDarkAppearance) {
        return;
    }
    m_isDarkAppearance = isDark;
    // With no rows, rowCount() - 1 is -1, so there would be no valid bottom index to announce.
    if (!m_rows.empty()) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::ForegroundRole});
    }
}

int MeasurementTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table has no child rows, so any valid parent reports zero rows and zero columns.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int MeasurementTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(measurementTableColumns().size());
}

QVariant MeasurementTableModel::data(const QModelIndex& index, int role) const {
    // Out-of-range indices get an invalid QVariant instead of reading past m_rows or the column
    // list.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const MeasurementRow& row = m_rows[static_cast<std::size_t>(index.row())];
    const MeasurementColumn column = measurementTableColumns()[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return measurementCellText(row, column);
    case Qt::ToolTipRole:
        // The tooltip repeats the full cell text, so a value cut off in a narrow column can still
        // be read.
        return plainTextToolTip(measurementCellText(row, column));
    case sortRole:
        if (isNumericMeasurementColumn(column)) {
            // An undefined number is an invalid value, which sorts before every defined one.
            const std::optional<double> value = measurementCellSortValue(row, column);
            return value ? QVariant(*value) : QVariant();
        }
        return measurementCellText(row, column);
    case rowIdRole:
        return row.id;
    case Qt::ForegroundRole:
        // Only the series column is coloured; an invalid variant leaves the other columns in the
        // view's default text colour.
        if (column == MeasurementColumn::series) {
            return resolveSeriesColor(row.seriesColor, m_isDarkAppearance);
        }
        return {};
    case Qt::TextAlignmentRole:
        return isNumericMeasurementColumn(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                  : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant MeasurementTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers, non-display roles and out-of-range sections fall back to the base class
    // defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return measurementColumnTitle(measurementTableColumns()[static_cast<std::size_t>(section)]);
}

} // namespace halvane
