#pragma once

#include "data/SeriesEntry.h"
#include "support/Result.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace halvane {

/// Sizes (points) of the sidebar's series table and panes.
inline constexpr double seriesRowHeight = 28.0;
inline constexpr double seriesHeaderHeight = 26.0;
inline constexpr double seriesPaneMinHeight = 140.0;
inline constexpr double seriesControlsPaneMinHeight = 390.0;

/// The message under the Shifts group when a field is not a number.
inline QString shiftInputErrorMessage() {
    return QStringLiteral("Enter numeric values for X shift and Y shift (e.g. -2, 0, 1.5).");
}

/// The selection kept to existing series; when nothing is left and there are series, the first
/// series in store order.
QSet<QUuid> pruneSelection(const QSet<QUuid>& selectedIds, const std::vector<SeriesEntry>& series);

/// The texts of the two shift fields for the selection: the shifts of the one selected series
/// (formatTrimmedDecimal), or absent with none or several selected, when the fields keep their text.
struct ShiftFieldTexts {
    QString xShiftText;
    QString yShiftText;
};
std::optional<ShiftFieldTexts> syncShiftFields(const QSet<QUuid>& selectedIds,
                                               const std::vector<SeriesEntry>& series);

/// Reads the two shift fields (an empty field is 0). Fails with shiftInputErrorMessage() when either
/// is not a number, or not a finite one, which no series could be drawn with.
Result<SeriesShifts, QString> parseShiftFields(const QString& xShiftText, const QString& yShiftText,
                                               const QLocale& locale = QLocale());

/// "Auto": the selected series in store order S0...Sm-1 get (x, (k + 1) y); every other series keeps
/// its shifts. Returns the full map for SeriesStore::restoreShifts, or absent when no selected
/// series exists.
std::optional<QHash<QUuid, SeriesShifts>>
staggeredShifts(const QSet<QUuid>& selectedIds, const std::vector<SeriesEntry>& series, SeriesShifts step);

/// The text of the FITS Header pane for the selection.
QString fitsHeaderText(const QSet<QUuid>& selectedIds, const std::vector<SeriesEntry>& series);

/// The series pane's ideal height (points) for `seriesCount` series: room for 3 to 10 rows, the
/// header and a margin, never below the pane's minimum.
double seriesPaneIdealHeight(int seriesCount);

/// The ids of the series in store order.
std::vector<QUuid> seriesIdsInOrder(const std::vector<SeriesEntry>& series);

} // namespace halvane
