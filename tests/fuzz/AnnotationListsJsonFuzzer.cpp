// Feeds arbitrary bytes to the loader of the saved-lists file. Whatever it accepts must survive
// being saved and loaded again: the same ids, names and keys (the keys come back sorted).

#include "FuzzCheck.h"

#include "annotations/AnnotationJson.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane;
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto records = decodeAnnotationListRecords(json);
    if (!records) {
        FUZZ_REQUIRE(!records.error().isEmpty());
        return 0;
    }
    const QByteArray saved = encodeAnnotationListRecords(*records);
    const auto reloaded = decodeAnnotationListRecords(saved);
    FUZZ_REQUIRE(reloaded.hasValue());
    FUZZ_REQUIRE(reloaded->size() == records->size());
    for (std::size_t i = 0; i < records->size(); ++i) {
        const AnnotationListRecord& before = (*records)[i];
        const AnnotationListRecord& after = (*reloaded)[i];
        FUZZ_REQUIRE(after.id == before.id);
        FUZZ_REQUIRE(after.name == before.name);
        FUZZ_REQUIRE(after.enabledLineKeys == sortedByCodePoint(before.enabledLineKeys));
    }
    FUZZ_REQUIRE(encodeAnnotationListRecords(*reloaded) == saved);
    return 0;
}
