/*
 * Finds and reads a spectrum stored in the FITS extensions that follow a primary HDU without data.
 * hduDataSize works out a data unit's byte size from BITPIX, NAXISn, PCOUNT and GCOUNT, using
 * overflow-checked products bounded by the bytes left in the file. extensionSpectrumOf sorts each
 * extension header into image, table or none. readSpectrumFromExtensions starts at the primary's
 * data offset and parses one extension header after another. It hands the first usable image or
 * table to its reader; any other extension is skipped by jumping past its data, padded to whole
 * blocks.
 */
#include "FitsExtensions.h"

#include "FitsKeywords.h"
#include "SpectrumSampleCollector.h"

#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace halvane {

namespace {

constexpr qsizetype cardLength = 80;
constexpr qsizetype blockLength = 2880;
constexpr long long maxAxisCount = 999;

bool startsExtension(QByteArrayView fileBytes, qsizetype offset) {
    // Needs a whole card left at the offset and the card's first 8 bytes to be "XTENSION"; an
    // offset at or past the end fails this, which ends the walk.
    return offset >= 0 && fileBytes.size() - offset >= cardLength &&
           fileBytes.sliced(offset, 8) == "XTENSION";
}

// a x b for non-negative a and b, or absent when it passes `limit`.
std::optional<long long> productWithin(long long a, long long b, long long limit) {
    // Compares against limit / a so that the product is never formed when it could pass the limit:
    // a = 3, b = 4, limit = 10 gives 4 > 3, so the result is absent.
    if (a != 0 && b > limit / a) {
        return std::nullopt;
    }
    return a * b;
}

} // namespace

HduDataSize hduDataSize(const FitsHeader& header, qsizetype availableBytes) {
    const std::optional<long long> bitpix = integerKeyword(header, u"BITPIX"_s);
    const std::optional<long long> axisCount = integerKeyword(header, u"NAXIS"_s);
    // A missing PCOUNT counts as 0, but one present with a value that is not an integer gives
    // absent, so the size becomes unknown.
    const std::optional<long long> parameterCount = header.keywordValues.contains(u"PCOUNT"_s)
                                                        ? integerKeyword(header, u"PCOUNT"_s)
                                                        : std::optional<long long>(0);
    const std::optional<long long> groupCount = header.keywordValues.contains(u"GCOUNT"_s)
                                                    ? integerKeyword(header, u"GCOUNT"_s)
                                                    : std::optional<long long>(1);
    const bool isKnownBitpix =
        bitpix == 8 || bitpix == 16 || bitpix == 32 || bitpix == 64 || bitpix == -32 || bitpix == -64;
    if (!isKnownBitpix || !axisCount || *axisCount < 0 || *axisCount > maxAxisCount || !parameterCount ||
        *parameterCount < 0 || !groupCount || *groupCount < 0) {
        return HduDataSize{HduDataSize::Kind::unknown, 0};
    }
    // NAXIS = 0 means no elements at all; otherwise the product of the axis lengths starts from 1.
    std::optional<long long> elementCount = *axisCount == 0 ? 0 : 1;
    bool isBeyond = false;
    for (long long axis = 1; axis <= *axisCount; ++axis) {
        const std::optional<long long> length = integerKeyword(header, u"NAXIS"_s + QString::number(axis));
        if (!length || *length < 0) {
            return HduDataSize{HduDataSize::Kind::unknown, 0};
        }
        // Once the product has overflowed, the remaining axes are still checked, so a missing or
        // negative NAXISn reports unknown rather than beyondTheFile.
        if (!isBeyond) {
            elementCount = productWithin(*elementCount, *length, std::numeric_limits<long long>::max());
            isBeyond = !elementCount;
        }
    }
    const long long maxBytes = std::max<long long>(availableBytes, 0);
    const long long elementBytes = std::llabs(*bitpix) / 8;
    std::optional<long long> bytes;
    // Guards the sum of elements and PCOUNT against overflow before multiplying by GCOUNT.
    if (!isBeyond && *elementCount <= std::numeric_limits<long long>::max() - *parameterCount) {
        // For example, NAXIS1 = 100, BITPIX = -32, PCOUNT = 0 and GCOUNT = 1 give (100 + 0) x 1 x
        // 4 = 400 bytes, known if at least 400 bytes remain.
        bytes = productWithin(*elementCount + *parameterCount, *groupCount, maxBytes);
        if (bytes) {
            bytes = productWithin(*bytes, elementBytes, maxBytes);
        }
    }
    if (!bytes) {
        return HduDataSize{HduDataSize::Kind::beyondTheFile, 0};
    }
    return HduDataSize{HduDataSize::Kind::known, qsizetype(*bytes)};
}

ExtensionSpectrum extensionSpectrumOf(const FitsHeader& extension) {
    const QString extensionType = textKeyword(extension, u"XTENSION"_s).value_or(QString());
    // Only an image with exactly one axis counts; a missing NAXIS compares unequal to 1.
    if (extensionType == u"IMAGE" && integerKeyword(extension, u"NAXIS"_s) == 1) {
        return ExtensionSpectrum{ExtensionSpectrum::Kind::image, std::nullopt};
    }
    if (extensionType == u"BINTABLE") {
        if (std::optional<TableSpectrumLayout> layout = findTableSpectrumLayout(extension)) {
            return ExtensionSpectrum{ExtensionSpectrum::Kind::table, std::move(layout)};
        }
    }
    return ExtensionSpectrum{};
}

Result<ParsedData, FITSError> readSpectrumFromExtensions(QByteArrayView fileBytes, const FitsHeader& primary,
                                                         int bucketCount, int displayBudget) {
    // Without axes the primary HDU has no data: the first extension starts right after its header.
    for (qsizetype hduStart = primary.dataOffsetBytes; startsExtension(fileBytes, hduStart);) {
        const QByteArrayView hduBytes = fileBytes.sliced(hduStart);
        Result<FitsHeader, FITSError> parsedHeader = parseHeaderCards(hduBytes);
        if (!parsedHeader) {
            return parsedHeader.error();
        }
        const FitsHeader& extension = *parsedHeader;
        const auto headerText = [&]() -> QString {
            return primary.headerText + u'\n' + extension.headerText;
        };

        const ExtensionSpectrum spectrum = extensionSpectrumOf(extension);
        if (spectrum.kind == ExtensionSpectrum::Kind::image) {
            return readImageHduSpectrum(hduBytes, extension, NonFiniteSamples::leaveOut,
                                        metadataOf(primary, &extension), headerText(), bucketCount,
                                        displayBudget);
        }
        if (spectrum.kind == ExtensionSpectrum::Kind::table) {
            return readTableSpectrum(hduBytes, extension, *spectrum.tableLayout,
                                     metadataOf(primary, &extension), headerText(), bucketCount,
                                     displayBudget);
        }

        // The bytes still available are those after this extension's header.
        const HduDataSize size = hduDataSize(extension, hduBytes.size() - extension.dataOffsetBytes);
        if (size.kind == HduDataSize::Kind::beyondTheFile) {
            return FITSError{FITSError::Kind::invalidData, u"FITS data is shorter than expected."_s};
        }
        if (size.kind == HduDataSize::Kind::unknown) {
            break; // the next HDU cannot be found
        }
        // Both terms are within the file, so the sum cannot overflow.
        hduStart += extension.dataOffsetBytes + (size.bytes + blockLength - 1) / blockLength * blockLength;
    }
    // Reached when no extension starts at the current offset, or when an extension's size is
    // unknown.
    return FITSError{FITSError::Kind::unsupportedFormat, u"Only 1D FITS profiles are supported."_s};
}

} // namespace halvane
