#include "IntensityScaling.h"

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

void scaleOptional(std::optional<double>& value, double factor) {
    if (value) {
        *value *= factor;
        if (!std::isfinite(*value)) {
            value.reset();
        }
    }
}

} // namespace

double intensityScale(std::span<const double> intensities) {
    double largest = 0.0;
    for (double intensity : intensities) {
        largest = std::max(largest, std::abs(intensity));
    }
    if (!(largest > 0.0) || !std::isfinite(largest)) {
        return 1.0;
    }
    int exponent = 0;
    // largest = m·2^exponent with 0.5 ≤ m < 1; 2^(exponent − 1) is at most `largest`, so it is finite
    // even for the largest double, and the scaled intensities lie within [−2, 2).
    std::frexp(largest, &exponent);
    return std::ldexp(1.0, exponent - 1);
}

void scaleIntensityUnits(LineMeasurement& measurement, double factor) {
    measurement.continuum.c0 *= factor;
    measurement.continuum.c1 *= factor;
    measurement.flux *= factor;
    scaleOptional(measurement.fluxError, factor);
    measurement.extreme *= factor;
    scaleOptional(measurement.continuumAtCentroid, factor);
    measurement.noiseSigma *= factor;
    if (measurement.gaussian) {
        GaussianLineFit& fit = *measurement.gaussian;
        fit.amplitude *= factor;
        fit.amplitudeError *= factor;
        fit.flux *= factor;
        fit.fluxError *= factor;
    }
}

} // namespace halvane
