/*
 * Reads the target's right ascension and declination from a header and expresses them in ICRS,
 * converting B1950 FK4 positions to J2000 with ERFA. The frameOf helper decides the frame from
 * RADESYS and EQUINOX. targetDirection picks the coordinate keywords and calls frameOf only after
 * both angles have been read, so a header with no coordinates reports noTarget whatever its frame
 * keywords hold.
 */
#include "TargetDirection.h"

#include "HeaderAngles.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace halvane {

namespace {

enum class Frame { icrs, fk4B1950 };

// An EQUINOX that does not read as a number is an error before RADESYS is looked at, so it fails
// even with RADESYS ICRS. Example: RADESYS FK5 with EQUINOX 1950 is an unsupported equinox, while
// EQUINOX 1950 with no RADESYS is FK4.
Result<Frame, BarycentricError> frameOf(const ObservationHeader& header) {
    std::optional<double> equinox;
    if (header.equinox) {
        equinox = decimalNumber(*header.equinox);
        if (!equinox) {
            return BarycentricError::unreadableValue(QStringLiteral("EQUINOX"), *header.equinox);
        }
    }
    const bool equinox2000 = !equinox || *equinox == 2000.0;
    const bool equinox1950 = equinox && *equinox == 1950.0;
    // Reached only where EQUINOX is present, because an absent one counts as 2000 and also passes
    // the FK4 test.
    const auto unsupportedEquinox = [&] {
        return BarycentricError::unsupportedFrame(QStringLiteral("EQUINOX"), header.equinox->trimmed());
    };
    if (header.radesys) {
        const QString system = header.radesys->trimmed().toUpper();
        if (system == u"ICRS") {
            return Frame::icrs;
        }
        if (system == u"FK5") {
            return equinox2000 ? Result<Frame, BarycentricError>(Frame::icrs) : unsupportedEquinox();
        }
        if (system == u"FK4" || system == u"FK4-NO-E") {
            return !equinox || equinox1950 ? Result<Frame, BarycentricError>(Frame::fk4B1950)
                                           : unsupportedEquinox();
        }
        return BarycentricError::unsupportedFrame(QStringLiteral("RADESYS"), header.radesys->trimmed());
    }
    if (equinox2000) {
        return Frame::icrs;
    }
    if (equinox1950) {
        return Frame::fk4B1950;
    }
    return unsupportedEquinox();
}

struct CoordinateKeywords {
    const char* raName;
    const char* decName;
    const std::optional<QString>& ra;
    const std::optional<QString>& dec;
};

} // namespace

Result<SkyDirection, BarycentricError> targetDirection(const ObservationHeader& header,
                                                       const ObservationInstant& instant) {
    const CoordinateKeywords pairs[] = {{"RA", "DEC", header.ra, header.dec},
                                        {"OBJRA", "OBJDEC", header.objRa, header.objDec}};
    for (const CoordinateKeywords& keywords : pairs) {
        // A pair with either half missing is skipped. A present but unreadable value, however, is
        // an error rather than a reason to try OBJRA/OBJDEC.
        if (!keywords.ra || !keywords.dec) {
            continue;
        }
        const std::optional<double> ra = rightAscensionDegrees(*keywords.ra);
        if (!ra) {
            return BarycentricError::unreadableValue(QString::fromLatin1(keywords.raName), *keywords.ra);
        }
        const std::optional<double> dec = signedAngleDegrees(*keywords.dec, 90.0);
        if (!dec) {
            return BarycentricError::unreadableValue(QString::fromLatin1(keywords.decName), *keywords.dec);
        }
        const Result<Frame, BarycentricError> frame = frameOf(header);
        if (!frame) {
            return frame.error();
        }
        if (*frame == Frame::icrs) {
            return SkyDirection{*ra, *dec};
        }
        // FK4 positions carry no proper motion here; ERFA assumes none in FK5 at the epoch observed.
        double ra2000 = 0, dec2000 = 0;
        // eraEpb turns the TT instant into a Besselian epoch. eraAnp then brings the converted
        // right ascension into 0 to 2π before it returns to degrees.
        eraFk45z(*ra * ERFA_DD2R, *dec * ERFA_DD2R, eraEpb(instant.tt1, instant.tt2), &ra2000, &dec2000);
        return SkyDirection{eraAnp(ra2000) * ERFA_DR2D, dec2000 * ERFA_DR2D};
    }
    return BarycentricError::noTarget();
}

} // namespace halvane
