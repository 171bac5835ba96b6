// The barycentric correction of whole headers against an independent computation.
//
// Reference: astropy 5.2.1 (Debian 12's python3-astropy), tests/frames/barycentric_reference.py:
//   mid = Time(start, scale="utc") + exposure / 2 * u.s
//   SkyCoord(...).radial_velocity_correction("barycentric", obstime=mid, location=EarthLocation(...))
// with iers.conf.auto_download = False (UT1 - UTC and polar motion from astropy's bundled IERS-B).
// How independent it is: astropy builds the observer's velocity through its own frame machinery
// (ITRS -> GCRS with IERS UT1 and polar motion, its own time scales and leap-second table, its own
// sexagesimal and FK4 parsing, its own geodetic conversion), and adds the Sun, Earth, Moon and Jupiter
// potentials. It shares with this program ERFA's Earth ephemeris (eraEpv00, astropy's "builtin"
// default) and the redshift formula of Wright & Eastman (2014, eq. 28), so an error in either would
// not show here. The program must agree within 3 m/s; it agrees within 0.03 m/s (astropy's values are
// printed to 1 mm/s), so the tolerance is 0.1 m/s: leaving out the potential (3 m/s) or the precession
// and nutation of the site's velocity (0.2 to 0.6 m/s in three of these cases) fails.

#include "frames/BarycentricCorrection.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

std::optional<QString> text(const char* value) {
    return QString::fromUtf8(value);
}

constexpr double toleranceKmS = 1e-4;

TEST(BarycentricCorrection, HeadersAgreeWithAstropyWithin3MetresPerSecond) {
    struct Case {
        const char* name;
        ObservationHeader header;
        double astropyKmS;
    };
    ObservationHeader paranal; // astropy: "paranal", mid 2019-03-15T03:27:45.500
    paranal.dateObs = text("2019-03-15T03:12:45.5");
    paranal.expTime = text("1800");
    paranal.ra = text("10:08:22.3");
    paranal.dec = text("+11:58:02");
    paranal.telescop = text("ESO-VLT-U2");

    ObservationHeader keck; // astropy: "keck", mid 2004-08-21T11:10:00
    keck.dateObs = text("2004-08-21");
    keck.ut = text("11:05:00");
    keck.expTime = text("600");
    keck.ra = text("300.123");
    keck.dec = text("45.5");
    keck.latitude = text("19.8264");
    keck.longitud = text("-155.4742");
    keck.altitude = text("4145");

    ObservationHeader kittPeak; // astropy: "kitt peak", 1995-12-01T02:30:00
    kittPeak.mjdObs = text("50052.104166666667");
    kittPeak.objRa = text("05 35 17.3");
    kittPeak.objDec = text("-05 23 28");
    kittPeak.observat = text("KPNO");

    ObservationHeader sidingSpring; // astropy: mid 2012-07-01T00:00:29, after the leap second
    sidingSpring.dateObs = text("2012-06-30");
    sidingSpring.timeObs = text("23:59:30");
    sidingSpring.expTime = text("120");
    sidingSpring.ra = text("14:39:36.5");
    sidingSpring.dec = text("-60:50:02");
    sidingSpring.siteLat = text("-31.2733");
    sidingSpring.siteLong = text("149.0644");
    sidingSpring.siteAlt = text("1165");

    ObservationHeader laPalma; // astropy: "la palma", mid 2021-01-10T21:02:30
    laPalma.dateObs = text("2021-01-10T21:00:00");
    laPalma.expTime = text("300.0");
    laPalma.ra = text("02:31:49");
    laPalma.dec = text("+89:15:51");
    laPalma.obsLat = text("28.7603");
    laPalma.obsLong = text("-17.8922");
    laPalma.obsElev = text("2396");

    ObservationHeader apachePoint; // astropy: "apache point geocentric", mid 2010-04-02T05:52:40
    apachePoint.dateObs = text("2010-04-02T05:45:10");
    apachePoint.expTime = text("900");
    apachePoint.ra = text("180.0");
    apachePoint.dec = text("-2.5");
    apachePoint.radesys = text("ICRS");
    apachePoint.obsGeoX = text("-1463969.3");
    apachePoint.obsGeoY = text("-5166673.3");
    apachePoint.obsGeoZ = text("3434985.7");

    ObservationHeader lick; // astropy: "lick fk4 b1950", FK4(equinox="B1950", obstime="B1950")
    lick.dateObs = text("1988-07-04T08:00:00");
    lick.ra = text("18:35:14.7");
    lick.dec = text("+38:44:10");
    lick.equinox = text("1950.0");
    lick.telescop = text("Lick");

    const Case cases[] = {
        {"Paranal, table by TELESCOP, half an hour's exposure", paranal, -11.836640},
        {"Keck, DATE-OBS and UT, degrees, LATITUDE/LONGITUD", keck, -1.833512},
        {"Kitt Peak, MJD-OBS, OBJRA/OBJDEC with blanks, table by OBSERVAT", kittPeak, 6.782720},
        {"Siding Spring, TIME-OBS across a leap second, SITELAT/SITELONG", sidingSpring, -13.721807},
        {"La Palma, near the pole, OBS-LAT/OBS-LONG", laPalma, -4.567294},
        {"Apache Point, OBSGEO-X/Y/Z", apachePoint, -5.253707},
        {"Lick, FK4 B1950 target", lick, 0.632217},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<double, BarycentricError> velocity =
            barycentricVelocityKmS(c.header, builtInObservatories());
        ASSERT_TRUE(velocity.hasValue()) << velocity.error().description().toStdString();
        EXPECT_NEAR(*velocity, c.astropyKmS, toleranceKmS);
    }
}

