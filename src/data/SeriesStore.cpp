/*
 * Holds a window's series list together with its data version and colour-rotation index; every
 * mutator here funnels through commitChange, which bumps the version and then emits changed().
 * Appending takes the palette colour at the current index and advances it, and the index returns
 * to 0 only when the list is emptied. Normalising computes every scale before assigning any.
 * restore() is the one path that sets the version directly instead of incrementing it.
 */
#include "SeriesStore.h"

#include "Normalization.h"

#include <algorithm>

namespace halvane {

SeriesStore::SeriesStore(QObject* parent)
    : QObject(parent) {}

// Increments first, so a handler of changed() already reads the new dataVersion().
void SeriesStore::commitChange() {
    ++m_dataVersion;
    Q_EMIT changed();
}

Result<QUuid, SpectrumLoadError> SeriesStore::loadSeries(const QString& filePath) {
    return addReadSeries(loadSpectrumFile(filePath, defaultBucketCount, defaultMaxDisplayPoints), filePath);
}

Result<QUuid, SpectrumLoadError> SeriesStore::addReadSeries(Result<ParsedData, SpectrumLoadError> reading,
                                                            const QString& filePath) {
    // A failed reading returns here, before appendSeries, so the list, the colour index and the
    // version stay as they were.
    if (!reading) {
        return reading.error();
    }
    return appendSeries(std::move(reading).value(), filePath);
}

QUuid SeriesStore::appendSeries(ParsedData parsed, const QString& filePath) {
    // The colour uses the index before it advances: at index 0 the series is blue, and at index 11
    // the rotation wraps back to blue.
    SeriesEntry entry = makeSeriesEntry(std::move(parsed), filePath, seriesColorForIndex(m_colorIndex));
    ++m_colorIndex;
    const QUuid id = entry.id;
    m_series.push_back(std::move(entry));
    commitChange();
    return id;
}

void SeriesStore::removeSeries(const QSet<QUuid>& ids) {
    if (ids.isEmpty()) {
        return;
    }
    std::erase_if(m_series, [&ids](const SeriesEntry& entry) { return ids.contains(entry.id); });
    // Removing only some series keeps the index, so the next load continues the rotation past the
    // removed colours.
    if (m_series.empty()) {
        m_colorIndex = 0;
    }
    commitChange();
}

void SeriesStore::setVisibility(const QUuid& id, bool isVisible) {
    const auto found = std::find_if(m_series.begin(), m_series.end(),
                                    [&id](const SeriesEntry& entry) { return entry.id == id; });
    if (found == m_series.end()) {
        return;
    }
    found->isVisible = isVisible;
    commitChange();
}

void SeriesStore::setColor(const QSet<QUuid>& ids, SeriesColor color) {
    if (ids.isEmpty()) {
        return;
    }
    for (SeriesEntry& entry : m_series) {
        if (ids.contains(entry.id)) {
            entry.color = color;
        }
    }
    commitChange();
}

void SeriesStore::setShifts(const QSet<QUuid>& ids, double xShift, double yShift) {
    if (ids.isEmpty()) {
        return;
    }
    for (SeriesEntry& entry : m_series) {
        if (ids.contains(entry.id)) {
            entry.xShift = xShift;
            entry.yShift = yShift;
        }
    }
    commitChange();
}

void SeriesStore::resetShifts() {
    for (SeriesEntry& entry : m_series) {
        entry.xShift = 0.0;
        entry.yShift = 0.0;
    }
    commitChange();
}

QHash<QUuid, SeriesShifts> SeriesStore::shiftsByID() const {
    QHash<QUuid, SeriesShifts> shifts;
    shifts.reserve(static_cast<qsizetype>(m_series.size()));
    for (const SeriesEntry& entry : m_series) {
        shifts.insert(entry.id, SeriesShifts{entry.xShift, entry.yShift});
    }
    return shifts;
}

void SeriesStore::restoreShifts(const QHash<QUuid, SeriesShifts>& shifts) {
    for (SeriesEntry& entry : m_series) {
        // Series missing from the map keep their shifts, and map entries for ids not in the store
        // are ignored.
        const auto found = shifts.constFind(entry.id);
        if (found != shifts.constEnd()) {
            entry.xShift = found->xShift;
            entry.yShift = found->yShift;
        }
    }
    commitChange();
}

Result<Done, NormalizationError> SeriesStore::normalise(Interval plottedWavelengthRange) {
    if (m_series.empty()) {
        return Done{};
    }
    Result<std::vector<double>, NormalizationError> scales =
        normalizationScales(m_series, plottedWavelengthRange);
    if (!scales) {
        // Returning before the loop is what leaves every earlier scale untouched on failure.
        return scales.error();
    }
    // The scales come in list order, one per series, so index i belongs to m_series[i].
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        m_series[i].normalizationScale = (*scales)[i];
    }
    commitChange();
    return Done{};
}

void SeriesStore::clearAll() {
    m_series.clear();
    m_colorIndex = 0;
    commitChange();
}

SeriesStoreSnapshot SeriesStore::snapshot() const {
    return SeriesStoreSnapshot{m_series, m_dataVersion, m_colorIndex};
}

void SeriesStore::restore(const SeriesStoreSnapshot& snapshot) {
    m_series = snapshot.series;
    m_dataVersion = snapshot.dataVersion;
    m_colorIndex = snapshot.colorIndex;
    // Emits without commitChange so the snapshot's version is kept exactly instead of being
    // incremented.
    Q_EMIT changed();
}

void SeriesStore::restoreSeries(const std::vector<SeriesEntry>& series, int colorIndex) {
    m_series = series;
    m_colorIndex = colorIndex;
    commitChange();
}

} // namespace halvane
