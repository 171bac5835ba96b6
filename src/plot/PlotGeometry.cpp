#include "PlotGeometry.h"

double wavelengthToVelocity(double wavelength, double referenceWavelength) {
    return (wavelength / referenceWavelength - 1.0) * speedOfLight;
}

double velocityToWavelength(double velocityKmS, double referenceWavelength) {
    return referenceWavelength * (velocityKmS / speedOfLight + 1.0);
}
