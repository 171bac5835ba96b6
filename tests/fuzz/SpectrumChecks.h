#pragma once

#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

namespace halvane::fuzz {

/// Checks what every successfully read spectrum promises its users: points present, finite and
/// ascending by wavelength; a range equal to their extremes that the plot can draw; display points
/// taken from the points within the budget; buckets within their count; and an --info line that is
/// one valid JSON object. Aborts (a finding) on the first broken promise.
void checkReadSpectrum(const ParsedData& data, int bucketCount, int displayBudget);

/// Checks that two reads of the same input with different bucket counts and display budgets agree
/// on everything the budgets do not shape: success, the error, the points and their range.
void checkSameSpectrum(const Result<ParsedData, FITSError>& a, const Result<ParsedData, FITSError>& b);

} // namespace halvane::fuzz
