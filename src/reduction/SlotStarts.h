#pragma once

#include <QtGlobal>

#include <vector>

namespace halvane {

/// Where each slot (or bucket) of a wavelength span begins, for lists whose wavelengths ascend
/// from firstWavelength to lastWavelength: for every w in that closed range and every k in
/// 1 .. slotCount - 1, clampedSlotIndex((w - firstWavelength) / span * slotCount, slotCount) >= k
/// exactly when w >= starts[k]. starts[0] is -infinity, starts[slotCount] is +infinity, and a slot
/// that no wavelength of the range reaches starts at +infinity. A sorted scan then finds a sample's
/// slot by comparing with the next start instead of dividing for every sample, with the very
/// same result. Requires finite ends with lastWavelength > firstWavelength and slotCount >= 1.
std::vector<double> slotStartWavelengths(double firstWavelength, double lastWavelength, qsizetype slotCount);

} // namespace halvane
