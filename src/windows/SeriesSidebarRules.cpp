/*
 * Pure rules behind the series sidebar. Each function takes a selection set and the store's series
 * list and derives what a widget shows or writes back, with no widget involved. pruneSelection
 * keeps a selection to series that still exist. The shift fields, the FITS header pane and the
 * Auto stagger look series up by id in the same list, so "order" always means store order. Shift
 * text goes out through formatTrimmedDecimal and comes back through parseShiftFields.
 */
#include "SeriesSidebarRules.h"

#include "data/DecimalInput.h"

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// Linear search by id: the first match, or null when the id names no series in the list.
const SeriesEntry* findSeries(const std::vector<SeriesEntry>& series, const QUuid& id) {
    const auto found = std::find_if(series.begin(), series.end(),
                                    [&id](const SeriesEntry& entry) { return entry.id == id; });
    return found == series.end() ? nullptr : &*found;
}

} // namespace

QSet<QUuid> pruneSelection(const QSet<QUuid>& selectedIds, const std::vector<SeriesEntry>& series) {
    QSet<QUuid> kept;
    // Walking the series rather than the selection keeps only ids that still exist, so ids of
    // removed series drop out.
    for (const SeriesEntry& entry : series) {
        if (selectedIds.contains(entry.id)) {
            kept.insert(entry.id);
        }
    }
    // An empty result falls back to the first series, so a non-empty store always keeps a
    // selection; an empty store gives an empty set.
    if (kept.isEmpty() && !series.empty()) {
        kept.insert(series.front().id);
    }
    return kept;
}

std::optional<ShiftFieldTexts> syncShiftFields(const QSet<QUuid>& selectedIds,
                                               const std::vector<SeriesEntry>& series) {
    // Only a single selection fills the fields; with none or several selected, the fields keep
    // what they hold.
    if (selectedIds.size() != 1) {
        return std::nullopt;
    }
    // The selected id may name a series no longer in the list, and then there is nothing to show.
    const SeriesEntry* entry = findSeries(series, *selectedIds.begin());
    if (!entry) {
        return std::nullopt;
    }
    return ShiftFieldTexts{formatTrimmedDecimal(entry->xShift), formatTrimmedDecimal(entry->yShift)};
}

Result<SeriesShifts, QString> parseShiftFields(const QString& xShiftText, const QString& yShiftText,
                                               const QLocale& locale) {
    const std::optional<double> x = parseDecimalInput(xShiftText, locale);
    const std::optional<double> y = parseDecimalInput(yShiftText, locale);
    // Both fields must parse, and NaN or infinity is rejected even when parseDecimalInput returns
    // it.
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) {
        return shiftInputErrorMessage();
    }
    return SeriesShifts{*x, *y};
}

std::optional<QHash<QUuid, SeriesShifts>>
staggeredShifts(const QSet<QUuid>& selectedIds, const std::vector<SeriesEntry>& series, SeriesShifts step) {
    QHash<QUuid, SeriesShifts> shifts;
    int selectedCount = 0;
    for (const SeriesEntry& entry : series) {
        if (selectedIds.contains(entry.id)) {
            ++selectedCount;
            // The count rises in store order. With step (1, 0.5) and series 0 and 2 of three
            // selected, they get (1, 0.5) and (1, 1.0), and series 1 keeps its own shifts.
            shifts.insert(entry.id, SeriesShifts{step.xShift, selectedCount * step.yShift});
        } else {
            shifts.insert(entry.id, SeriesShifts{entry.xShift, entry.yShift});
        }
    }
    // A selection that names only missing series yields no map, so nothing is restored.
    if (selectedCount == 0) {
        return std::nullopt;
    }
    return shifts;
}

QString fitsHeaderText(const QSet<QUuid>& selectedIds, const std::vector<SeriesEntry>& series) {
    if (selectedIds.isEmpty()) {
        return QStringLiteral("Select a series to view its FITS header.");
    }
    if (selectedIds.size() > 1) {
        return QStringLiteral("Select a single series to view its FITS header.");
    }
    const SeriesEntry* entry = findSeries(series, *selectedIds.begin());
    if (!entry) {
        return QStringLiteral("Selected series not found.");
    }
    if (!entry->headerText) {
        return QStringLiteral("No FITS header available for this file.");
    }
    return *entry->headerText;
}

double seriesPaneIdealHeight(int seriesCount) {
    // Negative counts clamp to 3 rows. One series gives 3*28+26+20 = 130, raised to the 140
    // minimum. Twelve series give 10 rows: 280+26+20 = 326.
    const int shownRows = std::min(std::max(seriesCount, 3), 10);
    return std::max(seriesPaneMinHeight, shownRows * seriesRowHeight + seriesHeaderHeight + 20.0);
}

std::vector<QUuid> seriesIdsInOrder(const std::vector<SeriesEntry>& series) {
    std::vector<QUuid> ids;
    ids.reserve(series.size());
    for (const SeriesEntry& entry : series) {
        ids.push_back(entry.id);
    }
    return ids;
}

} // namespace halvane
