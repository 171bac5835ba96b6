#pragma once

#include "Result.h"
#include "SpectrumRecords.h"

#include <QStringView>

/// Reads a plain-text spectrum: one sample a line, wavelength then intensity, separated by spaces,
/// tabs or commas; comment lines start with "#" or "//"; lines that do not convert are skipped.
Result<ParsedData, FITSError> readTextSpectrum(QStringView text, int bucketCount, int displayBudget);

/// The C library's locale-independent conversion of a whole text to a double (decimal, exponent,
/// hexadecimal float, inf, infinity, nan). Absent when the text starts with white space or is not
/// consumed entirely.
std::optional<double> parseCLocaleDouble(QStringView text);
