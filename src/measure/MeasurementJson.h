#pragma once

#include "LineMeasurement.h"

#include <QString>

#include <optional>

namespace halvane {

/// The name a continuum mode is written with: "ends", "sidebands" or "normalised".
QString continuumModeName(ContinuumMode mode);

/// The name a noise source is written with: "sidebands" or "derSnr".
QString noiseSourceName(NoiseSource source);

/// A measured number as JSON text: the shortest form that reads back as the same double, "null"
/// when the value is absent or not finite (JSON has no NaN or infinity).
QString measurementNumberText(std::optional<double> value);

/// The members of the JSON object of one measurement, comma-separated and without the braces so
/// that a caller can put its own keys first: range, continuum {mode, c0, c1, pivot, windows},
/// validSamples, maskedSamples, flux, fluxError, equivalentWidth, equivalentWidthError, centroid,
/// centroidError, momentFWHM, fwhm, extreme, extremeWavelength, continuumAtCentroid, derSNR, rest,
/// z, czKmS, gaussian (object or null), noise {source, sigma} and flags, always all and in this
/// order; null for every undefined value.
QString measurementJsonMembers(const LineMeasurement& measurement);

} // namespace halvane
