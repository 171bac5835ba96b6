/*
 * Works out the geodetic site of an observation from a header by trying, in order, geocentric
 * OBSGEO coordinates, three latitude/longitude keyword families, and an observatory name looked up
 * in a table. Each source helper returns an optional wrapping a Result. An empty optional means
 * the keywords are absent and the next source is tried, while a Result holding an error ends the
 * search there. So a header with a garbled SITELAT never falls back to OBSERVAT.
 */
#include "ObservingSite.h"

#include "HeaderAngles.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace halvane {

namespace {

// Every place on the ground lies between these distances from the geocentre (the polar radius less
// the Dead Sea's depth, the equatorial radius plus Everest's height, with a margin); a value
// outside them is in the wrong unit or not a site at all.
constexpr double nearestGroundMetres = 6.3e6;
constexpr double farthestGroundMetres = 6.4e6;

// Keyword names for error messages plus references into the header's fields, so an instance must
// not outlive the header it was built from.
struct LatitudeLongitudeKeywords {
    const char* latitudeName;
    const char* longitudeName;
    const char* altitudeName;
    const std::optional<QString>& latitude;
    const std::optional<QString>& longitude;
    const std::optional<QString>& altitude;
};

std::optional<Result<GeodeticSite, BarycentricError>> siteFromGeocentric(const ObservationHeader& header) {
    // Only all three together count. With any one missing, the header is treated as giving no
    // geocentric position and the next source is tried.
    if (!header.obsGeoX || !header.obsGeoY || !header.obsGeoZ) {
        return std::nullopt;
    }
    const std::optional<double> x = decimalNumber(*header.obsGeoX);
    const std::optional<double> y = decimalNumber(*header.obsGeoY);
    const std::optional<double> z = decimalNumber(*header.obsGeoZ);
    const QString written =
        *header.obsGeoX + QStringLiteral(", ") + *header.obsGeoY + QStringLiteral(", ") + *header.obsGeoZ;
    const BarycentricError unreadable =
        BarycentricError::unreadableValue(QStringLiteral("OBSGEO-X/Y/Z"), written);
    if (!x || !y || !z) {
        return unreadable;
    }
    double xyz[3] = {*x, *y, *z};
    const double distance = std::sqrt(*x * *x + *y * *y + *z * *z);
    // Written as a negated range test so that a NaN distance fails too. Example: a position
    // written in kilometres lies about 6371 from the centre and falls far below the lower bound.
    if (!(distance > nearestGroundMetres && distance < farthestGroundMetres)) {
        return unreadable;
    }
    double longitude = 0, latitude = 0, height = 0;
    // eraGc2gd returns non-zero when it cannot convert. Its longitude and latitude come back in
    // radians and are turned into degrees below.
    if (eraGc2gd(ERFA_WGS84, xyz, &longitude, &latitude, &height) != 0) {
        return unreadable;
    }
    return GeodeticSite{longitude * ERFA_DR2D, latitude * ERFA_DR2D, height};
}

std::optional<Result<GeodeticSite, BarycentricError>>
siteFromLatitudeLongitude(const LatitudeLongitudeKeywords& keywords) {
    if (!keywords.latitude || !keywords.longitude) {
        return std::nullopt;
    }
    const std::optional<double> latitude = signedAngleDegrees(*keywords.latitude, 90.0);
    if (!latitude) {
        return BarycentricError::unreadableValue(QString::fromLatin1(keywords.latitudeName),
                                                 *keywords.latitude);
    }
    const std::optional<double> longitude = signedAngleDegrees(*keywords.longitude, 360.0);
    if (!longitude) {
        return BarycentricError::unreadableValue(QString::fromLatin1(keywords.longitudeName),
                                                 *keywords.longitude);
    }
    // An absent altitude keyword leaves the height at 0 metres without error.
    double height = 0;
    if (keywords.altitude) {
        const std::optional<double> altitude = decimalNumber(*keywords.altitude);
        // Altitudes more than 10 km above or below zero are treated as unreadable rather than
        // used.
        if (!altitude || std::abs(*altitude) > 1e4) {
            return BarycentricError::unreadableValue(QString::fromLatin1(keywords.altitudeName),
                                                     *keywords.altitude);
        }
        height = *altitude;
    }
    return GeodeticSite{*longitude, *latitude, height};
}

} // namespace

Result<GeodeticSite, BarycentricError> observingSite(const ObservationHeader& header,
                                                     const std::vector<Observatory>& observatories) {
    if (auto site = siteFromGeocentric(header)) {
        return *site;
    }
    // Tried in this order. The first family with both latitude and longitude present decides, even
    // if a later family would read cleanly.
    const LatitudeLongitudeKeywords pairs[] = {
        {"SITELAT", "SITELONG", "SITEALT", header.siteLat, header.siteLong, header.siteAlt},
        {"LATITUDE", "LONGITUD", "ALTITUDE", header.latitude, header.longitud, header.altitude},
        {"OBS-LAT", "OBS-LONG", "OBS-ELEV", header.obsLat, header.obsLong, header.obsElev},
    };
    for (const LatitudeLongitudeKeywords& keywords : pairs) {
        if (auto site = siteFromLatitudeLongitude(keywords)) {
            return *site;
        }
    }
    // OBSERVAT is tried before TELESCOP. A name missing from the table just moves on to the next
    // keyword, and only when both fail is the result noSite.
    for (const std::optional<QString>& name : {header.observat, header.telescop}) {
        if (!name) {
            continue;
        }
        if (const Observatory* observatory = findObservatory(observatories, *name)) {
            return GeodeticSite{observatory->longitudeDegrees, observatory->latitudeDegrees,
                                observatory->altitudeMetres};
        }
    }
    return BarycentricError::noSite();
}

} // namespace halvane
