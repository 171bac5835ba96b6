// The instant of mid-exposure from a header's date, time and exposure keywords.

#include "frames/ObservationTime.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

// The returned QString converts implicitly into the optional, so every call yields a present
// value.
std::optional<QString> text(const char* value) {
    return QString::fromUtf8(value);
}

// Julian dates of midnight UTC, from the Julian day number (Meeus, Astronomical Algorithms, ch. 7):
// 2019-03-15 is JD 2458557.5, 2012-07-01 is JD 2456109.5, 1995-12-01 is JD 2450052.5 (MJD 50052).
constexpr double march15of2019 = 2458557.5;
constexpr double july1of2012 = 2456109.5;
constexpr double december1of1995 = 2450052.5;
// Multiplying a day fraction by this turns it into seconds, for example 0.5 × 86400 = 43200 s.
constexpr double secondsPerDay = 86400.0;
// TT - UTC = 32.184 s + TAI - UTC, which was 37 s from 2017 and 35 s from 2012-07-01 to 2015-06-30
// and 29 s in December 1995 (IERS Bulletin C).
constexpr double ttMinusUtc2019 = 37 + 32.184;
constexpr double ttMinusUtc2012 = 35 + 32.184;
constexpr double ttMinusUtc1995 = 29 + 32.184;

