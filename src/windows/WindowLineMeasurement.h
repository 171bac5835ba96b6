#pragma once

#include "MeasurementRecords.h"

#include "data/SeriesEntry.h"
#include "measure/LineMeasurement.h"
#include "spectrum/Interval.h"
#include "support/Result.h"

#include <QSet>
#include <QUuid>

#include <span>
#include <vector>

namespace halvane {

/// Measures the line in `range` (plotted wavelengths, Å) on the window's measured series (see
/// measuredSeries) with the panel's `settings`, reading only the samples around the range and the
/// sideband windows. λ0 is the typed rest wavelength, else the nearest of `catalogueWavelengths`
/// (Å) inside the range. The row carries the series' id, name and colour; its id is left 0 for the
/// window to assign. Fails with measureLine's message, or when no series is visible.
Result<MeasurementRow, MeasurementError> measureWindowLine(const std::vector<SeriesEntry>& series,
                                                           const QSet<QUuid>& selectedSeriesIds,
                                                           const MeasurementPanelSettings& settings,
                                                           Interval range,
                                                           std::span<const double> catalogueWavelengths);

/// The message of a measurement asked for while no series is visible.
QString noVisibleSeriesToMeasureMessage();

} // namespace halvane
