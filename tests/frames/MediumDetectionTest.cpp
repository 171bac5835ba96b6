// The medium a file declares, from its keywords and wavelength column name.

#include "frames/MediumDetection.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

TEST(MediumDetection, KeywordsAndColumnNamesDecideTheMediumOrLeaveItUnknown) {
    struct Case {
        const char* name;
        MediumClues clues;
        Medium expected;
    };
    // Keyword clues are optional texts, while the column name is passed as a plain QString.
    const auto text = [](const char* value) { return std::optional<QString>(QString::fromUtf8(value)); };
    // The clue fields are, in order, CTYPE1, AIRORVAC, VACUUM and the wavelength column name.
    // CTYPE1 is trimmed and case-insensitive, and only the part before an algorithm code counts,
    // so "AWAV-LOG" means air while "WAVELENGTH" decides nothing. CTYPE1 outranks AIRORVAC, and
    // AIRORVAC outranks the column name. An undecided CTYPE1 passes the decision on to VACUUM.
    // VACUUM F decides nothing, and a bare WAVE column never leads to a guess.
    const Case cases[] = {
        {"CTYPE1 WAVE", {text("WAVE"), {}, {}, {}}, Medium::vacuum},
        {"CTYPE1 VWAV", {text("VWAV"), {}, {}, {}}, Medium::vacuum},
        {"CTYPE1 AWAV", {text("AWAV"), {}, {}, {}}, Medium::air},
        {"CTYPE1 with a log algorithm code", {text("AWAV-LOG"), {}, {}, {}}, Medium::air},
        {"CTYPE1 padded and lower case", {text(" wave "), {}, {}, {}}, Medium::vacuum},
        {"CTYPE1 LINEAR says nothing", {text("LINEAR"), {}, {}, {}}, Medium::unknown},
        {"CTYPE1 WAVELENGTH is not WAVE", {text("WAVELENGTH"), {}, {}, {}}, Medium::unknown},
        {"AIRORVAC vac", {{}, text("vac"), {}, {}}, Medium::vacuum},
        {"AIRORVAC air", {{}, text("air"), {}, {}}, Medium::air},
        {"AIRORVAC upper case", {{}, text("AIR"), {}, {}}, Medium::air},
        {"AIRORVAC something else", {{}, text("both"), {}, {}}, Medium::unknown},
        {"VACUUM T", {{}, {}, text("T"), {}}, Medium::vacuum},
        {"VACUUM F decides nothing", {{}, {}, text("F"), {}}, Medium::unknown},
        {"LOGLAM column", {{}, {}, {}, QStringLiteral("loglam")}, Medium::vacuum},
        {"AWAV column", {{}, {}, {}, QStringLiteral("AWAV")}, Medium::air},
        {"WAVE column without keywords: no guess", {{}, {}, {}, QStringLiteral("WAVE")}, Medium::unknown},
        {"nothing at all", {}, Medium::unknown},
        {"WAVE column with AIRORVAC air", {{}, text("air"), {}, QStringLiteral("WAVE")}, Medium::air},
        {"CTYPE1 overrules AIRORVAC", {text("AWAV"), text("vac"), {}, {}}, Medium::air},
        {"AIRORVAC overrules the column name", {{}, text("air"), {}, QStringLiteral("LOGLAM")}, Medium::air},
        {"an undecided CTYPE1 lets VACUUM decide", {text("LINEAR"), {}, text("T"), {}}, Medium::vacuum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectMedium(c.clues), c.expected);
    }
}

} // namespace
} // namespace halvane
