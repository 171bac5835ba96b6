/*
 * Presents the spectral lines of a ChartSettingsStore as a sortable three-column table with an
 * enable check box per line. Two arrays link view rows to the store. m_idsInStoreOrder caches the
 * line ids in store order. m_rowOrder maps each display row to a store index and is rebuilt by
 * sortedLineRows under the current sort column and direction. refreshFromStore, reached from the
 * store's signal and from sort(), resets the model only when the set or order of ids changes.
 * Otherwise it reorders rows as a layout change, carrying persistent indexes such as the selection
 * along with their lines.
 */
#include "SpectralLineTableModel.h"

#include "PlainTextToolTip.h"
#include "annotations/ChartSettingsRules.h"
#include "annotations/ChartSettingsStore.h"

#include <QFontDatabase>
#include <QHash>

namespace halvane {

SpectralLineTableModel::SpectralLineTableModel(ChartSettingsStore* store, QObject* parent)
    : QAbstractTableModel(parent)
    , m_store(store) {
    // The collator passed to sortedLineRows compares without regard to case and treats runs of
    // digits by numeric value.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
    connect(store, &ChartSettingsStore::spectralLinesChanged, this,
            &SpectralLineTableModel::refreshFromStore);
    for (const SpectralLineEntry& line : store->spectralLines()) {
        m_idsInStoreOrder.push_back(line.id);
    }
    // sortedRows reads the store itself, so the initial order does not depend on the id cache
    // filled above.
    m_rowOrder = sortedRows();
}

int SpectralLineTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rowOrder.size());
}

int SpectralLineTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant SpectralLineTableModel::data(const QModelIndex& index, int role) const {
    if (!m_store || !index.isValid() || index.row() >= int(m_rowOrder.size())) {
        return {};
    }
    // The display row is first mapped through m_rowOrder to a store index. For example, with
    // m_rowOrder {2,0,1}, row 0 shows the store's third line.
    const SpectralLineEntry& line =
        m_store->spectralLines()[std::size_t(m_rowOrder[std::size_t(index.row())])];
    switch (LineTableColumn(index.column())) {
    case LineTableColumn::on:
        if (role == Qt::CheckStateRole) {
            return line.isEnabled ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::AccessibleTextRole) {
            return line.label;
        }
        break;
    case LineTableColumn::line:
        if (role == Qt::DisplayRole) {
            return line.label;
        }
        if (role == Qt::ToolTipRole) {
            return plainTextToolTip(line.label);
        }
        break;
    case LineTableColumn::value:
        if (role == Qt::DisplayRole) {
            return lineValueText(line);
        }
        if (role == Qt::FontRole) {
            return QFontDatabase::systemFont(QFontDatabase::FixedFont);
        }
        if (role == Qt::ForegroundRole && m_secondaryTextColor.isValid()) {
            return m_secondaryTextColor;
        }
        break;
    }
    return {};
}

QVariant SpectralLineTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (LineTableColumn(section)) {
    case LineTableColumn::on:
        return QStringLiteral("On");
    case LineTableColumn::line:
        return QStringLiteral("Line");
    case LineTableColumn::value:
        return QStringLiteral("Value");
    }
    return {};
}

Qt::ItemFlags SpectralLineTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == int(LineTableColumn::on)) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool SpectralLineTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the "On" check box is editable. Any other column or role is refused.
    if (!m_store || role != Qt::CheckStateRole || index.column() != int(LineTableColumn::on)) {
        return false;
    }
    const QUuid id = lineIdAt(index.row());
    if (id.isNull()) {
        return false;
    }
    const bool isEnabled = value.value<Qt::CheckState>() == Qt::Checked;
    // Enabling happens only inside the closure given to the recorder. The closure rechecks the
    // QPointer so that it does nothing once the store is gone.
    m_undoStepRecorder.record(isEnabled ? QStringLiteral("Show Line") : QStringLiteral("Hide Line"),
                              [this, id, isEnabled] {
                                  if (m_store) {
                                      m_store->setLineEnabled(id, isEnabled);
                                  }
                              });
    return true;
}

void SpectralLineTableModel::sort(int column, Qt::SortOrder order) {
    // Only the three real columns are accepted. Any other value, including -1, leaves the sort
    // unchanged.
    if (column < 0 || column > 2) {
        return;
    }
    m_sortColumn = LineTableColumn(column);
    m_isAscending = order == Qt::AscendingOrder;
    // The ids are unchanged here, so refreshFromStore takes the layout path and the selection
    // survives the re-sort.
    refreshFromStore();
}

QUuid SpectralLineTableModel::lineIdAt(int row) const {
    if (row < 0 || row >= int(m_rowOrder.size())) {
        return {};
    }
    // Both lookups go through the store index, so the id matches what data() shows in that row.
    return m_idsInStoreOrder[std::size_t(m_rowOrder[std::size_t(row)])];
}

int SpectralLineTableModel::rowOfLine(const QUuid& id) const {
    for (int row = 0; row < int(m_rowOrder.size()); ++row) {
        if (m_idsInStoreOrder[std::size_t(m_rowOrder[std::size_t(row)])] == id) {
            return row;
        }
    }
    return -1;
}

void SpectralLineTableModel::setSecondaryTextColor(const QColor& color) {
    // An unchanged colour emits nothing, and a changed one repaints only the value column's
    // foreground.
    if (color == m_secondaryTextColor) {
        return;
    }
    m_secondaryTextColor = color;
    if (!m_rowOrder.empty()) {
        const int valueColumn = int(LineTableColumn::value);
        Q_EMIT dataChanged(index(0, valueColumn), index(rowCount() - 1, valueColumn), {Qt::ForegroundRole});
    }
}

std::vector<int> SpectralLineTableModel::sortedRows() const {
    if (!m_store) {
        return {};
    }
    return sortedLineRows(m_store->spectralLines(), m_sortColumn, m_isAscending, m_collator);
}

void SpectralLineTableModel::refreshFromStore() {
    std::vector<QUuid> ids;
    if (m_store) {
        ids.reserve(m_store->spectralLines().size());
        for (const SpectralLineEntry& line : m_store->spectralLines()) {
            ids.push_back(line.id);
        }
    }
    if (ids != m_idsInStoreOrder) {
        // Lines came or went: the rows are new.
        beginResetModel();
        m_idsInStoreOrder = std::move(ids);
        m_rowOrder = sortedRows();
        endResetModel();
        return;
    }
    // The same lines (flags, or the sort): move the rows, keeping selections on their lines.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> oldOrder = m_rowOrder;
    m_rowOrder = sortedRows();
    // newRowOfStoreRow inverts the new order. If m_rowOrder is {0,1,2}, a persistent index that
    // sat at display row 0 under the old order {2,0,1} refers to store row 2, so it moves to row
    // 2.
    std::vector<int> newRowOfStoreRow(m_rowOrder.size());
    for (std::size_t row = 0; row < m_rowOrder.size(); ++row) {
        newRowOfStoreRow[std::size_t(m_rowOrder[row])] = int(row);
    }
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& old : persistent) {
        const int storeRow = oldOrder[std::size_t(old.row())];
        moved.append(index(newRowOfStoreRow[std::size_t(storeRow)], old.column()));
    }
    // Remapping must happen between layoutAboutToBeChanged and layoutChanged, otherwise the views
    // would keep indexes pointing at the wrong lines.
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!m_rowOrder.empty()) {
        // Enabled flags or labels may have changed without any reordering, so every cell is marked
        // changed after the layout.
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

} // namespace halvane
