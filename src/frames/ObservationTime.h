#pragma once

#include "BarycentricError.h"
#include "ObservationHeader.h"
#include "support/Result.h"

namespace halvane {

/// One instant as Julian dates split in two (the sum is the date; the split keeps the precision).
struct ObservationInstant {
    double utc1 = 0, utc2 = 0; ///< UTC, also used as UT1 (|UT1 - UTC| < 0.9 s moves the site < 0.1 m/s)
    double tt1 = 0, tt2 = 0;   ///< Terrestrial Time, also used as TDB (they differ by < 2 ms)

    bool operator==(const ObservationInstant&) const = default;
};

/// The middle of the exposure a header describes: its start from DATE-OBS (with TIME-OBS or UT when
/// the date holds no time) or else MJD-OBS, all in UTC, plus EXPTIME/2 when EXPTIME is given (the
/// start itself otherwise). An error names the missing or unreadable keyword.
Result<ObservationInstant, BarycentricError> midExposureInstant(const ObservationHeader& header);

} // namespace halvane