TEST(ObservationTime, EveryWayOfWritingTheStartGivesTheSameMidExposure) {
    struct Case {
        const char* name;
        ObservationHeader header;
        double midnight;
        double utcSeconds; ///< of mid-exposure after midnight UTC
        double ttMinusUtc;
    };
    // The arguments are positional (DATE-OBS, TIME-OBS, UT, MJD-OBS, EXPTIME), and each one passed
    // as {} stays absent in the header.
    const auto header = [](std::optional<QString> date, std::optional<QString> time,
                           std::optional<QString> ut, std::optional<QString> mjd,
                           std::optional<QString> exposure) {
        ObservationHeader h;
        h.dateObs = std::move(date);
        h.timeObs = std::move(time);
        h.ut = std::move(ut);
        h.mjdObs = std::move(mjd);
        h.expTime = std::move(exposure);
        return h;
    };
    // The start 03:12:45.5 is 11565.5 seconds after midnight UTC.
    const double start = 3 * 3600 + 12 * 60 + 45.5;
    // These cases fix the precedence: a time inside DATE-OBS beats TIME-OBS, and DATE-OBS with a
    // time beats MJD-OBS. A date-only DATE-OBS lets MJD-OBS decide. MJD 50052.104166666667 is
    // 0.1041666… of a day after midnight, which is 9000 s or 02:30. The two-digit year 95 is read
    // as 1995, and half of EXPTIME is added, so 1800 s adds 900 s.
    const Case cases[] = {
        {"DATE-OBS with its time", header(text("2019-03-15T03:12:45.5"), {}, {}, {}, {}), march15of2019,
         start, ttMinusUtc2019},
        {"DATE-OBS and TIME-OBS", header(text("2019-03-15"), text("03:12:45.5"), {}, {}, {}), march15of2019,
         start, ttMinusUtc2019},
        {"DATE-OBS and UT", header(text("2019-03-15"), {}, text("03:12:45.5"), {}, {}), march15of2019, start,
         ttMinusUtc2019},
        {"half of EXPTIME added", header(text("2019-03-15T03:12:45.5"), {}, {}, {}, text("1800")),
         march15of2019, start + 900, ttMinusUtc2019},
        {"the time in DATE-OBS wins over TIME-OBS",
         header(text("2019-03-15T03:12:45.5"), text("07:00:00"), {}, {}, {}), march15of2019, start,
         ttMinusUtc2019},
        {"DATE-OBS wins over MJD-OBS", header(text("2019-03-15T03:12:45.5"), {}, {}, text("50052.0"), {}),
         march15of2019, start, ttMinusUtc2019},
        {"MJD-OBS alone", header({}, {}, {}, text("50052.104166666667"), {}), december1of1995, 2.5 * 3600,
         ttMinusUtc1995},
        {"MJD-OBS when DATE-OBS has no time",
         header(text("1995-12-01"), {}, {}, text("50052.104166666667"), {}), december1of1995, 2.5 * 3600,
         ttMinusUtc1995},
        {"the old DD/MM/YY date with UT", header(text("01/12/95"), {}, text("02:30:00"), {}, {}),
         december1of1995, 2.5 * 3600, ttMinusUtc1995},
        // 2012-06-30 ended with a leap second: 23:59:30 plus 60 s is 00:00:29 the next day.
        {"across a leap second", header(text("2012-06-30T23:59:30"), {}, {}, {}, text("120")), july1of2012,
         29.0, ttMinusUtc2012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<ObservationInstant, BarycentricError> instant = midExposureInstant(c.header);
        ASSERT_TRUE(instant.hasValue()) << instant.error().description().toStdString();
        // 1e-5 s: the split dates keep microseconds; an off-by-one-second fault is 1e5 times larger.
        const double utcSeconds = ((instant->utc1 - c.midnight) + instant->utc2) * secondsPerDay;
        // TT is measured from the same UTC midnight, so its expectation is the UTC seconds plus
        // the TT − UTC offset, for example 11565.5 + 69.184 = 11634.684 s in the 2019 cases.
        const double ttSeconds = ((instant->tt1 - c.midnight) + instant->tt2) * secondsPerDay;
        EXPECT_NEAR(utcSeconds, c.utcSeconds, 1e-5);
        EXPECT_NEAR(ttSeconds, c.utcSeconds + c.ttMinusUtc, 1e-5);
    }
}

// The error text names the first missing keyword, and an unreadable value is quoted verbatim. The
// date is checked against the calendar, so February 30 fails even though each field is in range. A
// negative exposure is refused rather than subtracted.
TEST(ObservationTime, AMissingOrUnreadableTimeIsNamedInTheError) {
    struct Case {
        const char* name;
        ObservationHeader header;
        QString description;
    };
    // This builder has no UT argument, since none of these cases use it.
    const auto header = [](std::optional<QString> date, std::optional<QString> time,
                           std::optional<QString> mjd, std::optional<QString> exposure) {
        ObservationHeader h;
        h.dateObs = std::move(date);
        h.timeObs = std::move(time);
        h.mjdObs = std::move(mjd);
        h.expTime = std::move(exposure);
        return h;
    };
    const Case cases[] = {
        {"no date", header({}, text("03:12:45"), {}, {}),
         QStringLiteral("The header has no observation date (DATE-OBS or MJD-OBS).")},
        {"a date without a time", header(text("2019-03-15"), {}, {}, {}),
         QStringLiteral("The header has no time of observation (a time in DATE-OBS, TIME-OBS or UT).")},
        {"month 13", header(text("2019-13-15T03:12:45"), {}, {}, {}),
         QStringLiteral("The header's DATE-OBS value cannot be read: 2019-13-15T03:12:45")},
        {"February 30", header(text("2019-02-30"), text("03:12:45"), {}, {}),
         QStringLiteral("The header's DATE-OBS value cannot be read: 2019-02-30")},
        {"not a date", header(text("yesterday"), {}, {}, {}),
         QStringLiteral("The header's DATE-OBS value cannot be read: yesterday")},
        {"hour 25", header(text("2019-03-15"), text("25:00:00"), {}, {}),
         QStringLiteral("The header's TIME-OBS value cannot be read: 25:00:00")},
        {"MJD-OBS not a number", header({}, {}, text("fifty"), {}),
         QStringLiteral("The header's MJD-OBS value cannot be read: fifty")},
        {"negative exposure", header(text("2019-03-15T03:12:45"), {}, {}, text("-5")),
         QStringLiteral("The header's EXPTIME value cannot be read: -5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<ObservationInstant, BarycentricError> instant = midExposureInstant(c.header);
        // The description is read only after the result is known to hold an error.
        ASSERT_FALSE(instant.hasValue());
        EXPECT_EQ(instant.error().description(), c.description);
    }
}

} // namespace
} // namespace halvane
