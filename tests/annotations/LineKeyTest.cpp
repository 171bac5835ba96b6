/*
 * Tests lineKey, which builds a text key from a line's label and wavelengths, and
 * primaryWavelength. Each test calls the functions directly and compares the result against
 * literal keys or against snprintf output. Together the expectations define the key format: the
 * trimmed, lower-cased label, a bar, then the wavelengths sorted ascending, each printed with nine
 * decimals and joined by commas.
 */
#include "annotations/LineKey.h"

#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <vector>

using namespace halvane;

namespace {

// One table row; name is streamed into the failure message so a failing row can be identified, and
// expectedKey is compared as a whole.
struct KeyCase {
    const char* name;
    QString label;
    std::vector<double> wavelengths;
    QString expectedKey;
};

TEST(LineKey, BuildsTheKeyFromTrimmedLowerCasedLabelAndSortedNineDecimalWavelengths) {
    // Worked example from the rounding row: 0.12345678951 printed to nine decimals rounds up to
    // 0.123456790, and 1e-10 prints as 0.000000000 and sorts first. The row without wavelengths
    // still ends the key with the bar.
    const std::vector<KeyCase> cases = {
        {"single wavelength, padded label",
         QStringLiteral(" H-alpha "),
         {6562.8},
         QStringLiteral("h-alpha|6562.800000000")},
        {"two wavelengths given descending",
         QStringLiteral("Na I D"),
         {5895.924, 5889.95},
         QStringLiteral("na i d|5889.950000000,5895.924000000")},
        {"line breaks and tabs trimmed",
         QStringLiteral("\n\t[O III]\r\n"),
         {5006.843},
         QStringLiteral("[o iii]|5006.843000000")},
        {"non-ASCII label lower-cased",
         QStringLiteral("HΒ Ärger"),
         {4861.363},
         QStringLiteral("hβ ärger|4861.363000000")},
        {"no wavelengths", QStringLiteral("Empty"), {}, QStringLiteral("empty|")},
        {"rounding at the ninth decimal",
         QStringLiteral("x"),
         {0.12345678951, 1e-10},
         QStringLiteral("x|0.000000000,0.123456790")},
        {"negative wavelength", QStringLiteral("x"), {-1.5}, QStringLiteral("x|-1.500000000")},
        {"duplicates kept",
         QStringLiteral("x"),
         {2.0, 1.0, 2.0},
         QStringLiteral("x|1.000000000,2.000000000,2.000000000")},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(lineKey(c.label, c.wavelengths), c.expectedKey) << c.name;
    }
}

// Keys exist for equality matching, so label case, surrounding space, wavelength order and digits
// past the ninth decimal must not change them, while a difference of 1e-9 still must.
TEST(LineKey, MatchesLinesThatDifferOnlyInSpellingOrderOrBeyondNineDecimals) {
    const std::vector<double> feII = {5018.44};
    EXPECT_EQ(lineKey(QStringLiteral(" Fe II "), feII), lineKey(QStringLiteral("fe ii"), feII));
    // Both vectors print as 4923.920000000 twice, so a and b give the same key.
    const std::vector<double> a = {4923.92, 4923.9200000000001};
    const std::vector<double> b = {4923.9200000000004, 4923.92};
    EXPECT_EQ(lineKey(QStringLiteral("x"), a), lineKey(QStringLiteral("x"), b));
    const std::vector<double> tripletOne = {4641.85, 4634.14, 4640.64};
    const std::vector<double> tripletTwo = {4634.14, 4640.64, 4641.85};
    EXPECT_EQ(lineKey(QStringLiteral("N III"), tripletOne), lineKey(QStringLiteral("N III"), tripletTwo));
    const std::vector<double> other = {5018.440000001};
    EXPECT_NE(lineKey(QStringLiteral("Fe II"), feII), lineKey(QStringLiteral("Fe II"), other));
}

// Any value that snprintf prints differently, such as the sign of -0.0 or the digits of 5e-324,
// would show up as a mismatch here.
TEST(LineKey, FormatsEachWavelengthExactlyAsTheCFormatDoes) {
    // The C format in the C locale is the reference; the key must not depend on the user's locale.
    const double values[] = {0.1234567895, 2.0000000005, 0.0000000005,      6562.801,  1e20,
                             5e-324,       -0.0,         123456.1234567891, 0.1 + 0.2, 9.9999999995};
    for (const double value : values) {
        // 400 bytes is ample for every value in the list; 1e20 needs only 21 integer digits, a
        // point and nine decimals.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.9f", value);
        const std::vector<double> one = {value};
        // An empty label leaves only the bar in front of the number, so this compares the number
        // formatting alone.
        EXPECT_EQ(lineKey(QString(), one), QStringLiteral("|") + QLatin1StringView(expected)) << value;
    }
}

TEST(LineKey, FormatsTheLargestDoubleInFull) {
    const std::vector<double> largest = {std::numeric_limits<double>::max()};
    const QString key = lineKey(QStringLiteral("big"), largest);
    // 309 integer digits, the point and nine decimals.
    EXPECT_EQ(key.size(), QStringLiteral("big|").size() + 309 + 1 + 9) << key.toStdString();
    // The leading digits show that the integer part is written out in full rather than in exponent
    // form.
    EXPECT_TRUE(key.startsWith(QStringLiteral("big|17976931348623157"))) << key.toStdString();
    EXPECT_TRUE(key.endsWith(QStringLiteral(".000000000"))) << key.toStdString();
}

// primaryWavelength reads the first stored wavelength and falls back to the largest finite double
// for an empty list.
TEST(PrimaryWavelength, IsTheFirstWavelengthOrTheLargestDoubleWhenThereIsNone) {
    SpectralLineEntry line;
    line.wavelengths = {4634.14, 4640.64};
    EXPECT_EQ(primaryWavelength(line), 4634.14);
    line.wavelengths.clear();
    // No finite wavelength can exceed this fallback value.
    EXPECT_EQ(primaryWavelength(line), 1.7976931348623157e308);
}

} // namespace
