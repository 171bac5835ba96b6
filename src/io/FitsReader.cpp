/*
 * Parses FITS header cards into a keyword hash and reads a 1-D image spectrum from the data after
 * them. Header parsing first scans for END, the same scan the arriving-bytes walk calls with a
 * resume offset, and only then copies cards into text and values. Value text is converted on
 * demand by the integer, float and text conversions. readFITSSpectrum checks NAXIS and either
 * passes a data-less primary to the extension reader or gives the header to readImageHduSpectrum.
 * That function validates the layout and the data length, builds the axis and scaling, and picks a
 * big-endian decode for each BITPIX, which becomes a template argument together with the policy
 * and axis kind.
 */
#include "FitsReader.h"

#include "CLocaleNumber.h"
#include "FitsExtensions.h"
#include "FitsKeywords.h"
#include "LinearAxisBlockDecode.h"
#include "reduction/SpectrumReduction.h"
#include "support/HugePageAdvice.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace halvane {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype cardLength = 80;
constexpr qsizetype blockLength = 2880;
constexpr qsizetype keywordLength = 8;
// Zero-based: the value indicator '=' is expected at index 8, and the value text starts two
// columns later.
constexpr qsizetype valueColumnIndex = 10; // column 11

FITSError unsupportedFormat(QString message) {
    return FITSError{FITSError::Kind::unsupportedFormat, std::move(message)};
}

bool isSpaceOrTab(QChar character) {
    return character == u' ' || character == u'\t';
}

