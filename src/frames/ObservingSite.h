#pragma once

#include "BarycentricError.h"
#include "ObservationHeader.h"
#include "ObservatoryTable.h"
#include "support/Result.h"

#include <vector>

namespace halvane {

/// Where on Earth an observation was made (WGS84).
struct GeodeticSite {
    double longitudeDegrees = 0; ///< east positive
    double latitudeDegrees = 0;
    double heightMetres = 0;

    bool operator==(const GeodeticSite&) const = default;
};

/// The site a header names: OBSGEO-X/Y/Z (geocentric metres, all three), else the first complete
/// latitude and longitude pair of SITELAT/SITELONG, LATITUDE/LONGITUD, OBS-LAT/OBS-LONG (degrees,
/// decimal or "±dd:mm:ss", longitude east positive; its altitude keyword in metres, 0 when absent:
/// a kilometre moves the correction by less than 0.1 m/s), else OBSERVAT or TELESCOP found in
/// `observatories`. An unreadable value is an error rather than a reason to try the next source.
Result<GeodeticSite, BarycentricError> observingSite(const ObservationHeader& header,
                                                     const std::vector<Observatory>& observatories);

} // namespace halvane
