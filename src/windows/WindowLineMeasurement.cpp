/*
 * Connects the measurement rules to a window. It picks the measured series, passes on only the
 * samples the measurement reads and wraps the result as a row.
 */
#include "WindowLineMeasurement.h"

#include "MeasuredSeries.h"
#include "MeasurementRules.h"

namespace halvane {

QString noVisibleSeriesToMeasureMessage() {
    return QStringLiteral("There is no visible series to measure.");
}

Result<MeasurementRow, MeasurementError> measureWindowLine(const std::vector<SeriesEntry>& series,
                                                           const QSet<QUuid>& selectedSeriesIds,
                                                           const MeasurementPanelSettings& settings,
                                                           Interval range,
                                                           std::span<const double> catalogueWavelengths) {
    // A null entry means no series qualifies; this is the one failure produced here rather than by
    // measureLine.
    const SeriesEntry* entry = measuredSeries(series, selectedSeriesIds);
    if (entry == nullptr) {
        return MeasurementError{noVisibleSeriesToMeasureMessage()};
    }
    const LineMeasurementSettings measured = lineMeasurementSettings(settings, range);
    // Only the samples inside the intervals derived from the range and settings are passed on, not
    // the whole series.
    const std::vector<DataPoint> samples = measurementSamples(*entry, measuredIntervals(measured));
    Result<LineMeasurement, MeasurementError> measurement =
        measureLine(samples, measured, catalogueWavelengths);
    if (!measurement) {
        // measureLine's error is returned unchanged.
        return measurement.error();
    }
    // The leading 0 is the row id, left for the window to assign.
    return MeasurementRow{0, entry->id, entry->name, entry->color, std::move(measurement).value()};
}

} // namespace halvane
