#include "ShortRunExtremes.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halvane {

FirstExtremes firstExtremesOfShortRun(std::span<const DataPoint> samples) {
    const DataPoint* const points = samples.data();
    const std::size_t count = std::min(samples.size(), maximumShortRunLength);
#if defined(__SSE2__)
    static_assert(sizeof(DataPoint) == 2 * sizeof(double) &&
                  offsetof(DataPoint, intensity) == sizeof(double));
    // Intensities two at a time: the upper lanes of two neighbouring points. An odd last sample is
    // paired with itself, which changes neither extreme nor the first position equal to it.
    const auto intensityPair = [&](std::size_t i) {
        const std::size_t next = std::min(i + 1, count - 1);
        return _mm_unpackhi_pd(_mm_loadu_pd(&points[i].wavelength), _mm_loadu_pd(&points[next].wavelength));
    };
    __m128d lowest = intensityPair(0);
    __m128d highest = lowest;
    for (std::size_t i = 2; i < count; i += 2) {
        const __m128d pair = intensityPair(i);
        lowest = _mm_min_pd(pair, lowest);
        highest = _mm_max_pd(pair, highest);
    }
    // Both lanes hold each extreme after folding the other lane in.
    lowest = _mm_min_pd(lowest, _mm_shuffle_pd(lowest, lowest, 1));
    highest = _mm_max_pd(highest, _mm_shuffle_pd(highest, highest, 1));
    std::uint64_t isLowest = 0;
    std::uint64_t isHighest = 0;
    for (std::size_t i = 0; i < count; i += 2) {
        const __m128d pair = intensityPair(i);
        isLowest |= std::uint64_t(_mm_movemask_pd(_mm_cmpeq_pd(pair, lowest))) << i;
        isHighest |= std::uint64_t(_mm_movemask_pd(_mm_cmpeq_pd(pair, highest))) << i;
    }
    // A sample equal to an extreme exists (the extreme came from one), so each mask has a bit set.
    return {static_cast<std::size_t>(std::countr_zero(isLowest)),
            static_cast<std::size_t>(std::countr_zero(isHighest))};
#else
    FirstExtremes kept;
    double lowestIntensity = points[0].intensity;
    double highestIntensity = lowestIntensity;
    for (std::size_t i = 1; i < count; ++i) {
        const double intensity = points[i].intensity;
        const bool isLower = intensity < lowestIntensity;
        const bool isHigher = intensity > highestIntensity;
        kept.lowest = isLower ? i : kept.lowest;
        lowestIntensity = isLower ? intensity : lowestIntensity;
        kept.highest = isHigher ? i : kept.highest;
        highestIntensity = isHigher ? intensity : highestIntensity;
    }
    return kept;
#endif
}

} // namespace halvane
