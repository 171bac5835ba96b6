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
    // Intensities two at a time: the upper lanes of two neighbouring points. The last sample seeds
    // the chains (any sample of the run may, the extremes stay the same), and when the count is odd
    // it is compared on its own.
    const auto intensityPair = [&](std::size_t i) {
        return _mm_unpackhi_pd(_mm_loadu_pd(&points[i].wavelength), _mm_loadu_pd(&points[i + 1].wavelength));
    };
    const std::size_t pairedCount = count & ~std::size_t(1);
    const __m128d lastPoint = _mm_loadu_pd(&points[count - 1].wavelength);
    const __m128d last = _mm_unpackhi_pd(lastPoint, lastPoint);
    // Two chains each, so that the next comparison need not wait for the one before.
    __m128d lowest0 = last;
    __m128d highest0 = last;
    __m128d lowest1 = last;
    __m128d highest1 = last;
    std::size_t i = 0;
    for (; i + 4 <= pairedCount; i += 4) {
        const __m128d pair0 = intensityPair(i);
        const __m128d pair1 = intensityPair(i + 2);
        lowest0 = _mm_min_pd(pair0, lowest0);
        highest0 = _mm_max_pd(pair0, highest0);
        lowest1 = _mm_min_pd(pair1, lowest1);
        highest1 = _mm_max_pd(pair1, highest1);
    }
    if (i < pairedCount) {
        const __m128d pair = intensityPair(i);
        lowest0 = _mm_min_pd(pair, lowest0);
        highest0 = _mm_max_pd(pair, highest0);
    }
    __m128d lowest = _mm_min_pd(lowest0, lowest1);
    __m128d highest = _mm_max_pd(highest0, highest1);
    // Both lanes hold each extreme after folding the other lane in.
    lowest = _mm_min_pd(lowest, _mm_shuffle_pd(lowest, lowest, 1));
    highest = _mm_max_pd(highest, _mm_shuffle_pd(highest, highest, 1));
    std::uint64_t isLowest = 0;
    std::uint64_t isHighest = 0;
    for (i = 0; i < pairedCount; i += 2) {
        const __m128d pair = intensityPair(i);
        isLowest |= std::uint64_t(_mm_movemask_pd(_mm_cmpeq_pd(pair, lowest))) << i;
        isHighest |= std::uint64_t(_mm_movemask_pd(_mm_cmpeq_pd(pair, highest))) << i;
    }
    if (pairedCount < count) {
        isLowest |= std::uint64_t(_mm_movemask_pd(_mm_cmpeq_pd(last, lowest)) & 1) << pairedCount;
        isHighest |= std::uint64_t(_mm_movemask_pd(_mm_cmpeq_pd(last, highest)) & 1) << pairedCount;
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
