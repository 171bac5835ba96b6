#include "BarycentricCorrection.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace halvane {

namespace {

// Nominal values of IAU 2015 Resolution B3 (m³/s²).
constexpr double sunGravitationalParameter = 1.3271244e20;
constexpr double earthGravitationalParameter = 3.986004e14;

constexpr double metresPerSecondPerAuPerDay = ERFA_DAU / ERFA_DAYSEC;

} // namespace

double barycentricVelocityKmS(const ObservationInstant& instant, const SkyDirection& target,
                              const GeodeticSite& site) {
    // Earth's centre relative to the Sun and to the barycentre, in au and au/day; TT stands in for
    // TDB (under 2 ms apart, while Earth's velocity changes by 6 mm/s each second).
    double heliocentric[2][3];
    double barycentric[2][3];
    eraEpv00(instant.tt1, instant.tt2, heliocentric, barycentric);

    // The site's position and rotation velocity in the frame of the true equator and the celestial
    // intermediate origin, then turned into GCRS with the precession-nutation matrix: without it the
    // 465 m/s rotation would point up to a degree wrong within decades of J2000. Polar motion
    // (< 1 arcsecond) is left out.
    const double rotationAngle = eraEra00(instant.utc1, instant.utc2);
    const double tioLocator = eraSp00(instant.tt1, instant.tt2);
    double siteIntermediate[2][3];
    eraPvtob(site.longitudeDegrees * ERFA_DD2R, site.latitudeDegrees * ERFA_DD2R, site.heightMetres, 0.0, 0.0,
             tioLocator, rotationAngle, siteIntermediate);
    double celestialToIntermediate[3][3];
    eraC2i06a(instant.tt1, instant.tt2, celestialToIntermediate);
    double sitePosition[3];
    double siteVelocity[3];
    eraTrxp(celestialToIntermediate, siteIntermediate[0], sitePosition);
    eraTrxp(celestialToIntermediate, siteIntermediate[1], siteVelocity);

    double beta[3];
    for (int axis = 0; axis < 3; ++axis) {
        beta[axis] = (barycentric[1][axis] * metresPerSecondPerAuPerDay + siteVelocity[axis]) / ERFA_CMPS;
    }
    double towardTarget[3];
    eraS2c(target.rightAscensionDegrees * ERFA_DD2R, target.declinationDegrees * ERFA_DD2R, towardTarget);

    double fromSun[3];
    for (int axis = 0; axis < 3; ++axis) {
        fromSun[axis] = heliocentric[0][axis] * ERFA_DAU + sitePosition[axis];
    }
    const double potential =
        sunGravitationalParameter / eraPm(fromSun) + earthGravitationalParameter / eraPm(sitePosition);

    const double lorentzFactor = 1.0 / std::sqrt(1.0 - eraPdp(beta, beta));
    const double redshiftFactor =
        lorentzFactor * (1.0 + eraPdp(beta, towardTarget)) / (1.0 - potential / (ERFA_CMPS * ERFA_CMPS));
    return (redshiftFactor - 1.0) * ERFA_CMPS / 1000.0;
}

Result<double, BarycentricError> barycentricVelocityKmS(const ObservationHeader& header,
                                                        const std::vector<Observatory>& observatories) {
    const Result<ObservationInstant, BarycentricError> instant = midExposureInstant(header);
    if (!instant) {
        return instant.error();
    }
    const Result<SkyDirection, BarycentricError> target = targetDirection(header, *instant);
    if (!target) {
        return target.error();
    }
    const Result<GeodeticSite, BarycentricError> site = observingSite(header, observatories);
    if (!site) {
        return site.error();
    }
    return barycentricVelocityKmS(*instant, *target, *site);
}

double barycentricWavelength(double observedWavelength, double velocityKmS) {
    return observedWavelength * (1.0 + velocityKmS * 1000.0 / ERFA_CMPS);
}

} // namespace halvane
