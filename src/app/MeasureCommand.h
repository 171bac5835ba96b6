#pragma once

#include "MeasureArguments.h"
#include "measure/LineMeasurement.h"

#include <QIODevice>
#include <QString>

namespace halvane {

/// The --measure line of a measured file (compact JSON object, no newline): "file" (the argument as
/// given), then the members of measurementJsonMembers.
QString measurementLine(const QString& fileArgument, const LineMeasurement& measurement);

/// The outcome of one file of the --measure command.
struct MeasurementLineResult {
    QString line;            ///< the JSON object, without newline
    bool isMeasured = false; ///< false when the line reports an error: {"file": …, "error": …}
};

/// Loads one file exactly as a window does and measures the line on all its loaded samples
/// (unshifted, unscaled, not the display reduction); the error line carries the load error or the
/// measurement's user text.
MeasurementLineResult measurementLineForFile(const QString& fileArgument,
                                             const LineMeasurementSettings& settings);

/// Writes one line per file, in argument order, as UTF-8 to `output`. Returns the exit status:
/// 0 when every file was measured, 1 when any failed to load or to measure.
int runMeasureCommand(const MeasureArguments& arguments, QIODevice& output);

} // namespace halvane
