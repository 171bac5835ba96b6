#pragma once

#include "SpectralLineRecords.h"

#include <QString>

#include <span>

namespace halvane {

/// The identity of a spectral line across windows, files and lists: the trimmed, lower-cased label,
/// "|", then the ascending wavelengths formatted "%.9f" and joined by ",".
QString lineKey(const QString& label, std::span<const double> wavelengths);

/// The line's first (smallest) wavelength, or the largest finite double when it has none.
double primaryWavelength(const SpectralLineEntry& line);

} // namespace halvane
