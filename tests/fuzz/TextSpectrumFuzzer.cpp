// Feeds arbitrary bytes to the text spectrum reader the way a window loads a text file: strict
// UTF-8 decoding first, then the reader.

#include "SpectrumChecks.h"

#include "io/SpectrumFileLoader.h"
#include "io/TextSpectrumReader.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace halvane;

Result<ParsedData, FITSError> readAndCheck(const QString& text, int bucketCount, int displayBudget) {
    Result<ParsedData, FITSError> parsed = readTextSpectrum(text, bucketCount, displayBudget);
    if (parsed) {
        fuzz::checkReadSpectrum(*parsed, bucketCount, displayBudget);
    }
    return parsed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Result<QString, SpectrumLoadError> text =
        decodeUtf8Text(QByteArrayView(data, qsizetype(size)), QStringLiteral("fuzz.txt"));
    if (!text) {
        return 0;
    }
    const auto asLoaded = readAndCheck(*text, defaultBucketCount, defaultMaxDisplayPoints);
    // A small budget and few buckets reach the display reduction with the short inputs of a fuzzer.
    const auto reduced = readAndCheck(*text, 7, 10);
    fuzz::checkSameSpectrum(asLoaded, reduced);
    return 0;
}
