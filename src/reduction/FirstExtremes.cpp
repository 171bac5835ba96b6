#include "FirstExtremes.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halvane {

namespace {

#if defined(__SSE2__)
// A point as one register: lane 0 the wavelength, lane 1 the intensity.
__m128d loadPoint(const DataPoint& point) {
    static_assert(sizeof(DataPoint) == 2 * sizeof(double) &&
                  offsetof(DataPoint, intensity) == sizeof(double));
    return _mm_loadu_pd(&point.wavelength);
}

double intensityOf(__m128d point) {
    return _mm_cvtsd_f64(_mm_unpackhi_pd(point, point));
}
#endif

// The first position from `from` on whose intensity equals `intensity`, or `from` when none does
// (only possible with a NaN).
std::size_t firstEqual(std::span<const DataPoint> samples, std::size_t from, double intensity) {
    for (std::size_t k = from; k < samples.size(); ++k) {
        if (samples[k].intensity == intensity) {
            return k;
        }
    }
    return from;
}

} // namespace

FirstExtremes firstExtremesOf(std::span<const DataPoint> samples) {
    constexpr std::size_t chunkPoints = 8;
    const DataPoint* const points = samples.data();
    const std::size_t end = samples.size();
    double lowestIntensity = points[0].intensity;
    double highestIntensity = lowestIntensity;
    // The chunk in which the extreme kept so far first appeared.
    std::size_t lowestChunk = 0;
    std::size_t highestChunk = 0;
    std::size_t k = 0;
#if defined(__SSE2__)
    // Whole points in two chains each; only lane 1, the intensity, is used. Which of -0.0 and 0.0
    // a chain keeps does not matter: chunks are compared and searched by value.
    for (; k + chunkPoints <= end; k += chunkPoints) {
        __m128d lowest0 = loadPoint(points[k]);
        __m128d lowest1 = loadPoint(points[k + 1]);
        __m128d highest0 = lowest0;
        __m128d highest1 = lowest1;
        for (std::size_t m = k + 2; m < k + chunkPoints; m += 2) {
            const __m128d point0 = loadPoint(points[m]);
            const __m128d point1 = loadPoint(points[m + 1]);
            lowest0 = _mm_min_pd(point0, lowest0);
            lowest1 = _mm_min_pd(point1, lowest1);
            highest0 = _mm_max_pd(point0, highest0);
            highest1 = _mm_max_pd(point1, highest1);
        }
        const double chunkLowest = intensityOf(_mm_min_pd(lowest0, lowest1));
        const double chunkHighest = intensityOf(_mm_max_pd(highest0, highest1));
        // Only a strictly lower or higher chunk can hold an earlier-unseen extreme.
        const bool isLower = chunkLowest < lowestIntensity;
        const bool isHigher = chunkHighest > highestIntensity;
        lowestIntensity = isLower ? chunkLowest : lowestIntensity;
        lowestChunk = isLower ? k : lowestChunk;
        highestIntensity = isHigher ? chunkHighest : highestIntensity;
        highestChunk = isHigher ? k : highestChunk;
    }
#endif
    // The rest (all of it without SSE2) as one last chunk.
    if (k < end) {
        double chunkLowest = points[k].intensity;
        double chunkHighest = chunkLowest;
        for (std::size_t m = k + 1; m < end; ++m) {
            chunkLowest = std::min(chunkLowest, points[m].intensity);
            chunkHighest = std::max(chunkHighest, points[m].intensity);
        }
        if (chunkLowest < lowestIntensity) {
            lowestIntensity = chunkLowest;
            lowestChunk = k;
        }
        if (chunkHighest > highestIntensity) {
            highestIntensity = chunkHighest;
            highestChunk = k;
        }
    }
    return {firstEqual(samples, lowestChunk, lowestIntensity),
            firstEqual(samples, highestChunk, highestIntensity)};
}

} // namespace halvane
