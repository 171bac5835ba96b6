#pragma once

#include "reduction/DisplaySlots.h"
#include "reduction/SpectrumReduction.h"
#include "spectrum/SpectrumRecords.h"

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

namespace halvane::testing_support {

/// The exact bits of each point's wavelength and intensity, for comparing point lists whose points
/// carry no position (a copy says nothing about where it came from): -0.0 and 0.0 differ here.
inline std::vector<std::array<std::uint64_t, 2>> sampleBitsOf(std::span<const DataPoint> points) {
    std::vector<std::array<std::uint64_t, 2>> bits;
    bits.reserve(points.size());
    for (const DataPoint& point : points) {
        bits.push_back(
            {std::bit_cast<std::uint64_t>(point.wavelength), std::bit_cast<std::uint64_t>(point.intensity)});
    }
    return bits;
}

/// The plain display reduction of points[begin, end) as positions in `points`.
inline std::vector<std::size_t> plainWindowReductionIndices(std::span<const DataPoint> points,
                                                            std::size_t begin, std::size_t end, int budget,
                                                            double loWavelength, double hiWavelength) {
    std::vector<std::size_t> indices =
        reduceForDisplayIndices(points.subspan(begin, end - begin), budget, loWavelength, hiWavelength);
    for (std::size_t& index : indices) {
        index += begin;
    }
    return indices;
}

} // namespace halvane::testing_support
