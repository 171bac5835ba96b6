// Feeds arbitrary bytes to the FITS reader as a window loads a .fits file. The reader walks the
// primary image and, for a primary header without data, the image and table extensions.

#include "SpectrumChecks.h"

#include "io/FitsReader.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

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
    return 0;
}
