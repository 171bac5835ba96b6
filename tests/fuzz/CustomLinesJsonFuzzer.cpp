// Feeds arbitrary bytes to the loader of the custom-lines file. Whatever it accepts must survive
// being saved and loaded again unchanged: the store writes back what it read.

#include "FuzzCheck.h"

#include "annotations/AnnotationJson.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane;
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto records = decodeCustomLineRecords(json);
    if (!records) {
        FUZZ_REQUIRE(!records.error().isEmpty());
        return 0;
    }
    for (const CustomSpectralLineRecord& record : *records) {
        FUZZ_REQUIRE(std::all_of(record.wavelengths.begin(), record.wavelengths.end(),
                                 [](double value) { return std::isfinite(value); }));
    }
    const QByteArray saved = encodeCustomLineRecords(*records);
    const auto reloaded = decodeCustomLineRecords(saved);
    FUZZ_REQUIRE(reloaded.hasValue());
    FUZZ_REQUIRE(*reloaded == *records);
    FUZZ_REQUIRE(encodeCustomLineRecords(*reloaded) == saved);
    return 0;
}
