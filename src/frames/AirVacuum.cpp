#include "AirVacuum.h"

#include <cmath>

namespace halvane {

double refractiveIndexOfAir(double vacuumAngstroms) {
    const double wavenumberPerMicron = 1e4 / vacuumAngstroms;
    const double squared = wavenumberPerMicron * wavenumberPerMicron;
    return 1.0 + 8.34254e-5 + 2.406147e-2 / (130.0 - squared) + 1.5998e-4 / (38.9 - squared);
}

double airFromVacuum(double vacuumAngstroms) {
    if (!(vacuumAngstroms >= airVacuumLowerLimitAngstroms)) {
        return vacuumAngstroms;
    }
    return vacuumAngstroms / refractiveIndexOfAir(vacuumAngstroms);
}

double vacuumFromAir(double airAngstroms) {
    if (!(airAngstroms >= airVacuumLowerLimitAngstroms)) {
        return airAngstroms;
    }
    // The index changes by about 1e-6 across the whole range, so each step shrinks the error a
    // millionfold: two or three steps reach the tolerance; the cap only guards against NaN or inf.
    constexpr double relativeTolerance = 1e-10;
    constexpr int maximumSteps = 20;
    double vacuum = airAngstroms * refractiveIndexOfAir(airAngstroms);
    for (int step = 0; step < maximumSteps; ++step) {
        const double next = airAngstroms * refractiveIndexOfAir(vacuum);
        const bool converged = std::abs(next - vacuum) <= relativeTolerance * next;
        vacuum = next;
        if (converged) {
            break;
        }
    }
    return vacuum;
}

double wavelengthInDisplayMedium(double angstroms, Medium seriesMedium, Medium displayMedium) {
    if (seriesMedium == Medium::vacuum && displayMedium == Medium::air) {
        return airFromVacuum(angstroms);
    }
    if (seriesMedium == Medium::air && displayMedium == Medium::vacuum) {
        return vacuumFromAir(angstroms);
    }
    return angstroms;
}

} // namespace halvane
