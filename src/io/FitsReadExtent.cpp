/*
 * Works out how many of a FITS file's first bytes the reader will use, while those bytes arrive,
 * by walking the HDU headers in the reader's own order. The cursor carries the walk between calls.
 * Each call resumes from the cursor and continues the END search where the last search stopped. It
 * then fixes the read end, skips to the next HDU, or finds the bytes at hand enough. Requests grow
 * one card at a time during a header search and are rounded up to whole 2880-byte blocks. Offsets
 * saturate at the largest qsizetype instead of overflowing.
 */
#include "FitsReadExtent.h"

#include "FitsExtensions.h"
#include "FitsKeywords.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace halvane {

namespace {

constexpr qsizetype cardLength = 80;
constexpr qsizetype blockLength = 2880;
constexpr qsizetype largest = std::numeric_limits<qsizetype>::max();

// Returns the largest qsizetype instead of wrapping, e.g. saturatingSum(largest - 10, 2880) gives
// largest; every call here passes a non-negative b.
qsizetype saturatingSum(qsizetype a, qsizetype b) {
    return a > largest - b ? largest : a + b;
}

// The division test runs before the product is taken; a zero a skips it and yields 0.
qsizetype saturatingProduct(long long a, long long b) {
    return a != 0 && b > largest / a ? largest : qsizetype(a * b);
}

// E.g. 2881 bytes leave a remainder of 1 and round to 5760; 2880 stays 2880.
qsizetype roundedUpToBlocks(qsizetype bytes) {
    const qsizetype remainder = bytes % blockLength;
    return remainder == 0 ? bytes : saturatingSum(bytes, blockLength - remainder);
}

// A header that fails the layout checks stops the walk, as the reader refuses it before touching
// any data.
HduDataNeed imageDataNeed(const FitsHeader& header) {
    const Result<ImageSampleLayout, FITSError> layout = imageSampleLayoutOf(header);
    if (!layout) {
        return HduDataNeed{};
    }
    return HduDataNeed{HduDataNeed::Kind::readsData, saturatingProduct(layout->count, layout->widthBytes)};
}

FitsReadNeed moreBytes(qsizetype requiredBytes, const FitsReadCursor& cursor) {
    return FitsReadNeed{FitsReadNeed::Kind::moreBytes, requiredBytes, roundedUpToBlocks(requiredBytes),
                        cursor};
}

FitsReadNeed enough(const FitsReadCursor& cursor) {
    return FitsReadNeed{FitsReadNeed::Kind::enough, 0, 0, cursor};
}

} // namespace

HduDataNeed primaryHduDataNeed(const FitsHeader& header) {
    const std::optional<long long> axisCount = integerKeyword(header, u"NAXIS"_s);
    if (axisCount == 0) {
        // The first extension starts right after the header, whatever PCOUNT or GCOUNT say.
        return HduDataNeed{HduDataNeed::Kind::skipsData, 0};
    }
    // A missing NAXIS, or any value other than 0 or 1, stops the walk, matching the reader's
    // refusal of such files.
    return axisCount == 1 ? imageDataNeed(header) : HduDataNeed{};
}

HduDataNeed extensionHduDataNeed(const FitsHeader& header) {
    const ExtensionSpectrum spectrum = extensionSpectrumOf(header);
    // A 1-D IMAGE or a spectrum table is where the reader settles, so either ends the walk with a
    // fixed read end.
    switch (spectrum.kind) {
    case ExtensionSpectrum::Kind::image:
        return imageDataNeed(header);
    case ExtensionSpectrum::Kind::table:
        return HduDataNeed{HduDataNeed::Kind::readsData,
                           saturatingProduct(spectrum.tableLayout->rowBytes, spectrum.tableLayout->rowCount)};
    case ExtensionSpectrum::Kind::none:
        break;
    }
    // Any other extension is passed over by its declared size; a size too large for 63 bits
    // becomes the largest offset, which ends the walk with a request no file can meet.
    const HduDataSize size = hduDataSize(header, largest);
    switch (size.kind) {
    case HduDataSize::Kind::known:
        return HduDataNeed{HduDataNeed::Kind::skipsData, size.bytes};
    case HduDataSize::Kind::beyondTheFile:
        return HduDataNeed{HduDataNeed::Kind::skipsData, largest};
    case HduDataSize::Kind::unknown:
        break;
    }
    return HduDataNeed{};
}

