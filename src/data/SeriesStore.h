#pragma once

#include "NormalizationError.h"
#include "SeriesColor.h"
#include "SeriesEntry.h"
#include "io/SpectrumFileLoader.h"
#include "spectrum/Interval.h"
#include "support/Result.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <array>
#include <vector>

namespace halvane {

/// The spectra of one plot window, in load order, with the window's change counter and colour
/// rotation. Every change of `series` or `dataVersion` emits changed() before the call returns;
/// calls that change nothing emit nothing. Ids that match no series are ignored.
class SeriesStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(long long dataVersion READ dataVersion NOTIFY changed)

public:
    explicit SeriesStore(QObject* parent = nullptr);

    /// The loaded series, in load order.
    const std::vector<SeriesEntry>& series() const { return m_series; }
    /// Grows by 1 with every successful change of the series; the chart keys its redraw on it.
    long long dataVersion() const { return m_dataVersion; }
    /// How many palette colours were handed out since the store was created or last emptied.
    int colorIndex() const { return m_colorIndex; }
    /// The fixed palette of the rotation.
    static const std::array<PaletteColor, 11>& colors() { return seriesPalette; }

    /// Reads the file (FITS for a "fit"/"fits" extension in any case, UTF-8 text otherwise) and
    /// appends it as a new series in the next palette colour. Returns the new series' id; on failure
    /// nothing changes, not even the colour rotation.
    Result<QUuid, SpectrumLoadError> loadSeries(const QString& filePath);

    /// loadSeries with the file already read: appends the spectrum of `reading` (a reading of
    /// `filePath`) the same way, or returns its error, changing nothing.
    Result<QUuid, SpectrumLoadError> addReadSeries(Result<ParsedData, SpectrumLoadError> reading,
                                                   const QString& filePath);

    /// Appends an already read spectrum exactly as loadSeries does after reading `filePath`.
    QUuid appendSeries(ParsedData parsed, const QString& filePath);

    /// Removes the series with these ids. An empty set does nothing; otherwise the version grows even
    /// when no id matched, and an emptied store restarts the colour rotation.
    void removeSeries(const QSet<QUuid>& ids);

    /// Shows or hides the first series with this id; an unknown id changes nothing.
    void setVisibility(const QUuid& id, bool isVisible);

    /// Recolours the series with these ids; an empty set does nothing.
    void setColor(const QSet<QUuid>& ids, SeriesColor color);

    /// Sets both shifts of the series with these ids; an empty set does nothing.
    void setShifts(const QSet<QUuid>& ids, double xShift, double yShift);

    /// Sets every series' shifts to 0 (scales stay); the version grows even for an empty store.
    void resetShifts();

    /// The shifts of every series by id.
    QHash<QUuid, SeriesShifts> shiftsByID() const;

    /// Sets the shifts of every series found in the map; the version always grows.
    void restoreShifts(const QHash<QUuid, SeriesShifts>& shifts);

    /// Rescales every series so that its mean intensity over the selection (plotted wavelengths,
    /// shifts included) equals that of the first series. All scales change together or none does.
    /// An empty store does nothing.
    Result<Done, NormalizationError> normalise(Interval plottedWavelengthRange);

    /// Empties the store and restarts the colour rotation; the version grows by 1.
    void clearAll();

    /// A plain copy of the series, version and colour rotation.
    SeriesStoreSnapshot snapshot() const;

    /// Takes over a snapshot's series (ids included), version and colour rotation.
    void restore(const SeriesStoreSnapshot& snapshot);

    /// Takes back an earlier list of series and colour rotation as a new change: unlike restore(), the
    /// data version grows, so nothing drawn from the current list is mistaken for the earlier one.
    void restoreSeries(const std::vector<SeriesEntry>& series, int colorIndex);

Q_SIGNALS:
    /// The series list or the data version changed.
    void changed();

private:
    void commitChange();

    std::vector<SeriesEntry> m_series;
    long long m_dataVersion = 0;
    int m_colorIndex = 0;
};

} // namespace halvane
