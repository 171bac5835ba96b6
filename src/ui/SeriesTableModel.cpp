/*
 * Presents a SeriesStore as a flat four-column table and turns check-box edits into visibility
 * changes sent through an undo recorder. The model caches only the series ids in store order. It
 * takes them at construction and again on each store change. refreshFromStore compares that cache
 * with the store: when series come, go or move it resets the whole model, and otherwise it
 * repaints every cell. Cell values are read from the store on every data() call. The appearance
 * setters only change the foreground colours that data() returns.
 */
#include "SeriesTableModel.h"

#include "PlainTextToolTip.h"
#include "data/DecimalInput.h"
#include "data/SeriesStore.h"
#include "platform/PaletteColors.h"
#include "windows/SeriesSidebarRules.h"

#include <QFontDatabase>

#include <algorithm>

namespace halvane {

SeriesTableModel::SeriesTableModel(SeriesStore* store, QObject* parent)
    : QAbstractTableModel(parent)
    , m_store(store)
    , m_ids(seriesIdsInOrder(store->series())) {
    // Every store change runs refreshFromStore, so the cached ids stay aligned with the store's
    // order.
    connect(store, &SeriesStore::changed, this, &SeriesTableModel::refreshFromStore);
}

int SeriesTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : int(m_ids.size());
}

int SeriesTableModel::columnCount(const QModelIndex& parent) const {
    // Four columns, one for each SeriesTableColumn value.
    return parent.isValid() ? 0 : 4;
}

QVariant SeriesTableModel::data(const QModelIndex& index, int role) const {
    // The row indexes the store's list directly. This works because m_ids follows the same store
    // order. Rows past the store's end give an empty QVariant, so the view falls back to its
    // defaults.
    if (!m_store || !index.isValid() || index.row() >= int(m_store->series().size())) {
        return {};
    }
    const SeriesEntry& entry = m_store->series()[std::size_t(index.row())];
    switch (SeriesTableColumn(index.column())) {
    case SeriesTableColumn::on:
        if (role == Qt::CheckStateRole) {
            return entry.isVisible ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::AccessibleTextRole) {
            return entry.name;
        }
        break;
    case SeriesTableColumn::profile:
        if (role == Qt::DisplayRole) {
            return entry.name;
        }
        if (role == Qt::ToolTipRole) {
            return plainTextToolTip(entry.name);
        }
        if (role == Qt::ForegroundRole) {
            // Only the profile name carries the series colour. The dark flag chooses which value a
            // named palette colour resolves to.
            return resolveSeriesColor(entry.color, m_isDarkAppearance);
        }
        break;
    case SeriesTableColumn::xShift:
    case SeriesTableColumn::yShift:
        if (role == Qt::DisplayRole) {
            return formatTrimmedDecimal(index.column() == int(SeriesTableColumn::xShift) ? entry.xShift
                                                                                         : entry.yShift);
        }
        if (role == Qt::FontRole) {
            return QFontDatabase::systemFont(QFontDatabase::FixedFont);
        }
        if (role == Qt::TextAlignmentRole) {
            return int(Qt::AlignCenter);
        }
        // If no secondary colour has been set, the shift cells return nothing here and the view
        // uses its own text colour.
        if (role == Qt::ForegroundRole && m_secondaryTextColor.isValid()) {
            return m_secondaryTextColor;
        }
        break;
    }
    return {};
}

QVariant SeriesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        // Vertical headers and non-display roles are left to the base class.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (SeriesTableColumn(section)) {
    case SeriesTableColumn::on:
        return QStringLiteral("On");
    case SeriesTableColumn::profile:
        return QStringLiteral("Profile");
    case SeriesTableColumn::xShift:
        return QStringLiteral("X Shift");
    case SeriesTableColumn::yShift:
        return QStringLiteral("Y Shift");
    }
    return {};
}

Qt::ItemFlags SeriesTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == int(SeriesTableColumn::on)) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool SeriesTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the "On" check box is editable. Any other column or role is refused.
    if (!m_store || role != Qt::CheckStateRole || index.column() != int(SeriesTableColumn::on)) {
        return false;
    }
    const QUuid id = seriesIdAt(index.row());
    if (id.isNull()) {
        return false;
    }
    const bool isVisible = value.value<Qt::CheckState>() == Qt::Checked;
    const SeriesStore* store = m_store;
    const auto entry = std::find_if(store->series().begin(), store->series().end(),
                                    [&id](const SeriesEntry& series) { return series.id == id; });
    // The name is looked up before the change so the undo step can be titled, for example "Hide "
    // followed by the name. If the id is missing from the store, the title is just "Hide ".
    const QString name = entry != store->series().end() ? entry->name : QString();
    // The store is changed only inside the closure given to the recorder, and the model returns
    // true without touching its rows. The closure captures the id rather than the entry. It
    // rechecks the QPointer, so it does nothing if the store has been destroyed.
    m_undoStepRecorder.record((isVisible ? QStringLiteral("Show ") : QStringLiteral("Hide ")) + name,
                              [this, id, isVisible] {
                                  if (m_store) {
                                      m_store->setVisibility(id, isVisible);
                                  }
                              });
    return true;
}

QUuid SeriesTableModel::seriesIdAt(int row) const {
    return row >= 0 && row < int(m_ids.size()) ? m_ids[std::size_t(row)] : QUuid();
}

int SeriesTableModel::rowOfSeries(const QUuid& id) const {
    // Linear scan over the cached ids. It returns -1 when the id is absent, including when the
    // table is empty.
    for (int row = 0; row < int(m_ids.size()); ++row) {
        if (m_ids[std::size_t(row)] == id) {
            return row;
        }
    }
    return -1;
}

void SeriesTableModel::setDarkAppearance(bool isDark) {
    // An unchanged flag emits nothing, which avoids repainting the whole column.
    if (isDark == m_isDarkAppearance) {
        return;
    }
    m_isDarkAppearance = isDark;
    // With no rows, index(rowCount() - 1, …) would be invalid, so no signal is sent.
    if (!m_ids.empty()) {
        const int column = int(SeriesTableColumn::profile);
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::ForegroundRole});
    }
}

void SeriesTableModel::setSecondaryTextColor(const QColor& color) {
    m_secondaryTextColor = color;
}

void SeriesTableModel::refreshFromStore() {
    std::vector<QUuid> ids = m_store ? seriesIdsInOrder(m_store->series()) : std::vector<QUuid>();
    // A different id list, whether from an added, removed or reordered series, invalidates every
    // row, so the model resets.
    if (ids != m_ids) {
        beginResetModel();
        m_ids = std::move(ids);
        endResetModel();
        return;
    }
    if (!m_ids.empty()) {
        // The same series in the same order may still have new names, colours, shifts or
        // visibility, so every cell is marked changed.
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

} // namespace halvane
