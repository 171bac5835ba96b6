#pragma once

#include "reduction/AscendingSpectrumScan.h"
#include "reduction/SpectrumReduction.h"
#include "spectrum/SpectrumRecords.h"
#include "support/HugePageAdvice.h"
#include "support/Result.h"
#include "support/UpperVectorState.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace halvane {

/// What a reader does with a sample whose wavelength or intensity is NaN or infinite.
enum class NonFiniteSamples {
    rejectFile, ///< keep it, so that finishing the spectrum rejects the whole file (primary images)
    leaveOut,   ///< drop it: archives mark masked pixels of extensions with NaN
};

/// What a reader knows about the order of the wavelengths it decodes.
enum class WavelengthOrder {
    unknown,            ///< a table column, a log-linear axis: each block is checked
    ascendsWhereFinite, ///< a linear formula with a positive step: never descends between finite ends
};

/// One decoded sample before it becomes a DataPoint.
struct DecodedSample {
    double wavelength = 0.0;
    double intensity = 0.0;
};

inline bool isFiniteSample(const DecodedSample& sample) {
    return std::isfinite(sample.wavelength) && std::isfinite(sample.intensity);
}

/// What decodeBlock made of a block.
struct DecodedBlock {
    std::size_t keptCount = 0; ///< samples written to the front of the buffer
    /// +0 while every intensity kept under rejectFile is finite, NaN after the first NaN or infinity.
    double intensityCheck = 0.0;
};

/// Decodes the samples from .. to - 1 into `out`, leaving out the non-finite ones under leaveOut.
/// A function of its own, never inlined into the collector's loop over blocks: there every double
/// is spilled around the scan's calls, and the compiler would keep this loop's running check in
/// memory too, a store and a reload on every sample.
template <NonFiniteSamples policy, typename SampleAt>
[[gnu::noinline]] DecodedBlock decodeBlock(SampleAt sampleAt, qsizetype from, qsizetype to, DataPoint* out) {
    std::size_t kept = 0;
    // x - x is +0 exactly for finite x, so the sum stays +0 until the first NaN or infinity.
    double intensityCheck = 0.0;
    for (qsizetype i = from; i < to; ++i) {
        const DecodedSample sample = sampleAt(i);
        out[kept] = DataPoint{sample.wavelength, sample.intensity};
        if constexpr (policy == NonFiniteSamples::leaveOut) {
            // Written either way, kept only when finite: no branch to mispredict.
            kept += std::size_t(isFiniteSample(sample));
        } else {
            ++kept;
            intensityCheck += sample.intensity - sample.intensity;
        }
    }
    return DecodedBlock{kept, intensityCheck};
}

/// How collectSpectrumSamples decodes a block unless told otherwise: sample by sample.
struct DecodeSampleBySample {
    template <NonFiniteSamples policy, typename SampleAt>
    DecodedBlock decode(const SampleAt& sampleAt, qsizetype from, qsizetype to, DataPoint* out) const {
        return decodeBlock<policy>(sampleAt, from, to, out);
    }
};

/// The finished spectrum of the samples sampleAt(0) .. sampleAt(count - 1), in this order: exactly what
/// finishSpectrum returns for them (after leaving out the non-finite ones under `policy` leaveOut). Samples
/// are decoded straight into the point list in blocks that an AscendingSpectrumScan reads while they are
/// cached, so an ascending axis costs one pass. Under `order`
/// ascendsWhereFinite the scan checks only what the decoding cannot promise. `sampleAt` must be cheap and
/// give the same sample for the same index; it is best a lambda that captures by value, so that no store of a
/// sample can alias what it reads. `blockDecode` may decode many samples at once, but must give exactly
/// what decodeBlock gives.
template <NonFiniteSamples policy, WavelengthOrder order = WavelengthOrder::unknown, typename SampleAt,
          typename BlockDecode = DecodeSampleBySample>
Result<ParsedData, FITSError>
collectSpectrumSamples(qsizetype count, SampleAt sampleAt, ParsedMetadata metadata, QString headerText,
                       int bucketCount, int displayBudget, const BlockDecode& blockDecode = {}) {
    qsizetype first = 0;
    qsizetype last = count - 1;
    if constexpr (policy == NonFiniteSamples::leaveOut) {
        // Masked pixels are mostly at the ends: the surviving run's ends are then known up front,
        // and the scan still applies. A masked pixel inside the run hands over to finishSpectrum.
        while (first <= last && !isFiniteSample(sampleAt(first))) {
            ++first;
        }
        while (last >= first && !isFiniteSample(sampleAt(last))) {
            --last;
        }
    }
    if (first > last) {
        return finishSpectrum({}, std::move(metadata), std::move(headerText), bucketCount, displayBudget);
    }
    const qsizetype runLength = last - first + 1;
    // An ascending axis runs from the first sample's wavelength to the last one's.
    AscendingSpectrumScan scan(std::size_t(runLength), sampleAt(first).wavelength, sampleAt(last).wavelength,
                               bucketCount, displayBudget);
    // The header's keyword lookups went through a QHash just before.
    clearUpperVectorState();
    PointList points;
    points.reserve(std::size_t(runLength));
    adviseHugePages(points.data(), points.capacity() * sizeof(DataPoint));
    // Each block is decoded straight into the point list's storage, by a function that nothing
    // there can alias. Growing the list a block at a time leaves the new points unset (PointList)
    // for the decode to write; the scan reads the block back while it is still cached.
    constexpr qsizetype blockSamples = 2048;
    for (qsizetype blockStart = first; blockStart <= last; blockStart += blockSamples) {
        const qsizetype blockEnd = std::min(last + 1, blockStart + blockSamples);
        const std::size_t blockFirstPoint = points.size();
        points.resize(blockFirstPoint + std::size_t(blockEnd - blockStart));
        const auto [kept, intensityCheck] = blockDecode.template decode<policy>(
            sampleAt, blockStart, blockEnd, points.data() + blockFirstPoint);
        points.resize(blockFirstPoint + kept);
        const std::span<const DataPoint> block = std::span<const DataPoint>(points).subspan(blockFirstPoint);
        // On a formula axis the wavelengths between the finite ends the scan requires are finite
        // and never descend; the samples kept under leaveOut are finite, and under rejectFile the
        // decoding checked the intensities.
        const bool isKnownOnTrack = order == WavelengthOrder::ascendsWhereFinite &&
                                    (policy == NonFiniteSamples::leaveOut || intensityCheck == 0.0);
        if (isKnownOnTrack) {
            scan.addAscendingFinite(block);
        } else {
            scan.add(block);
        }
    }
    return scan.finish(std::move(points), std::move(metadata), std::move(headerText));
}

} // namespace halvane
