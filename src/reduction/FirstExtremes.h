#pragma once

#include "spectrum/SpectrumRecords.h"

#include <cstddef>
#include <span>

namespace halvane {

/// Positions, in the list they were found in, of the first lowest and the first highest intensity.
struct FirstExtremes {
    std::size_t lowest = 0;
    std::size_t highest = 0;
};

/// The first sample of `samples` with the lowest intensity and the first with the highest: what a
/// fold in list order that only lets a strictly lower or higher sample replace the one it keeps
/// picks (keepFirstExtremes), so -0.0 and 0.0 count as equal and the earlier one stays. `samples`
/// must not be empty. The intensities are read in independent minimum and maximum chains a chunk at
/// a time, without tracking positions; only the chunk where the final extreme first appears is
/// searched for its first sample. With a NaN intensity the positions are unspecified but lie inside
/// `samples`.
FirstExtremes firstExtremesOf(std::span<const DataPoint> samples);

} // namespace halvane
