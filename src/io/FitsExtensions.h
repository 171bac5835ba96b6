#pragma once

#include "FitsBinaryTable.h"
#include "FitsReader.h"
#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <QByteArrayView>

namespace halvane {

/// The size of an HDU's data unit as its header declares it.
struct HduDataSize {
    enum class Kind {
        known,         ///< `bytes` is the size, and the file holds it
        unknown,       ///< a keyword the size needs is missing or invalid
        beyondTheFile, ///< the declared size is more than the file holds (or than 64 bits count)
    };
    Kind kind = Kind::unknown;
    qsizetype bytes = 0;

    bool operator==(const HduDataSize&) const = default;
};

/// |BITPIX| / 8 x GCOUNT x (PCOUNT + NAXIS1 x ... x NAXISn) bytes (the product is 0 for NAXIS = 0;
/// PCOUNT defaults to 0 and GCOUNT to 1), checked against the `availableBytes` after the header
/// with overflow-safe arithmetic.
HduDataSize hduDataSize(const FitsHeader& header, qsizetype availableBytes);

/// What the extension walk makes of one extension header.
struct ExtensionSpectrum {
    enum class Kind {
        image, ///< an IMAGE with NAXIS = 1: the walk reads it and ends
        table, ///< a BINTABLE with spectrum columns (`tableLayout`): the walk reads it and ends
        none,  ///< anything else: the walk passes over its data to the next extension
    };
    Kind kind = Kind::none;
    std::optional<TableSpectrumLayout> tableLayout;
};

/// The spectrum an extension header offers the walk, if any.
ExtensionSpectrum extensionSpectrumOf(const FitsHeader& extension);

/// Reads the spectrum of a file whose primary HDU has no data (NAXIS = 0): the extensions are
/// walked in file order and the first usable one is read, an IMAGE with NAXIS = 1 or a BINTABLE
/// with spectrum columns. Non-finite samples are left out. The names come from the primary header,
/// then from the extension's; the header text is both headers, one after the other.
/// Without a usable extension: "Only 1D FITS profiles are supported.".
Result<ParsedData, FITSError> readSpectrumFromExtensions(QByteArrayView fileBytes, const FitsHeader& primary,
                                                         int bucketCount, int displayBudget);

} // namespace halvane
