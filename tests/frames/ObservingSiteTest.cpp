// The observing site from a header: geocentric coordinates, latitude and longitude keywords, or the
// observatory table, in that order.

#include "frames/ObservingSite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvane {
namespace {

// Wraps a UTF-8 literal as an optional that always holds a value, matching ObservationHeader's
// optional keyword fields; fields the tests never assign keep whatever a default ObservationHeader
// holds, which the "nothing" error case shows counts as absent.
std::optional<QString> text(const char* value) {
    return QString::fromUtf8(value);
}

// The observatory table given to every observingSite call. The expected sites show each entry's
// numbers are longitude, latitude and height in that order: Test Peak resolves to -70.5, -24.25,
// 2600. Only Test Peak carries an alias, TP-1, so TELESCOP lookups have something to match.
const std::vector<Observatory> table{
    {QStringLiteral("Test Peak"), {QStringLiteral("TP-1")}, -70.5, -24.25, 2600, QStringLiteral("made up")},
    {QStringLiteral("Other Hill"), {}, 10.0, 45.0, 100, QStringLiteral("made up")},
};

// Each header source is tried in a fixed order: OBSGEO-X/Y/Z, then SITELAT/SITELONG, then
// LATITUDE/LONGITUD, then OBS-LAT/OBS-LONG, then OBSERVAT, then TELESCOP in the table. The later
// cases pair two sources to pin down each step of that order.
TEST(ObservingSite, EachSourceOfTheSiteGivesItsCoordinates) {
    struct Case {
        const char* name;
        ObservationHeader header;
        // Written as longitude, latitude, height, the same order as the three members compared in
        // the loop.
        GeodeticSite expected;
    };
    // Builds a header holding only the three geocentric keywords, given in metres as the header
    // writes them.
    const auto geocentric = [](const char* x, const char* y, const char* z) {
        ObservationHeader h;
        h.obsGeoX = text(x);
        h.obsGeoY = text(y);
        h.obsGeoZ = text(z);
        return h;
    };
    // Takes the header by value, sets one optional field through a pointer to member such as
    // &ObservationHeader::observat, and returns the copy, so a case can add keywords to a shared
    // base without changing it; nesting two calls sets a pair.
    const auto with = [](ObservationHeader h, auto member, const char* value) {
        h.*member = text(value);
        return h;
    };
    ObservationHeader siteLat;
    siteLat.siteLat = text("-31.2733");
    siteLat.siteLong = text("149.0644");
    siteLat.siteAlt = text("1165");
    // Sexagesimal values with no altitude keyword; the expected height of 0 shows a missing
    // altitude reads as zero. The leading minus applies to all three parts: -155:28:27 is -(155 +
    // 28/60 + 27/3600) = -155.4742°.
    ObservationHeader latitude;
    latitude.latitude = text("19:49:35");
    latitude.longitud = text("-155:28:27");
    // A longitude of 342.1078 is expected back as written, not wrapped to -17.8922.
    ObservationHeader obsLat;
    obsLat.obsLat = text("28.7603");
    obsLat.obsLong = text("342.1078");
    obsLat.obsElev = text("2396");
    // Lower case on purpose: "test peak" must still find the table's "Test Peak".
    ObservationHeader observat;
    observat.observat = text("test peak");
    ObservationHeader telescope;
    telescope.telescop = text("TP-1");
    // X and Y without Z: an incomplete geocentric set is passed over rather than reported, so
    // OBSERVAT "Other Hill" decides the site.
    ObservationHeader incompleteGeocentric;
    incompleteGeocentric.obsGeoX = text("6378137");
    incompleteGeocentric.obsGeoY = text("0");
    incompleteGeocentric.observat = text("Other Hill");

    // In each "before" case both sources are readable and only the earlier one may decide the
    // result; for OBSERVAT before TELESCOP both names are in the table, and OBSERVAT wins.
    const Case cases[] = {
        // Analytic WGS84 points: the equatorial radius a = 6378137 m at Greenwich, the polar radius
        // b = a(1 - f) = 6356752.314245 m (f = 1/298.257223563), and a + 1 km at 90° east.
        {"geocentric on the equator", geocentric("6378137", "0", "0"), {0, 0, 0}},
        {"geocentric at the pole", geocentric("0", "0", "6356752.314245"), {0, 90, 0}},
        {"geocentric 1 km above the equator at 90 E", geocentric("0", "6379137.0", "0"), {90, 0, 1000}},
        // astropy 5.2.1: EarthLocation.from_geocentric(-1463969.3, -5166673.3, 3434985.7, u.m) is
        // lon -105.82000010383706°, lat 32.780000109473704°, height 2797.9588901048724 m.
        {"geocentric Apache Point",
         geocentric("-1463969.3", "-5166673.3", "3434985.7"),
         {-105.82000010383706, 32.780000109473704, 2797.9588901048724}},
        {"SITELAT, SITELONG, SITEALT", siteLat, {149.0644, -31.2733, 1165}},
        {"LATITUDE, LONGITUD sexagesimal, no altitude",
         latitude,
         {-(155 + 28 / 60.0 + 27 / 3600.0), 19 + 49 / 60.0 + 35 / 3600.0, 0}},
        {"OBS-LAT, OBS-LONG east of 180", obsLat, {342.1078, 28.7603, 2396}},
        {"OBSERVAT in the table", observat, {-70.5, -24.25, 2600}},
        {"TELESCOP alias in the table", telescope, {-70.5, -24.25, 2600}},
        {"OBSERVAT unknown, TELESCOP known",
         with(telescope, &ObservationHeader::observat, "Nowhere"),
         {-70.5, -24.25, 2600}},
        {"OBSERVAT before TELESCOP",
         with(observat, &ObservationHeader::telescop, "Other Hill"),
         {-70.5, -24.25, 2600}},
        {"geocentric before latitude keywords",
         with(with(geocentric("6378137", "0", "0"), &ObservationHeader::siteLat, "10"),
              &ObservationHeader::siteLong, "10"),
         {0, 0, 0}},
        {"SITELAT before LATITUDE",
         with(with(siteLat, &ObservationHeader::latitude, "10"), &ObservationHeader::longitud, "10"),
         {149.0644, -31.2733, 1165}},
        {"LATITUDE before OBS-LAT",
         with(with(latitude, &ObservationHeader::obsLat, "10"), &ObservationHeader::obsLong, "10"),
         {-(155 + 28 / 60.0 + 27 / 3600.0), 19 + 49 / 60.0 + 35 / 3600.0, 0}},
        {"coordinates before the table",
         with(siteLat, &ObservationHeader::observat, "Test Peak"),
         {149.0644, -31.2733, 1165}},
        {"an incomplete geocentric set falls through to the table", incompleteGeocentric, {10.0, 45.0, 100}},
    };
    for (const Case& c : cases) {
        // Labels any failure below with the case's name, since every case shares these lines.
        SCOPED_TRACE(c.name);
        const Result<GeodeticSite, BarycentricError> site = observingSite(c.header, table);
        // ASSERT because the checks below dereference the result; the streamed description shows
        // why observingSite refused.
        ASSERT_TRUE(site.hasValue()) << site.error().description().toStdString();
        // 1e-7° is 1 cm on the ground; 1 mm in height.
        EXPECT_NEAR(site->longitudeDegrees, c.expected.longitudeDegrees, 1e-7);
        // 1e-7° of latitude is about 1.1 cm at the Earth's surface.
        EXPECT_NEAR(site->latitudeDegrees, c.expected.latitudeDegrees, 1e-7);
        EXPECT_NEAR(site->heightMetres, c.expected.heightMetres, 1e-3);
    }
}

// A missing site, however it comes about, gives one shared message; an unreadable value names the
// keyword as it is spelled in the header and quotes the raw text.
TEST(ObservingSite, AMissingOrUnreadableSiteIsNamedInTheError) {
    struct Case {
        const char* name;
        ObservationHeader header;
        QString description;
    };
    const QString noSite =
        QStringLiteral("The header has no observatory location (OBSGEO-X/Y/Z, a site latitude "
                       "and longitude, or an OBSERVAT or TELESCOP in the observatory table).");
    ObservationHeader unknownName;
    unknownName.observat = text("Backyard");
    unknownName.telescop = text("8-inch");
    // Two incomplete sets, geocentric without Z and SITELAT without SITELONG: neither is read, so
    // the result is the missing-site message and not a read error.
    ObservationHeader partial;
    partial.obsGeoX = text("6378137");
    partial.obsGeoY = text("0");
    partial.siteLat = text("-31.2733");
    // The values are numbers but are still refused, and the message quotes all three joined by a
    // comma and a space.
    ObservationHeader kilometres;
    kilometres.obsGeoX = text("-1463.9693");
    kilometres.obsGeoY = text("-5166.6733");
    kilometres.obsGeoZ = text("3434.9857");
    ObservationHeader badLatitude;
    // 95 lies beyond the ±90° a latitude can have.
    badLatitude.latitude = text("95");
    badLatitude.longitud = text("10");
    ObservationHeader badLongitude;
    badLongitude.siteLat = text("10");
    badLongitude.siteLong = text("W110");
    ObservationHeader badAltitude;
    badAltitude.obsLat = text("10");
    badAltitude.obsLong = text("10");
    // A trailing unit makes the value unreadable; "2 km" is not taken as 2000 m.
    badAltitude.obsElev = text("2 km");
    const Case cases[] = {
        {"nothing", ObservationHeader{}, noSite},
        {"names the table does not know", unknownName, noSite},
        {"incomplete sets", partial, noSite},
        {"geocentric in kilometres", kilometres,
         QStringLiteral("The header's OBSGEO-X/Y/Z value cannot be read: -1463.9693, -5166.6733, 3434.9857")},
        {"latitude beyond the pole", badLatitude,
         QStringLiteral("The header's LATITUDE value cannot be read: 95")},
        {"longitude with a letter", badLongitude,
         QStringLiteral("The header's SITELONG value cannot be read: W110")},
        {"altitude with a unit", badAltitude,
         QStringLiteral("The header's OBS-ELEV value cannot be read: 2 km")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<GeodeticSite, BarycentricError> site = observingSite(c.header, table);
        // Checked first because error() is only used on a result without a value.
        ASSERT_FALSE(site.hasValue());
        EXPECT_EQ(site.error().description(), c.description);
    }
}

} // namespace
} // namespace halvane
