#pragma once

#include "FitsKeywords.h"
#include "SpectrumSampleCollector.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halvane {

/// The raw values of samples i and i + 1 of a big-endian BITPIX -64 array as one register (lane 0
/// sample i): one 16-byte load, the bytes of each lane reversed by word shuffles and shifts.
struct BigEndianFloat64Pair {
    const uchar* data = nullptr;

#if defined(__SSE2__)
    __m128d operator()(qsizetype i) const {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 8 * i));
        // Reverse the four 16-bit words of each lane, then the two bytes of each word.
        bytes = _mm_shufflehi_epi16(_mm_shufflelo_epi16(bytes, 0x1B), 0x1B);
        bytes = _mm_or_si128(_mm_slli_epi16(bytes, 8), _mm_srli_epi16(bytes, 8));
        return _mm_castsi128_pd(bytes);
    }
#endif
};

/// The raw values of samples i and i + 1 from a per-sample decode, for the sample types without a
/// vector decode of their own.
template <typename Decode> struct DecodedPair {
    const uchar* data = nullptr;
    Decode decode;

#if defined(__SSE2__)
    __m128d operator()(qsizetype i) const {
        return _mm_set_pd(decode(data, i + 1), decode(data, i));
    }
#endif
};

/// Decodes the blocks of a FITS image on a linear axis two samples at a time: wavelength
/// (i + 1 - CRPIX1) * CDELT1 + CRVAL1 and intensity raw * BSCALE + BZERO, each in exactly the
/// operations and order of the per-sample formula, so every value is the same to the bit. Without
/// SSE2 it decodes sample by sample.
template <typename RawPair> struct LinearAxisBlockDecode {
    RawPair rawPair;
    FitsSpectralAxis axis;
    double scale = 1.0;
    double zero = 0.0;

    /// decodeBlock's result for the same samples; sampleAt must be the per-sample formula of the
    /// same image (it decodes an odd last sample).
    template <NonFiniteSamples policy, typename SampleAt>
    [[gnu::noinline]] DecodedBlock decode(const SampleAt& sampleAt, qsizetype from, qsizetype to,
                                          DataPoint* out) const {
#if defined(__SSE2__)
        static_assert(sizeof(DataPoint) == 2 * sizeof(double) &&
                      offsetof(DataPoint, intensity) == sizeof(double));
        // Local copies: the stores into the point list cannot alias them.
        const RawPair pairAt = rawPair;
        const __m128d referencePixel = _mm_set1_pd(axis.referencePixel);
        const __m128d increment = _mm_set1_pd(axis.increment);
        const __m128d referenceValue = _mm_set1_pd(axis.referenceValue);
        const __m128d scales = _mm_set1_pd(scale);
        const __m128d zeros = _mm_set1_pd(zero);
        const __m128d two = _mm_set1_pd(2.0);
        // The pixel numbers i + 1 of the pair; counting up by 2.0 stays exact far beyond any file.
        __m128d pixel = _mm_set_pd(double(from + 2), double(from + 1));
        // x - x is +0, all bits clear, exactly for finite x: ORing the differences keeps a bit set
        // once any value checked was NaN or infinite.
        __m128d nonFinite = _mm_setzero_pd();
        qsizetype i = from;
        for (; i + 2 <= to; i += 2) {
            const __m128d intensities = _mm_add_pd(_mm_mul_pd(pairAt(i), scales), zeros);
            const __m128d wavelengths =
                _mm_add_pd(_mm_mul_pd(_mm_sub_pd(pixel, referencePixel), increment), referenceValue);
            pixel = _mm_add_pd(pixel, two);
            nonFinite = _mm_or_pd(nonFinite, _mm_sub_pd(intensities, intensities));
            if constexpr (policy == NonFiniteSamples::leaveOut) {
                nonFinite = _mm_or_pd(nonFinite, _mm_sub_pd(wavelengths, wavelengths));
            }
            DataPoint* const pair = out + (i - from);
            _mm_storeu_pd(&pair[0].wavelength, _mm_unpacklo_pd(wavelengths, intensities));
            _mm_storeu_pd(&pair[1].wavelength, _mm_unpackhi_pd(wavelengths, intensities));
        }
        bool isAllFinite =
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(nonFinite), _mm_setzero_si128())) == 0xFFFF;
        std::size_t count = std::size_t(i - from);
        if (i < to) {
            const DecodedSample last = sampleAt(i);
            out[count++] = DataPoint{last.wavelength, last.intensity};
            isAllFinite = isAllFinite && std::isfinite(last.intensity) &&
                          (policy == NonFiniteSamples::rejectFile || std::isfinite(last.wavelength));
        }
        if constexpr (policy == NonFiniteSamples::leaveOut) {
            if (isAllFinite) {
                return DecodedBlock{count, 0.0};
            }
            // Masked pixels inside the run: keep the finite samples, in order.
            std::size_t kept = 0;
            for (std::size_t k = 0; k < count; ++k) {
                const DataPoint point = out[k];
                out[kept] = point;
                kept += std::size_t(isFiniteSample(DecodedSample{point.wavelength, point.intensity}));
            }
            return DecodedBlock{kept, 0.0};
        } else {
            return DecodedBlock{count, isAllFinite ? 0.0 : std::numeric_limits<double>::quiet_NaN()};
        }
#else
        return decodeBlock<policy>(sampleAt, from, to, out);
#endif
    }
};

} // namespace halvane