FitsReadNeed nextFitsReadNeed(QByteArrayView firstBytes, const FitsReadCursor& previous) {
    FitsReadCursor cursor = previous;
    for (;;) {
        // Once the read end is known nothing changes it, so later calls only compare the bytes at
        // hand with it.
        if (cursor.readEnd) {
            return firstBytes.size() >= *cursor.readEnd ? enough(cursor) : moreBytes(*cursor.readEnd, cursor);
        }
        // The walk goes on only into an HDU that starts with XTENSION.
        if (!cursor.isPrimary) {
            // One whole card of the new HDU is needed before its first eight bytes can be checked
            // for XTENSION.
            if (firstBytes.size() - cursor.hduStart < cardLength) {
                return moreBytes(saturatingSum(cursor.hduStart, cardLength), cursor);
            }
            if (firstBytes.sliced(cursor.hduStart, 8) != "XTENSION") {
                return enough(cursor);
            }
        }
        const QByteArrayView hduBytes = firstBytes.sliced(cursor.hduStart);
        // Resumes from the cards already checked, so each arriving block costs only its own new
        // cards.
        const HeaderEndSearch search = findHeaderEnd(hduBytes, cursor.headerSearchedBytes);
        if (search.kind == HeaderEndSearch::Kind::nonAscii) {
            return enough(cursor);
        }
        if (search.kind == HeaderEndSearch::Kind::notYet) {
            cursor.headerSearchedBytes = search.offsetBytes;
            if (search.offsetBytes >= maxArrivingHeaderBytes) {
                return enough(cursor);
            }
            // One card past those searched: with hduStart 0 and 2880 bytes searched this requires
            // 2960 and wants 5760.
            return moreBytes(cursor.hduStart + search.offsetBytes + cardLength, cursor);
        }

        // END lies in these bytes, so parsing cannot fail here: non-ASCII data and a missing END
        // are its only failures, and both were ruled out above.
        const Result<FitsHeader, FITSError> header = parseHeaderCards(hduBytes);
        const HduDataNeed need =
            cursor.isPrimary ? primaryHduDataNeed(*header) : extensionHduDataNeed(*header);
        // dataOffsetBytes counts from the HDU's first card, so the HDU's start is added.
        const qsizetype dataStart = cursor.hduStart + header->dataOffsetBytes;
        switch (need.kind) {
        case HduDataNeed::Kind::stops:
            return enough(cursor);
        case HduDataNeed::Kind::readsData:
            cursor.readEnd = saturatingSum(dataStart, need.bytes);
            if (firstBytes.size() >= *cursor.readEnd) {
                return enough(cursor);
            }
            return moreBytes(*cursor.readEnd, cursor);
        case HduDataNeed::Kind::skipsData:
            // The next HDU starts at the block boundary after the skipped data, as an extension
            // with a fresh END search and no read end.
            cursor = FitsReadCursor{saturatingSum(dataStart, roundedUpToBlocks(need.bytes)), false, 0, {}};
            // A saturated start means the declared data reaches past any file; asking for the
            // largest size makes the caller give up or stop at the file's end.
            if (cursor.hduStart == largest) {
                return moreBytes(largest, cursor);
            }
            break;
        }
    }
}

std::optional<qsizetype> fitsBytesTheReaderNeeds(QByteArrayView fileBytes, qsizetype maxBytes) {
    QByteArrayView firstBytes;
    // With no bytes yet, the first need is one card of the primary header: 80 required, 2880
    // wanted.
    FitsReadNeed need = nextFitsReadNeed(firstBytes, FitsReadCursor{});
    while (need.kind == FitsReadNeed::Kind::moreBytes) {
        // Headers that require more than maxBytes are refused, even when the file itself is
        // shorter.
        if (need.requiredBytes > maxBytes) {
            return std::nullopt;
        }
        // The required bytes already fit, so only the block rounding is cut back to maxBytes.
        const qsizetype target = std::min(need.wantedBytes, maxBytes);
        // The file ends first, so its whole length is the answer without another call.
        if (target > fileBytes.size()) {
            return fileBytes.size();
        }
        firstBytes = fileBytes.first(target);
        need = nextFitsReadNeed(firstBytes, need.cursor);
    }
    return firstBytes.size();
}

} // namespace halvane
