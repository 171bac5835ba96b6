#pragma once

#include "measure/LineMeasurement.h"
#include "support/Result.h"

#include <QString>
#include <QStringList>

namespace halvane {

/// What `halvane --measure` was asked to measure.
struct MeasureArguments {
    LineMeasurementSettings settings; ///< --range, --continuum and --rest
    QStringList files;                ///< spectra, in argument order

    bool operator==(const MeasureArguments&) const = default;
};

/// Reads the arguments that follow "--measure": spectrum files and options in any order ("--" ends
/// the options). Options: --range LO:HI (required), --continuum ends|normalised|LO:HI[,LO:HI] (the
/// window form means sidebands with those one or two windows; ends when absent), --rest WAVELENGTH
/// (positive, Å). Each option at most once; every interval finite with LO below HI. The error is a
/// one-line reason for the usage message.
Result<MeasureArguments, QString> parseMeasureArguments(const QStringList& arguments);

/// The usage text of the measure command, ending with a newline.
QString measureCommandUsage();

} // namespace halvane
