#pragma once

#include "CLocaleNumber.h"
#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <QStringView>

#include <stop_token>

namespace halvane {

/// Reads a plain-text spectrum: one sample a line, wavelength then intensity, separated by spaces,
/// tabs or commas; comment lines start with "#" or "//"; lines that do not convert are skipped.
/// A stop requested through `stop` ends it with cancelledReading(), its points freed.
Result<ParsedData, FITSError> readTextSpectrum(QStringView text, int bucketCount, int displayBudget,
                                               std::stop_token stop = {});

} // namespace halvane