TEST(BarycentricCorrection, EachMissingInputHasItsOwnTextInTheOrderTimeTargetSite) {
    ObservationHeader complete;
    complete.dateObs = text("2019-03-15T03:12:45.5");
    complete.ra = text("10:08:22.3");
    complete.dec = text("+11:58:02");
    complete.telescop = text("ESO-VLT-U2");
    ASSERT_TRUE(barycentricVelocityKmS(complete, builtInObservatories()).hasValue());

    struct Case {
        const char* name;
        ObservationHeader header;
        QString description;
    };
    ObservationHeader noDate = complete;
    noDate.dateObs.reset();
    ObservationHeader noTime = complete;
    noTime.dateObs = text("2019-03-15");
    ObservationHeader noTarget = complete;
    noTarget.dec.reset();
    ObservationHeader noSite = complete;
    noSite.telescop = text("Backyard");
    ObservationHeader nothing;
    const Case cases[] = {
        {"no date", noDate, QStringLiteral("The header has no observation date (DATE-OBS or MJD-OBS).")},
        {"no time of day", noTime,
         QStringLiteral("The header has no time of observation (a time in DATE-OBS, TIME-OBS or UT).")},
        {"no target", noTarget,
         QStringLiteral("The header has no target coordinates (RA and DEC, or OBJRA and OBJDEC).")},
        {"no site", noSite,
         QStringLiteral(
             "The header has no observatory location (OBSGEO-X/Y/Z, a site latitude and longitude, "
             "or an OBSERVAT or TELESCOP in the observatory table).")},
        {"nothing: the time is named first", nothing,
         QStringLiteral("The header has no observation date (DATE-OBS or MJD-OBS).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<double, BarycentricError> velocity =
            barycentricVelocityKmS(c.header, builtInObservatories());
        ASSERT_FALSE(velocity.hasValue());
        EXPECT_EQ(velocity.error().description(), c.description);
    }
}

TEST(BarycentricCorrection, APositiveCorrectionLengthensObservedWavelengths) {
    // λ_bary = λ_obs (1 + v/c) with c = 299792.458 km/s: an observer approaching the target at
    // 29.9792458 km/s sees it blueshifted by 1e-4, which the correction undoes.
    struct Case {
        double velocityKmS;
        double corrected;
    };
    const Case cases[] = {{29.9792458, 5000.5}, {-29.9792458, 4999.5}, {0.0, 5000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velocityKmS << " km/s");
        EXPECT_NEAR(barycentricWavelength(5000.0, c.velocityKmS), c.corrected, 1e-9);
    }
}

} // namespace
} // namespace halvane
