// Feeds arbitrary bytes to the FITS reader as a window loads a .fits.gz file: gzip content is
// inflated in memory first (one member or several) only as far as the reader needs, anything else
// is read as it stands. Whatever the whole stream decompresses to must read the same.

#include "FuzzCheck.h"
#include "SpectrumChecks.h"

#include "io/FitsGzip.h"
#include "io/FitsReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane;
    const QByteArray fileBytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Result<QByteArray, FITSError> fitsBytes = fitsBytesOfCompressedFile(fileBytes);
    std::optional<Result<ParsedData, FITSError>> parsed;
    if (!fitsBytes) {
        FUZZ_REQUIRE(!fitsBytes.error().message.isEmpty());
    } else {
        FUZZ_REQUIRE(hasGzipSignature(fileBytes) || *fitsBytes == fileBytes);
        parsed = readFITSSpectrum(*fitsBytes, defaultBucketCount, defaultMaxDisplayPoints);
        if (*parsed) {
            fuzz::checkReadSpectrum(**parsed, defaultBucketCount, defaultMaxDisplayPoints);
        }
    }
    if (!hasGzipSignature(fileBytes)) {
        return 0;
    }
    // A stream that decompresses whole also gives the reader's bytes (damage or a cut beyond them
    // is never seen), unless their headers declare more than can be opened; and they read the same.
    const Result<QByteArray, FITSError> whole = inflateGzip(fileBytes);
    if (whole) {
        const Result<ParsedData, FITSError> wholeParsed =
            readFITSSpectrum(*whole, defaultBucketCount, defaultMaxDisplayPoints);
        if (parsed) {
            fuzz::checkSameSpectrum(*parsed, wholeParsed);
        } else {
            FUZZ_REQUIRE(fitsBytes.error().message == inflatedTooLargeMessage(maxInflatedFitsBytes));
            FUZZ_REQUIRE(!wholeParsed);
        }
    }
    return 0;
}
