#pragma once

#include "BarycentricError.h"
#include "ObservationHeader.h"
#include "ObservationTime.h"
#include "support/Result.h"

namespace halvane {

/// A direction on the sky in ICRS.
struct SkyDirection {
    double rightAscensionDegrees = 0;
    double declinationDegrees = 0;

    bool operator==(const SkyDirection&) const = default;
};

/// The target a header points at, in ICRS: RA/DEC, else OBJRA/OBJDEC. RADESYS ICRS or FK5 (or no
/// RADESYS with EQUINOX 2000 or none) is taken as ICRS: the two frames differ by some 20
/// milliarcseconds, which moves the correction by millimetres per second. FK4 (or EQUINOX 1950
/// without RADESYS) is converted from B1950 for the observation's epoch. Any other frame or equinox
/// is an error naming it.
Result<SkyDirection, BarycentricError> targetDirection(const ObservationHeader& header,
                                                       const ObservationInstant& instant);

} // namespace halvane
