#pragma once

#include <QString>

#include <optional>

namespace halvane {

/// The header keywords the barycentric correction reads, as the texts the file holds (string values
/// without their quotes, numbers as written); nothing when a keyword is absent.
struct ObservationHeader {
    // When: DATE-OBS ("YYYY-MM-DD", "YYYY-MM-DDThh:mm:ss.s" or the old "DD/MM/YY"), with TIME-OBS or UT
    // ("hh:mm:ss.s") when the date holds no time; else MJD-OBS. EXPTIME (s) moves it to mid-exposure.
    std::optional<QString> dateObs, timeObs, ut, mjdObs, expTime;
    // Where to: RA/DEC, else OBJRA/OBJDEC, as "hh:mm:ss.s"/"±dd:mm:ss" or degrees; EQUINOX, RADESYS.
    std::optional<QString> ra, dec, objRa, objDec, equinox, radesys;
    // From where, the first complete set: OBSGEO-X/Y/Z (m, geocentric), then latitude, longitude
    // (degrees east) and altitude (m) as SITELAT/SITELONG/SITEALT, LATITUDE/LONGITUD/ALTITUDE or
    // OBS-LAT/OBS-LONG/OBS-ELEV, then OBSERVAT or TELESCOP looked up in the observatory table.
    std::optional<QString> obsGeoX, obsGeoY, obsGeoZ;
    std::optional<QString> siteLat, siteLong, siteAlt;
    std::optional<QString> latitude, longitud, altitude;
    std::optional<QString> obsLat, obsLong, obsElev;
    std::optional<QString> observat, telescop;
};

} // namespace halvane
