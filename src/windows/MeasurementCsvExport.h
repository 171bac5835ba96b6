#pragma once

#include "MeasurementRecords.h"

#include "support/Result.h"

#include <QString>

#include <span>

namespace halvane {

/// Writes `rows` as CSV (see measurementsCsv) to `path`, atomically: a failed write leaves any
/// previous file as it was. The error is the text the panel shows: "Could not export the
/// measurements: " and the system's reason.
Result<Done, QString> exportMeasurementsCsv(const QString& path, std::span<const MeasurementRow> rows);

/// The name proposed for the exported file.
QString proposedMeasurementsCsvName();

} // namespace halvane
