#pragma once

#include "BarycentricError.h"
#include "ObservationHeader.h"
#include "ObservationTime.h"
#include "ObservatoryTable.h"
#include "ObservingSite.h"
#include "TargetDirection.h"
#include "support/Result.h"

#include <vector>

namespace halvane {

/// The barycentric correction in km/s: the velocity of the observer toward the target relative to
/// the solar-system barycentre, positive when the observer approaches the target. Observed
/// wavelengths are corrected by λ_bary = λ_obs · (1 + v/c), so a positive v lengthens them (an
/// approaching observer sees light shortened). v/c is the barycentric redshift factor less one
/// (Wright & Eastman 2014, PASP 126, 838, eq. 28, without the Shapiro delay and the target's own
/// motion): γ(1 + β·n) / (1 − Φ/c²), with β the observer's barycentric velocity over c (Earth's from
/// eraEpv00 plus the site's rotation), n the unit vector to the target and Φ the Newtonian
/// potential of the Sun and Earth at the site, which adds about 3 m/s.
double barycentricVelocityKmS(const ObservationInstant& instant, const SkyDirection& target,
                              const GeodeticSite& site);

/// The barycentric correction (km/s, as above) of the observation a header describes, with the
/// site looked up in `observatories` when the header gives no coordinates. The error names the
/// first input that is missing or unreadable, in the order time, target, site.
Result<double, BarycentricError> barycentricVelocityKmS(const ObservationHeader& header,
                                                        const std::vector<Observatory>& observatories);

/// An observed wavelength corrected to the barycentre by a correction in km/s.
double barycentricWavelength(double observedWavelength, double velocityKmS);

} // namespace halvane
