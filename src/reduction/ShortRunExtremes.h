#pragma once

#include "FirstExtremes.h"
#include "spectrum/SpectrumRecords.h"

#include <cstddef>
#include <span>

namespace halvane {

/// The longest run firstExtremesOfShortRun accepts.
inline constexpr std::size_t maximumShortRunLength = 64;

/// The first sample of `samples` with the lowest intensity and the first with the highest, as
/// keepFirstExtremes picks them (-0.0 and 0.0 count as equal, the earlier stays), for a run of 1 to
/// maximumShortRunLength samples none of whose intensities is NaN. Made for the short slots of a
/// dense window: the extreme values are found first, in independent chains, then the first sample
/// equal to each is picked out of a bit mask, so noisy data costs no mispredicted branches.
FirstExtremes firstExtremesOfShortRun(std::span<const DataPoint> samples);

} // namespace halvane
