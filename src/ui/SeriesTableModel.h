#pragma once

#include "windows/UndoStepRecorder.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QUuid>

#include <utility>
#include <vector>

namespace halvane {
class SeriesStore;
}

namespace halvane {

/// The columns of the sidebar's series table, in display order.
enum class SeriesTableColumn { on = 0, profile = 1, xShift = 2, yShift = 3 };

/// The series table over a window's SeriesStore: one row per series in store order. "On" is a check
/// box that shows or hides the series through the store; "Profile" is the name in the series'
/// colour; the shift columns show formatTrimmedDecimal of each shift.
class SeriesTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SeriesTableModel(SeriesStore* store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    /// The id of the series in `row`, or a null id.
    QUuid seriesIdAt(int row) const;
    /// The row of the series with `id`, or -1.
    int rowOfSeries(const QUuid& id) const;
    /// Where a visibility change made in the table becomes an undo step (by default none).
    void setUndoStepRecorder(UndoStepRecorder recorder) { m_undoStepRecorder = std::move(recorder); }
    /// Named palette colours take their dark values in a dark appearance.
    void setDarkAppearance(bool isDark);
    /// The colour of the shift columns (the palette's secondary text colour).
    void setSecondaryTextColor(const QColor& color);

private:
    void refreshFromStore();

    QPointer<SeriesStore> m_store;
    UndoStepRecorder m_undoStepRecorder;
    std::vector<QUuid> m_ids;
    bool m_isDarkAppearance = false;
    QColor m_secondaryTextColor;
};

} // namespace halvane
