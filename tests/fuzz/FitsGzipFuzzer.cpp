// Feeds arbitrary bytes to the FITS reader as a window loads a .fits.gz file: gzip content is
// inflated in memory first (one member or several), anything else is read as it stands.

#include "FuzzCheck.h"
#include "SpectrumChecks.h"

#include "io/FitsGzip.h"
#include "io/FitsReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane;
    const QByteArray fileBytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Result<QByteArray, FITSError> fitsBytes = fitsBytesOfCompressedFile(fileBytes);
    if (!fitsBytes) {
        FUZZ_REQUIRE(!fitsBytes.error().message.isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(hasGzipSignature(fileBytes) || *fitsBytes == fileBytes);
    const Result<ParsedData, FITSError> parsed =
        readFITSSpectrum(*fitsBytes, defaultBucketCount, defaultMaxDisplayPoints);
    if (parsed) {
        fuzz::checkReadSpectrum(*parsed, defaultBucketCount, defaultMaxDisplayPoints);
    }
    return 0;
}
