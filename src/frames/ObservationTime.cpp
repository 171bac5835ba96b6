/*
 * Turns the date, time and exposure keywords of a header into the mid-exposure instant, as
 * two-part UTC and TT Julian dates. exposureStartUtc takes the start from DATE-OBS, completing a
 * date-only value with TIME-OBS or UT, and otherwise from MJD-OBS. Each text is parsed with local
 * regular expressions, and ERFA validates the calendar and the clock. midExposureInstant then
 * shifts that start by half of EXPTIME on TAI, and converts the result to TT and back to UTC.
 * Every failure becomes a BarycentricError naming the keyword and the text the bad value came
 * from.
 */
#include "ObservationTime.h"

#include "HeaderAngles.h"

#include <QRegularExpression>

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace halvane {

namespace {

struct CalendarDate {
    int year = 0, month = 0, day = 0;
};

struct TimeOfDay {
    int hour = 0, minute = 0;
    double second = 0;
};

struct DateAndMaybeTime {
    CalendarDate date;
    std::optional<TimeOfDay> time;
};

std::optional<TimeOfDay> parseTimeOfDay(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}(?:\.\d*)?))?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Only the shape is checked here; an hour of 25 or a minute of 99 pass, and eraDtf2d refuses
    // them later.
    return TimeOfDay{match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).isEmpty() ? 0.0 : match.captured(3).toDouble()};
}

// "YYYY-MM-DD" with an optional "Thh:mm:ss.s", or the form used before 2000, "DD/MM/YY" (19YY).
std::optional<DateAndMaybeTime> parseDate(const QString& text) {
    static const QRegularExpression isoPattern(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}:\d{2}(?::\d{2}(?:\.\d*)?)?))?\s*$)"));
    static const QRegularExpression oldPattern(QStringLiteral(R"(^\s*(\d{2})/(\d{2})/(\d{2})\s*$)"));
    if (const QRegularExpressionMatch iso = isoPattern.match(text); iso.hasMatch()) {
        DateAndMaybeTime result{{iso.captured(1).toInt(), iso.captured(2).toInt(), iso.captured(3).toInt()},
                                {}};
        if (!iso.captured(4).isEmpty()) {
            result.time = parseTimeOfDay(iso.captured(4));
        }
        return result;
    }
    if (const QRegularExpressionMatch old = oldPattern.match(text); old.hasMatch()) {
        // The fields are day, month and two-digit year, so "05/03/98" is 5 March 1998.
        return DateAndMaybeTime{
            {1900 + old.captured(3).toInt(), old.captured(2).toInt(), old.captured(1).toInt()}, {}};
    }
    return std::nullopt;
}

struct UtcDate {
    double utc1 = 0, utc2 = 0;
    QString keyword, text; ///< where the date came from, for the error when ERFA refuses it
};

// ERFA checks the calendar and the clock (including a leap second's 60th second); a dubious year
// (before UTC existed, or past the known leap seconds) is still converted.
std::optional<UtcDate> utcFromCalendar(const CalendarDate& date, const TimeOfDay& time) {
    UtcDate utc;
    const int status = eraDtf2d("UTC", date.year, date.month, date.day, time.hour, time.minute, time.second,
                                &utc.utc1, &utc.utc2);
    // Status 0 and the dubious-year warning 1 are accepted; any other status is refused.
    if (status < 0 || status > 1) {
        return std::nullopt;
    }
    return utc;
}

Result<UtcDate, BarycentricError> exposureStartUtc(const ObservationHeader& header) {
    if (header.dateObs) {
        const std::optional<DateAndMaybeTime> date = parseDate(*header.dateObs);
        if (!date) {
            return BarycentricError::unreadableValue(QStringLiteral("DATE-OBS"), *header.dateObs);
        }
        std::optional<TimeOfDay> time = date->time;
        QString timeKeyword = QStringLiteral("DATE-OBS");
        QString timeText = *header.dateObs;
        // The time keywords are tried in order, and only while no time has been found. A time
        // inside DATE-OBS therefore wins over TIME-OBS, which wins over UT. An unreadable TIME-OBS
        // is an error even when UT would read.
        for (const auto& [keyword, value] : {std::pair{QStringLiteral("TIME-OBS"), header.timeObs},
                                             std::pair{QStringLiteral("UT"), header.ut}}) {
            if (time || !value) {
                continue;
            }
            time = parseTimeOfDay(*value);
            if (!time) {
                return BarycentricError::unreadableValue(keyword, *value);
            }
            timeKeyword = keyword;
            timeText = *value;
        }
        double ignoredMidnight = 0, ignoredDay = 0;
        // eraCal2jd is called only to validate the date (a month of 13, say) before any time is
        // combined with it.
        if (eraCal2jd(date->date.year, date->date.month, date->date.day, &ignoredMidnight, &ignoredDay) !=
            0) {
            return BarycentricError::unreadableValue(QStringLiteral("DATE-OBS"), *header.dateObs);
        }
        if (time) {
            if (std::optional<UtcDate> utc = utcFromCalendar(date->date, *time)) {
                utc->keyword = timeKeyword;
                utc->text = timeText;
                return *utc;
            }
            return BarycentricError::unreadableValue(timeKeyword, timeText);
        }
        // A date with no time falls back to MJD-OBS when there is one, rather than assuming
        // midnight.
        if (!header.mjdObs) {
            return BarycentricError::noTimeOfDay();
        }
    }
    if (header.mjdObs) {
        const std::optional<double> mjd = decimalNumber(*header.mjdObs);
        if (!mjd) {
            return BarycentricError::unreadableValue(QStringLiteral("MJD-OBS"), *header.mjdObs);
        }
        // ERFA_DJM0 plus the MJD forms a two-part Julian date, keeping the fraction of the day
        // precise.
        return UtcDate{ERFA_DJM0, *mjd, QStringLiteral("MJD-OBS"), *header.mjdObs};
    }
    return BarycentricError::noDate();
}

} // namespace

Result<ObservationInstant, BarycentricError> midExposureInstant(const ObservationHeader& header) {
    const Result<UtcDate, BarycentricError> start = exposureStartUtc(header);
    if (!start) {
        return start.error();
    }
    double halfExposureDays = 0;
    if (header.expTime) {
        const std::optional<double> seconds = decimalNumber(*header.expTime);
        if (!seconds || *seconds < 0) {
            return BarycentricError::unreadableValue(QStringLiteral("EXPTIME"), *header.expTime);
        }
        // For example, an EXPTIME of 600 s adds 300 / 86400 ≈ 0.00347 days.
        halfExposureDays = *seconds / 2.0 / ERFA_DAYSEC;
    }
    // The half exposure is added on TAI, a uniform scale: UTC days may hold a leap second.
    double tai1 = 0, tai2 = 0;
    if (eraUtctai(start->utc1, start->utc2, &tai1, &tai2) < 0) {
        return BarycentricError::unreadableValue(start->keyword, start->text);
    }
    tai2 += halfExposureDays;
    ObservationInstant instant;
    eraTaitt(tai1, tai2, &instant.tt1, &instant.tt2);
    // The UTC form of the mid-exposure instant is kept as well: the Earth rotation angle is taken
    // from it, while TT drives the ephemeris.
    if (eraTaiutc(tai1, tai2, &instant.utc1, &instant.utc2) < 0) {
        return BarycentricError::unreadableValue(start->keyword, start->text);
    }
    return instant;
}

} // namespace halvane
