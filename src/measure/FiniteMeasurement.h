#pragma once

#include "LineMeasurement.h"

namespace halvane {

/// A measurement as it may be reported: intensities or wavelengths near the largest double can
/// overflow a sum, a square or a product on the way, and a number that overflowed is no
/// measurement. A value that must exist (the flux, the extreme and its wavelength, the continuum,
/// the noise σ) that is not finite refuses the whole measurement with "The samples' values are too
/// large to measure."; an optional value that is not finite becomes absent with its error; a
/// Gaussian with a value that is not finite is dropped and flagged `fit`.
Result<LineMeasurement, MeasurementError> withFiniteValues(LineMeasurement measurement);

} // namespace halvane
