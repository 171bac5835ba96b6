#pragma once

#include "spectrum/SpectrumRecords.h"

#include <cstddef>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halvane {

/// Whether the wavelengths of `points` never descend and every wavelength and intensity is finite,
/// sample by sample: the plain rule. True for an empty list.
inline bool isAscendingAndFinitePlain(std::span<const DataPoint> points) {
    const DataPoint* const samples = points.data();
    bool isOnTrack = true;
    for (std::size_t k = 0; k < points.size(); ++k) {
        // x - x is 0 exactly when x is finite; a NaN fails every comparison.
        isOnTrack &= (samples[k].wavelength - samples[k].wavelength == 0.0) &
                     (samples[k].intensity - samples[k].intensity == 0.0) &
                     (k == 0 || samples[k].wavelength >= samples[k - 1].wavelength);
    }
    return isOnTrack;
}

#if defined(__SSE2__)
/// isAscendingAndFinitePlain with a whole point in one SSE2 register (lane 0 the wavelength, lane 1
/// the intensity): no branch and no early exit, so a block costs one streaming pass.
inline bool isAscendingAndFiniteSse2(std::span<const DataPoint> points) {
    static_assert(sizeof(DataPoint) == 2 * sizeof(double) &&
                  offsetof(DataPoint, intensity) == sizeof(double));
    if (points.empty()) {
        return true;
    }
    const DataPoint* const samples = points.data();
    const std::size_t count = points.size();
    const __m128d zero = _mm_setzero_pd();
    __m128d previous = _mm_loadu_pd(&samples[0].wavelength);
    __m128d isFinite = _mm_cmpeq_pd(_mm_sub_pd(previous, previous), zero);
    __m128d isOrdered = _mm_cmpeq_pd(zero, zero);
    for (std::size_t k = 1; k < count; ++k) {
        const __m128d point = _mm_loadu_pd(&samples[k].wavelength);
        isFinite = _mm_and_pd(isFinite, _mm_cmpeq_pd(_mm_sub_pd(point, point), zero));
        isOrdered = _mm_and_pd(isOrdered, _mm_cmpge_pd(point, previous));
        previous = point;
    }
    // Both lanes must be finite; only the wavelength lane must ascend.
    return _mm_movemask_pd(isFinite) == 3 && (_mm_movemask_pd(isOrdered) & 1) != 0;
}
#endif

/// Whether the wavelengths of `points` never descend and every sample is finite, the way this
/// processor does it fastest; always the same answer as isAscendingAndFinitePlain.
inline bool isAscendingAndFinite(std::span<const DataPoint> points) {
#if defined(__SSE2__)
    return isAscendingAndFiniteSse2(points);
#else
    return isAscendingAndFinitePlain(points);
#endif
}

} // namespace halvane
