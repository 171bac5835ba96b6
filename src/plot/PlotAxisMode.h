#pragma once

#include "spectrum/Interval.h"

#include <QString>
#include <QUuid>

namespace halvane {

/// The x axis of a plot: wavelength (Å, the default), or line-of-sight velocity (km/s) relative to a
/// reference wavelength over a velocity domain.
struct PlotXAxisMode {
    enum class Kind { wavelength, velocity };

    Kind kind = Kind::wavelength;
    double referenceWavelength = 0.0; ///< Å; meaningful in velocity mode only
    Interval velocityDomainKmS;       ///< km/s; meaningful in velocity mode only
    /// km/s; the domain the velocity plot was set up with (Create, X Range), which zooming and
    /// panning stay inside and the full view returns to. Meaningful in velocity mode only.
    Interval fullVelocityDomainKmS;

    static PlotXAxisMode wavelength() { return {}; }
    /// A velocity plot set up over `velocityDomainKmS`, which is also its full view.
    static PlotXAxisMode velocity(double referenceWavelength, Interval velocityDomainKmS) {
        return {Kind::velocity, referenceWavelength, velocityDomainKmS, velocityDomainKmS};
    }
    /// The same plot showing `shownDomainKmS`: the reference wavelength and the full view stay.
    PlotXAxisMode showingVelocityDomain(Interval shownDomainKmS) const {
        PlotXAxisMode shown = *this;
        shown.velocityDomainKmS = shownDomainKmS;
        return shown;
    }
    bool isVelocity() const { return kind == Kind::velocity; }
    /// Both are velocity plots of the same setup (reference wavelength and full view), whatever part
    /// of it each shows: going from one to the other is a zoom or a pan, not a new plot.
    bool hasSameVelocitySetup(const PlotXAxisMode& other) const {
        return isVelocity() && other.isVelocity() && referenceWavelength == other.referenceWavelength &&
               fullVelocityDomainKmS == other.fullVelocityDomainKmS;
    }

    bool operator==(const PlotXAxisMode& other) const {
        if (kind != other.kind) {
            return false;
        }
        return kind == Kind::wavelength || (referenceWavelength == other.referenceWavelength &&
                                            velocityDomainKmS == other.velocityDomainKmS &&
                                            fullVelocityDomainKmS == other.fullVelocityDomainKmS);
    }
};

/// One velocity profile overlaid in a velocity plot.
struct VelocityOverlayEntry {
    QUuid id;
    QString label;
    double referenceWavelength = 0.0; ///< Å
    Interval velocityDomainKmS;       ///< km/s
    bool operator==(const VelocityOverlayEntry&) const = default;
};

} // namespace halvane