// Only spaces and tabs are stripped, not other white space, matching the card layout's padding.
QStringView trimmedSpacesAndTabs(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpaceOrTab(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

// The value of a keyword card from its text after column 10, or absent when the card leaves the
// keyword's earlier value in place. The slash split comes first, so a quoted value holding "/" is
// cut there.
std::optional<QString> cardValue(QStringView valueField) {
    QStringView value = valueField;
    // Takes the first non-empty piece between slashes, e.g. "/ 5 / note" skips the empty piece
    // before the first slash and yields "5"; a blank piece such as spaces still wins and then
    // gives no value.
    for (qsizetype pieceStart = 0; pieceStart <= valueField.size();) {
        qsizetype pieceEnd = valueField.indexOf(u'/', pieceStart);
        if (pieceEnd < 0) {
            pieceEnd = valueField.size();
        }
        if (pieceEnd > pieceStart) {
            value = valueField.sliced(pieceStart, pieceEnd - pieceStart);
            break;
        }
        pieceStart = pieceEnd + 1;
    }
    value = trimmedSpacesAndTabs(value);
    if (value.isEmpty()) {
        return std::nullopt;
    }
    // Every leading and trailing quote, space and tab is dropped together, so 'M31   ' becomes
    // M31, while an inner doubled quote such as 'AB''C' stays AB''C.
    if (value.front() == u'\'') {
        const auto isQuotePadding = [](QChar character) {
            return character == u'\'' || isSpaceOrTab(character);
        };
        while (!value.isEmpty() && isQuotePadding(value.front())) {
            value = value.sliced(1);
        }
        while (!value.isEmpty() && isQuotePadding(value.back())) {
            value.chop(1);
        }
    }
    return value.toString();
}

// The keyword field is the card's first 8 bytes; spaces or tabs on either side of END still match.
bool isEndCard(QByteArrayView card) {
    QByteArrayView keyword = card.first(keywordLength);
    while (!keyword.isEmpty() && (keyword.front() == ' ' || keyword.front() == '\t')) {
        keyword = keyword.sliced(1);
    }
    while (!keyword.isEmpty() && (keyword.back() == ' ' || keyword.back() == '\t')) {
        keyword.chop(1);
    }
    return keyword == "END";
}

} // namespace

HeaderEndSearch findHeaderEnd(QByteArrayView headerBytes, qsizetype fromOffsetBytes) {
    qsizetype offset = fromOffsetBytes;
    // Only whole 80-byte cards are examined; a partial trailing card is left out, and the returned
    // offset then points at its start so a later search resumes there.
    for (; headerBytes.size() - offset >= cardLength; offset += cardLength) {
        const QByteArrayView card = headerBytes.sliced(offset, cardLength);
        for (const char byte : card) {
            // This test runs before the END test, so a non-ASCII byte in the END card itself also
            // fails the header.
            if (static_cast<unsigned char>(byte) >= 0x80) {
                return HeaderEndSearch{HeaderEndSearch::Kind::nonAscii, offset};
            }
        }
        if (isEndCard(card)) {
            return HeaderEndSearch{HeaderEndSearch::Kind::found, offset};
        }
    }
    return HeaderEndSearch{HeaderEndSearch::Kind::notYet, offset};
}

Result<FitsHeader, FITSError> parseHeaderCards(QByteArrayView fileBytes) {
    // Find the END card first, so that a file without one costs no allocation.
    const HeaderEndSearch search = findHeaderEnd(fileBytes);
    if (search.kind == HeaderEndSearch::Kind::nonAscii) {
        return FITSError{FITSError::Kind::invalidHeader, u"FITS header contains non-ASCII data."_s};
    }
    if (search.kind == HeaderEndSearch::Kind::notYet) {
        return FITSError{FITSError::Kind::invalidHeader, u"FITS header missing END card."_s};
    }
    const qsizetype endCardOffset = search.offsetBytes;

    FitsHeader header;
    header.headerText.reserve(endCardOffset + cardLength);
    // The END card's text is appended to headerText, but its value is never parsed.
    for (qsizetype offset = 0; offset <= endCardOffset; offset += cardLength) {
        const QString card = QString::fromLatin1(fileBytes.sliced(offset, cardLength));
        QStringView line = card;
        while (line.endsWith(u' ')) {
            line.chop(1);
        }
        if (offset > 0) {
            header.headerText += u'\n';
        }
        header.headerText += line;
        if (offset == endCardOffset) {
            break;
        }
        // A fromLatin1 card always has 80 characters, so the size test holds; only cards with '='
        // at index 8 carry a value.
        if (card.size() >= valueColumnIndex && card[8] == u'=') {
            if (std::optional<QString> value = cardValue(QStringView(card).sliced(valueColumnIndex))) {
                const QStringView keyword = trimmedSpacesAndTabs(QStringView(card).first(keywordLength));
                header.keywordValues.insert(keyword.toString(), std::move(*value));
            }
        }
    }
    const qsizetype headerEnd = endCardOffset + cardLength;
    // Rounds up to the next 2880 boundary: END at offset 2800 ends at 2880, and data starts there;
    // END at 2880 ends at 2960, and data starts at 5760.
    header.dataOffsetBytes = headerEnd + (blockLength - headerEnd % blockLength) % blockLength;
    return header;
}

std::optional<long long> fitsIntegerValue(const QString& valueText) {
    qsizetype digitsStart = 0;
    // No trimming happens here, so a value with a leading space gives no integer; card parsing has
    // already trimmed the text.
    const bool isNegative = valueText.startsWith(u'-');
    if (isNegative || valueText.startsWith(u'+')) {
        digitsStart = 1;
    }
    if (digitsStart == valueText.size()) {
        return std::nullopt;
    }
    // Accumulating the magnitude against the limit of its sign keeps every step inside 64 bits.
    const unsigned long long limit =
        isNegative ? 9223372036854775808ULL
                   : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    unsigned long long magnitude = 0;
    for (qsizetype i = digitsStart; i < valueText.size(); ++i) {
        const char16_t unit = valueText[i].unicode();
        if (unit < u'0' || unit > u'9') {
            return std::nullopt;
        }
        const unsigned digit = unit - u'0';
        // The check runs before multiplying: with the positive limit and digit 8, the magnitude
        // may be at most 922337203685477579, since 922337203685477580 × 10 + 8 would pass the
        // limit.
        if (magnitude > (limit - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!isNegative) {
        return static_cast<long long>(magnitude);
    }
    // The magnitude 2^63 has no positive long long, so the minimum is returned directly rather
    // than by negation.
    return magnitude == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
}

std::optional<double> fitsFloatValue(const QString& valueText) {
    QString text = valueText;
    text.replace(u'D', u'E'); // Fortran double-precision exponents such as 1.5D-03
    return parseCLocaleDouble(text);
}

std::optional<QString> fitsTextValue(const QString& valueText) {
    // QString::trimmed removes any white space, not only spaces and tabs.
    QString text = valueText.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

Result<ParsedData, FITSError> readFITSSpectrum(QByteArrayView fileBytes, int bucketCount, int displayBudget) {
    // Said apart from a header without END: nothing was written at all, often an interrupted copy.
    if (fileBytes.isEmpty()) {
        return FITSError{FITSError::Kind::invalidHeader, u"The file is empty."_s};
    }
    Result<FitsHeader, FITSError> parsedHeader = parseHeaderCards(fileBytes);
    if (!parsedHeader) {
        return parsedHeader.error();
    }
    FitsHeader& header = parsedHeader.value();

    const std::optional<long long> axisCount = halvane::integerKeyword(header, u"NAXIS"_s);
    if (axisCount == 0) {
        // With NAXIS = 0 the primary holds no image, so the whole file and its primary header go
        // to the extension reader.
        return halvane::readSpectrumFromExtensions(fileBytes, header, bucketCount, displayBudget);
    }
    // A NAXIS that is missing or fails to convert also lands here, since the optional is then
    // empty.
    if (!axisCount || *axisCount != 1) {
        return unsupportedFormat(u"Only 1D FITS profiles are supported."_s);
    }
    // Names come from the primary alone here; no extension header exists on this path.
    ParsedMetadata metadata = halvane::metadataOf(header);
    // The text is moved out before header is passed on; readImageHduSpectrum reads only keywords
    // and dataOffsetBytes from it.
    QString headerText = std::move(header.headerText);
    return halvane::readImageHduSpectrum(fileBytes, header, halvane::NonFiniteSamples::rejectFile,
                                         std::move(metadata), std::move(headerText), bucketCount,
                                         displayBudget);
}

namespace {

// One instantiation per sample type and axis kind, so the big-endian decode and the axis formula
// inline into the loop. `rawPair` decodes two samples' raw values at once on a linear axis.
template <NonFiniteSamples policy, bool isLogLinear, typename Decode, typename RawPair>
Result<ParsedData, FITSError> collectImageSamples(const uchar* data, qsizetype count,
                                                  const FitsSpectralAxis& axis, double zero, double scale,
                                                  Decode decode, RawPair rawPair, ParsedMetadata metadata,
                                                  QString headerText, int bucketCount, int displayBudget) {
    // Everything by value: the loop then keeps the axis and the scaling in registers instead of
    // reloading them after every store into the point list, which might alias them.
    const auto sampleAt = [axis, data, zero, scale, decode](qsizetype i) {
        // i is zero-based; linearValue turns it into pixel i + 1.
        const double value = axis.linearValue(i);
        // Physical value = raw × BSCALE + BZERO, e.g. raw 100 with BSCALE 0.5 and BZERO 10 gives
        // 60.
        return DecodedSample{isLogLinear ? std::pow(10.0, value) : value, decode(data, i) * scale + zero};
    };
    // The linear formula never descends for a positive step (each operation rounds monotonically),
    // and the scan only runs for a positive span; 10 to the power of it is left to the check.
    if constexpr (isLogLinear) {
        // On a log-linear axis the samples are collected without the ascending-order hint and the
        // block decoder that the linear path passes.
        return collectSpectrumSamples<policy>(count, sampleAt, std::move(metadata), std::move(headerText),
                                              bucketCount, displayBudget);
    } else {
        // The linear path promises ascending wavelengths where finite and hands over a block
        // decoder carrying the same axis and scaling as sampleAt.
        return collectSpectrumSamples<policy, WavelengthOrder::ascendsWhereFinite>(
            count, sampleAt, std::move(metadata), std::move(headerText), bucketCount, displayBudget,
            LinearAxisBlockDecode<RawPair>{rawPair, axis, scale, zero});
    }
}

// Maps the run-time policy and axis kind onto one of the four instantiations above; each branch
// moves the metadata and text once.
template <typename Decode, typename RawPair>
Result<ParsedData, FITSError>
collectImageSamples(const uchar* data, qsizetype count, const FitsSpectralAxis& axis, double zero,
                    double scale, NonFiniteSamples policy, Decode decode, RawPair rawPair,
                    ParsedMetadata metadata, QString headerText, int bucketCount, int displayBudget) {
    constexpr NonFiniteSamples reject = NonFiniteSamples::rejectFile;
    constexpr NonFiniteSamples leaveOut = NonFiniteSamples::leaveOut;
    if (policy == reject && !axis.isLogLinear) {
        return collectImageSamples<reject, false>(data, count, axis, zero, scale, decode, rawPair,
                                                  std::move(metadata), std::move(headerText), bucketCount,
                                                  displayBudget);
    }
    if (policy == reject) {
        return collectImageSamples<reject, true>(data, count, axis, zero, scale, decode, rawPair,
                                                 std::move(metadata), std::move(headerText), bucketCount,
                                                 displayBudget);
    }
    if (!axis.isLogLinear) {
        return collectImageSamples<leaveOut, false>(data, count, axis, zero, scale, decode, rawPair,
                                                    std::move(metadata), std::move(headerText), bucketCount,
                                                    displayBudget);
    }
    return collectImageSamples<leaveOut, true>(data, count, axis, zero, scale, decode, rawPair,
                                               std::move(metadata), std::move(headerText), bucketCount,
                                               displayBudget);
}

} // namespace

Result<ImageSampleLayout, FITSError> imageSampleLayoutOf(const FitsHeader& header) {
    const std::optional<long long> sampleCount = integerKeyword(header, u"NAXIS1"_s);
    // At least one sample is required, so a zero or negative NAXIS1 is refused before BITPIX is
    // read.
    if (!sampleCount || *sampleCount < 1) {
        return unsupportedFormat(u"Missing or invalid NAXIS1 in FITS header."_s);
    }
    const std::optional<long long> bitpix = integerKeyword(header, u"BITPIX"_s);
    if (!bitpix) {
        return unsupportedFormat(u"Missing BITPIX in FITS header."_s);
    }
    qsizetype sampleWidthBytes = 0;
    switch (*bitpix) {
    case 8:
        sampleWidthBytes = 1;
        break;
    case 16:
        sampleWidthBytes = 2;
        break;
    case 32:
    case -32:
        sampleWidthBytes = 4;
        break;
    case 64:
    case -64:
        sampleWidthBytes = 8;
        break;
    default:
        return unsupportedFormat(u"Unsupported BITPIX "_s + QString::number(*bitpix) + u"."_s);
    }
    return ImageSampleLayout{*sampleCount, sampleWidthBytes, *bitpix};
}

Result<ParsedData, FITSError> readImageHduSpectrum(QByteArrayView hduBytes, const FitsHeader& header,
                                                   NonFiniteSamples policy, ParsedMetadata metadata,
                                                   QString headerText, int bucketCount, int displayBudget) {
    const Result<ImageSampleLayout, FITSError> layout = imageSampleLayoutOf(header);
    if (!layout) {
        return layout.error();
    }
    const long long sampleCount = layout->count;
    const long long bitpix = layout->bitpix;
    const qsizetype sampleWidthBytes = layout->widthBytes;

    // Compares counts of whole samples, never NAXIS1 x width, so a huge NAXIS1 cannot overflow;
    // nothing is allocated before the file is known to hold all samples.
    if (hduBytes.size() < header.dataOffsetBytes ||
        (hduBytes.size() - header.dataOffsetBytes) / sampleWidthBytes < sampleCount) {
        // E.g. data at 2880 in 4000 bytes with BITPIX -32 holds 1120 / 4 = 280 whole samples, so
        // NAXIS1 = 281 fails here.
        return FITSError{FITSError::Kind::invalidData, u"FITS data is shorter than expected."_s};
    }
    // Checked after the length test, so a short file with BITPIX 64 reports the shortage first.
    if (bitpix == 64) {
        return unsupportedFormat(u"Unsupported BITPIX 64."_s);
    }

    const FitsSpectralAxis axis = spectralAxisOf(header);
    // Missing or unconvertible BZERO and BSCALE default to 0 and 1, leaving raw values unchanged.
    const double zero = floatKeyword(header, u"BZERO"_s).value_or(0.0);
    const double scale = floatKeyword(header, u"BSCALE"_s).value_or(1.0);
    // Samples start at the block boundary after END, counted from the start of hduBytes.
    const auto* data = reinterpret_cast<const uchar*>(hduBytes.data()) + header.dataOffsetBytes;
    const qsizetype count = qsizetype(sampleCount);
    // Sample types without a vector decode of their own pair two per-sample decodes.
    const auto collect = [&](auto decode) {
        return collectImageSamples(data, count, axis, zero, scale, policy, decode,
                                   DecodedPair<decltype(decode)>{data, decode}, std::move(metadata),
                                   std::move(headerText), bucketCount, displayBudget);
    };
    switch (bitpix) {
    case 8:
        // BITPIX 8 decodes unsigned bytes; 16 and 32 decode signed big-endian integers.
        return collect([](const uchar* bytes, qsizetype i) { return double(bytes[i]); });
    case 16:
        return collect(
            [](const uchar* bytes, qsizetype i) { return double(qFromBigEndian<qint16>(bytes + 2 * i)); });
    case 32:
        return collect(
            [](const uchar* bytes, qsizetype i) { return double(qFromBigEndian<qint32>(bytes + 4 * i)); });
    case -32:
        return collect([](const uchar* bytes, qsizetype i) {
            // The byte-swapped 32-bit pattern is reinterpreted as a float, so NaN and infinity
            // reach the collector for the policy to handle.
            return double(std::bit_cast<float>(qFromBigEndian<quint32>(bytes + 4 * i)));
        });
    // Only -64 reaches here: imageSampleLayoutOf refuses other values, and 64 returned above.
    default: // -64
        // BITPIX -64 has its own pair decoder instead of two paired per-sample decodes.
        return collectImageSamples(
            data, count, axis, zero, scale, policy,
            [](const uchar* bytes, qsizetype i) {
                return std::bit_cast<double>(qFromBigEndian<quint64>(bytes + 8 * i));
            },
            BigEndianFloat64Pair{data}, std::move(metadata), std::move(headerText), bucketCount,
            displayBudget);
    }
}

} // namespace halvane
