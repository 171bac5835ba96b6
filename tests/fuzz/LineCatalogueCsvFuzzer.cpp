// Feeds arbitrary bytes to the line catalogue parser as the catalogue is loaded (strict UTF-8
// first), together with the field and number rules it is built from.

#include "FuzzCheck.h"

#include "annotations/SpectralLineParsing.h"
#include "support/Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

using namespace halvane;

// Holds for an empty list too. Because && short-circuits, std::is_sorted runs only once every
// value is known to be finite, so NaN never reaches its comparisons.
bool areFiniteAndAscending(const std::vector<double>& wavelengths) {
    return std::all_of(wavelengths.begin(), wavelengths.end(),
                       [](double value) { return std::isfinite(value); }) &&
           std::is_sorted(wavelengths.begin(), wavelengths.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<QString> text = decodeUtf8Strictly(QByteArrayView(data, qsizetype(size)));
    // Input that fails strict decoding ends the run before any check, so the parsers below only
    // ever see well-formed text.
    if (!text) {
        return 0;
    }
    // The checks in this loop assume two things: splitTextLines yields no empty lines, and
    // splitCSVFields returns at least one field for any non-empty line.
    const QStringList lines = splitTextLines(*text);
    for (const QString& line : lines) {
        FUZZ_REQUIRE(!line.isEmpty());
        const QStringList fields = splitCSVFields(line);
        FUZZ_REQUIRE(!fields.isEmpty());
        for (const double wavelength : parseWavelengths(line)) {
            FUZZ_REQUIRE(std::isfinite(wavelength));
        }
    }

    const std::vector<SpectralLineEntry> entries = parseSpectralLineCSV(*text);
    // Each line gives at most one entry, so a catalogue never has more entries than lines.
    FUZZ_REQUIRE(entries.size() <= std::size_t(lines.size()));
    for (const SpectralLineEntry& entry : entries) {
        FUZZ_REQUIRE(!entry.label.isEmpty() && entry.label == entry.label.trimmed());
        FUZZ_REQUIRE(!entry.wavelengths.empty() && areFiniteAndAscending(entry.wavelengths));
        // Freshly parsed entries always start disabled and not custom.
        FUZZ_REQUIRE(!entry.isEnabled && !entry.isCustom);
    }
    return 0;
}
