// Feeds arbitrary bytes to the list CSV import as a chosen file is imported (strict UTF-8 first).

#include "FuzzCheck.h"

#include "annotations/AnnotationListImport.h"
#include "support/Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane;
    // Bytes that are not valid UTF-8 are dropped, as such a file never reaches the CSV parser.
    const std::optional<QString> text = decodeUtf8Strictly(QByteArrayView(data, qsizetype(size)));
    if (!text) {
        return 0;
    }
    // Padded with spaces so the name check below holds only if the parser trims the fallback name
    // when it uses it.
    const QString fallbackName = QStringLiteral(" Balmer series ");
    const AnnotationListCSV parsed = parseAnnotationListCSV(*text, fallbackName);
    FUZZ_REQUIRE(!parsed.name.isEmpty() && parsed.name == parsed.name.trimmed());
    // Every row kept must have a trimmed, non-empty label and at least one wavelength, all finite
    // and in ascending order.
    for (const AnnotationListCSVRow& row : parsed.rows) {
        FUZZ_REQUIRE(!row.label.isEmpty() && row.label == row.label.trimmed());
        FUZZ_REQUIRE(!row.wavelengths.empty());
        FUZZ_REQUIRE(std::all_of(row.wavelengths.begin(), row.wavelengths.end(),
                                 [](double value) { return std::isfinite(value); }));
        FUZZ_REQUIRE(std::is_sorted(row.wavelengths.begin(), row.wavelengths.end()));
    }
    return 0;
}
