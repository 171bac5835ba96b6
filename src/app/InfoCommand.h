#pragma once

#include "spectrum/SpectrumRecords.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <span>

namespace halvane {

/// The mean of the intensities, summed in list order; when that sum overflows, the mean of the
/// intensities divided by the count, so that finite samples always give a finite mean. NaN for none.
double meanIntensity(std::span<const DataPoint> points);

/// The --info line of a loaded file (compact JSON object, no newline): file, name, points,
/// displayPoints, buckets, the extremes, the mean intensity, the first and last sample after
/// sorting, target and observer (null when absent), every key always present and in this order.
/// `fileArgument` is the argument as given; the name is its last path component.
QString infoLine(const QString& fileArgument, const ParsedData& data);

/// The --info line of a file that could not be loaded: {"file": …, "error": …}.
QString infoErrorLine(const QString& fileArgument, const QString& errorDescription);

/// The outcome of one file of the --info command.
struct InfoLineResult {
    QString line;          ///< the JSON object, without newline
    bool isLoaded = false; ///< false when the line reports an error
};

/// Loads one file exactly as a window does (extension rule, 1024 buckets, display budget 3000) and
/// describes it, or its load error.
InfoLineResult infoLineForFile(const QString& fileArgument);

/// Writes one line per file, in argument order, as UTF-8 to `output`. Returns the exit status:
/// 0 when every file loaded, 1 when any failed.
int runInfoCommand(const QStringList& fileArguments, QIODevice& output);

} // namespace halvane
