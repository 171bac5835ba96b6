// Feeds arbitrary bytes to the FITS reader as a window loads a .fits file. The reader walks the
// primary image and, for a primary header without data, the image and table extensions. The first
// bytes a compressed file is decompressed to, those the reader needs, must read as the whole file.

#include "FuzzCheck.h"
#include "SpectrumChecks.h"

#include "io/FitsGzip.h"
#include "io/FitsReadExtent.h"
#include "io/FitsReader.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

using namespace halvane;

Result<ParsedData, FITSError> readAndCheck(QByteArrayView bytes, int bucketCount, int displayBudget) {
    Result<ParsedData, FITSError> parsed = readFITSSpectrum(bytes, bucketCount, displayBudget);
    if (parsed) {
        fuzz::checkReadSpectrum(*parsed, bucketCount, displayBudget);
    }
    return parsed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView fileBytes(data, qsizetype(size));
    const auto asLoaded = readAndCheck(fileBytes, defaultBucketCount, defaultMaxDisplayPoints);
    // A small budget and few buckets reach the display reduction with the short inputs of a fuzzer.
    const auto reduced = readAndCheck(fileBytes, 7, 10);
    fuzz::checkSameSpectrum(asLoaded, reduced);
    // Headers that declare more than can be decompressed also declare more than a fuzz input holds.
    const std::optional<qsizetype> needed = fitsBytesTheReaderNeeds(fileBytes, maxInflatedFitsBytes);
    if (!needed) {
        FUZZ_REQUIRE(!asLoaded);
    } else {
        FUZZ_REQUIRE(*needed <= fileBytes.size());
        fuzz::checkSameSpectrum(
            readAndCheck(fileBytes.first(*needed), defaultBucketCount, defaultMaxDisplayPoints), asLoaded);
    }
    return 0;
}
