#pragma once

#include "FitsReader.h"

#include <QByteArrayView>

#include <optional>

namespace halvane {

/// The most bytes of one header searched for its END card while a file arrives in pieces: 4096
/// blocks of 2880 bytes (147,456 cards, 11.25 MiB), far beyond any real header. Past it the reader
/// is handed the bytes so far and reports the header as missing its END card.
inline constexpr qsizetype maxArrivingHeaderBytes = qsizetype(4096) * 2880;

/// What the reader does after one HDU's header, as that header declares it.
struct HduDataNeed {
    enum class Kind {
        readsData, ///< reads the first `bytes` of this HDU's data, and no further in the file
        skipsData, ///< passes over `bytes` of data (then the padding to a whole block) to the next HDU
        stops,     ///< needs nothing after this header (it refuses the header, or cannot find the next HDU)
    };
    Kind kind = Kind::stops;
    qsizetype bytes = 0; ///< the largest qsizetype when the declared size does not fit 63 bits

    bool operator==(const HduDataNeed&) const = default;
};

/// The need of the primary HDU: a 1-D image (NAXIS = 1) reads NAXIS1 x |BITPIX| / 8 bytes once its
/// NAXIS1 and BITPIX pass the reader's checks; no data (NAXIS = 0) moves on to the first extension;
/// anything else stops.
HduDataNeed primaryHduDataNeed(const FitsHeader& header);

/// The need of an extension on the walk to the first usable one: a 1-D IMAGE reads its samples as
/// the primary image does, a BINTABLE with spectrum columns reads NAXIS1 x NAXIS2 bytes of rows
/// (never its heap), any other extension skips the data hduDataSize declares, or stops when that
/// size is unknown.
HduDataNeed extensionHduDataNeed(const FitsHeader& header);

/// Where the reading of a FITS file stands while its bytes arrive in order. Start with the default
/// and pass on the cursor each call returns.
struct FitsReadCursor {
    qsizetype hduStart = 0;            ///< offset of the current HDU's first card
    bool isPrimary = true;             ///< the current HDU is the primary one
    qsizetype headerSearchedBytes = 0; ///< cards of the current header already known not to be END
    std::optional<qsizetype> readEnd;  ///< once known: the reader reads nothing at or past this offset

    bool operator==(const FitsReadCursor&) const = default;
};

/// How many first bytes of a FITS file the reader needs, as far as the bytes at hand tell.
struct FitsReadNeed {
    enum class Kind {
        moreBytes, ///< the reader needs `requiredBytes`; get `wantedBytes` (or all there is), then ask again
        enough,    ///< the bytes at hand hold everything the reader reads
    };
    Kind kind = Kind::enough;
    qsizetype requiredBytes = 0; ///< the first bytes the reader cannot do without; saturates
    qsizetype wantedBytes = 0;   ///< the same rounded up to whole 2880-byte blocks; saturates
    FitsReadCursor cursor;       ///< for the next call

    bool operator==(const FitsReadNeed&) const = default;
};

/// The next need of the FITS reader (readFITSSpectrum) given `firstBytes`, the first bytes of a file
/// that arrives in order, and the cursor of the previous call. Header blocks are asked for one at a
/// time until END (up to maxArrivingHeaderBytes), then exactly the data that header declares for
/// the HDU the reader reads, or for a primary HDU without data the following extension headers
/// and the data they declare in turn. When a call says `enough`, or the file ends before
/// `wantedBytes`, the bytes at hand give the reader the same result as the whole file (a header
/// longer than maxArrivingHeaderBytes aside).
FitsReadNeed nextFitsReadNeed(QByteArrayView firstBytes, const FitsReadCursor& cursor);

/// How many first bytes of the complete `fileBytes` nextFitsReadNeed settles on when they arrive
/// in order: the bytes the reader is handed, no more than the file holds. Absent when the
/// headers declare more than `maxBytes`.
std::optional<qsizetype> fitsBytesTheReaderNeeds(QByteArrayView fileBytes, qsizetype maxBytes);

} // namespace halvane
