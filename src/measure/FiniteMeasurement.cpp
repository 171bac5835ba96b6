/*
 * Cleans a line measurement of values that are not finite. A non-finite core value (flux, extreme,
 * noise or continuum line) fails the whole measurement, while optional results are dropped one by
 * one, a value taking its error with it. A Gaussian fit with any non-finite parameter or error is
 * removed and the fit flag set; otherwise only its optional extras are pruned.
 */
#include "FiniteMeasurement.h"

#include "MeasurementErrorTexts.h"

#include <cmath>
#include <initializer_list>

namespace halvane {

namespace {

bool allFinite(std::initializer_list<double> values) {
    for (const double value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

/// Drops a value that is not finite together with its error, and an error that is not finite.
void keepFinite(std::optional<double>& value, std::optional<double>& error) {
    // A dropped value takes its error with it even when that error is finite; a kept value loses
    // only an error that is not finite.
    if (value && !std::isfinite(*value)) {
        value.reset();
        error.reset();
    }
    if (error && !std::isfinite(*error)) {
        error.reset();
    }
}

void keepFinite(std::optional<double>& value) {
    if (value && !std::isfinite(*value)) {
        value.reset();
    }
}

} // namespace

Result<LineMeasurement, MeasurementError> withFiniteValues(LineMeasurement measurement) {
    LineMeasurement& m = measurement;
    if (!allFinite({m.flux, m.extreme, m.extremeWavelength, m.noiseSigma, m.continuum.c0, m.continuum.c1,
                    m.continuum.pivot})) {
        return measurement_errors::valuesTooLarge();
    }
    keepFinite(m.fluxError);
    keepFinite(m.equivalentWidth, m.equivalentWidthError);
    keepFinite(m.centroid, m.centroidError);
    keepFinite(m.momentSigma);
    keepFinite(m.momentFWHM);
    keepFinite(m.fwhm);
    keepFinite(m.continuumAtCentroid);
    keepFinite(m.derSNR);
    keepFinite(m.rest);
    keepFinite(m.z);
    keepFinite(m.czKmS);
    // The fit's core numbers are all or nothing, so one bad entry removes the whole fit.
    if (m.gaussian) {
        GaussianLineFit& fit = *m.gaussian;
        if (!allFinite({fit.centre, fit.centreError, fit.sigma, fit.sigmaError, fit.fwhm, fit.fwhmError,
                        fit.amplitude, fit.amplitudeError, fit.flux, fit.fluxError})) {
            m.gaussian.reset();
            m.flags.set(MeasurementFlag::fit);
        } else {
            keepFinite(fit.equivalentWidth, fit.equivalentWidthError);
            keepFinite(fit.reducedChiSquare);
        }
    }
    return measurement;
}

} // namespace halvane
