#pragma once

#include "annotations/SpectralLineRecords.h"
#include "spectrum/Interval.h"
#include "support/Result.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace halvane {

/// What `halvane --export` was asked to draw.
struct ExportArguments {
    QString outputPath;                                                      ///< the PNG to write
    OptionalInterval zoomDomain;                                             ///< --zoom LO:HI, in Å
    QString customChartTitle;                                                ///< --title TEXT
    YAxisLabelOption yAxisLabelOption = YAxisLabelOption::relativeIntensity; ///< --flux
    std::vector<SpectralLineEntry> spectralLines;                            ///< --line, enabled, in order
    QStringList files;                                                       ///< spectra, in load order
};

/// Reads the arguments that follow "--export": the output file, then options and spectrum files in
/// any order ("--" ends the options). Options: --zoom LO:HI (LO < HI, finite), --title TEXT,
/// --line LABEL:WAVELENGTH[,WAVELENGTH…] (repeatable; the label may itself contain ":"), --flux.
/// The error is a one-line reason for the usage message.
Result<ExportArguments, QString> parseExportArguments(const QStringList& arguments);

/// The usage text of the export command, ending with a newline.
QString exportCommandUsage();

} // namespace halvane
