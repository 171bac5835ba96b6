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

    static PlotXAxisMode wavelength() { return {}; }
    static PlotXAxisMode velocity(double referenceWavelength, Interval velocityDomainKmS) {
        return {Kind::velocity, referenceWavelength, velocityDomainKmS};
    }
    bool isVelocity() const { return kind == Kind::velocity; }

    bool operator==(const PlotXAxisMode& other) const {
        if (kind != other.kind) {
            return false;
        }
        return kind == Kind::wavelength || (referenceWavelength == other.referenceWavelength &&
                                            velocityDomainKmS == other.velocityDomainKmS);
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
