#pragma once

#include "DisplaySlots.h"
#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <optional>
#include <span>
#include <vector>

namespace halvane {

/// finishSpectrum's work done while the samples arrive, for samples in ascending wavelength order
/// whose first and last wavelength are known before the first is read (a FITS axis with a positive
/// increment, or a list already in memory). The wavelength extremes are then known, so validation,
/// intensity extremes, buckets and display slots all come from one read of the samples instead of
/// a second pass over millions of points. finish() returns exactly what finishSpectrum returns.
/// Since the samples ascend, the samples of one bucket and one slot are consecutive: the scan checks
/// each block's order and finiteness in one pass, finds where each run ends by a binary search for
/// the next bucket or slot start, and takes each run's first extremes chunk by chunk.
class AscendingSpectrumScan {
public:
    /// A scan for `sampleCount` samples from firstWavelength to lastWavelength, with finishSpectrum's
    /// bucket count and display budget.
    AscendingSpectrumScan(std::size_t sampleCount, double firstWavelength, double lastWavelength,
                          int bucketCount, int displayBudget);

    /// Whether the scan can do the work in one pass: there is something to reduce, a positive span
    /// and at least one bucket. Otherwise add() does nothing and finish() hands over to finishSpectrum.
    bool isApplicable() const { return m_isApplicable; }

    /// Takes the next samples (in the order of the final point list). False once the samples are
    /// known not to be finite and ascending between the announced ends; later samples are ignored.
    /// A reader calls it on blocks of a few thousand samples it has just made, while they are cached.
    bool add(std::span<const DataPoint> points);

    /// add() for a block its caller knows to be finite and never descending (a reader decoding a
    /// linear axis with finite ends, whose formula cannot descend, and checking the intensities
    /// while it decodes): only the block's ends are compared with the samples before it and the
    /// announced last wavelength. Memory-safe whatever the block holds, but the result is only
    /// right when the promise holds.
    bool addAscendingFinite(std::span<const DataPoint> points);

    /// The display reduction of the samples added so far as positions in `points` (the list they
    /// were added from): what finish() turns into the display points.
    std::vector<std::size_t> displayPointIndices(std::span<const DataPoint> points) const {
        return m_slots.reducedIndices(points);
    }

    /// The buckets filled so far.
    const std::vector<BucketRange>& buckets() const { return m_buckets; }

    /// The finished spectrum of `points`, the very samples given to add() in the same order: from
    /// the scan when every sample was on track, else from finishSpectrum (which also reports the
    /// errors). Called once, after the last add().
    Result<ParsedData, FITSError> finish(PointList points, std::optional<ParsedMetadata> metadata,
                                         std::optional<QString> headerText);

private:
    template <typename BlockCheck> bool addBlock(std::span<const DataPoint> points, BlockCheck isOnTrack);
    // Folds a block that is on track into the buckets and slots.
    void addRuns(std::span<const DataPoint> points);

    bool m_isApplicable = false;
    bool m_isOnTrack = false;
    std::size_t m_sampleCount = 0;
    std::size_t m_addedCount = 0;
    int m_bucketCount = 0;
    int m_displayBudget = 0;
    qsizetype m_bucketTotal = 0;
    double m_firstWavelength = 0.0;
    double m_lastWavelength = 0.0;
    double m_span = 0.0;
    double m_previousWavelength = 0.0;
    std::vector<BucketRange> m_buckets;
    DisplaySlots m_slots{0};
    // Where each bucket and slot begins; the scan compares the next start instead of dividing.
    std::vector<double> m_bucketStarts;
    std::vector<double> m_slotStarts;
    qsizetype m_bucket = 0; ///< the bucket of the last sample added
    qsizetype m_slot = 0;   ///< the slot of the last sample added
};

} // namespace halvane
