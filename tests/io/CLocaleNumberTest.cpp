/*
 * Tests the C-locale number parsers in two ways. A fixed table states which forms are accepted
 * whole and which are refused: signs, hex floats, infinities, overflow to infinity and underflow
 * to zero are accepted, while surrounding whitespace, a comma, a D exponent, non-ASCII digits and
 * an embedded NUL are refused. A seeded random run then checks the ASCII variant bit for bit
 * against strtod_l in a C locale, and checks that the QString entry point gives the same result.
 */
#include "io/CLocaleNumber.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <stdlib.h>
#include <string>

using namespace halvane;

using namespace Qt::StringLiterals;

namespace {

// The quotes make leading and trailing whitespace visible in failure output.
std::string describe(QStringView text) {
    return "text \"" + text.toString().toStdString() + "\"";
}

TEST(ParseCLocaleDouble, ConvertsTheWholeTextOrNothing) {
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        QString text;
        std::optional<double> expected;
    };
    // A nullopt row must be refused as a whole, not parsed up to its first bad character: "1 " and
    // "1\0" show that one trailing character is enough to refuse the text.
    const Case cases[] = {
        {u"6562.801"_s, 6562.801},
        {u"-0.5"_s, -0.5},
        {u"+3"_s, 3.0},
        {u".5"_s, 0.5},
        {u"5."_s, 5.0},
        {u"1e-3"_s, 1e-3},
        {u"2.5E+02"_s, 250.0},
        {u"0x10"_s, 16.0},
        {u"-0x1.8p1"_s, -3.0},
        {u"inf"_s, infinity},
        {u"Infinity"_s, infinity},
        {u"-INF"_s, -infinity},
        {u"1e400"_s, infinity},
        {u"4.9e-324"_s, 4.9e-324},
        {u"1e-400"_s, 0.0},
        {u"0."_s + QString(300, u'0') + u"1e301"_s, 1.0}, // longer than any stack buffer
        {u""_s, std::nullopt},
        {u" 1"_s, std::nullopt},
        {u"\t1"_s, std::nullopt},
        {u"\n1"_s, std::nullopt},
        {u"\u00A01"_s, std::nullopt},
        {u"1 "_s, std::nullopt},
        {u"1,5"_s, std::nullopt},
        {u"1.5D0"_s, std::nullopt},
        {u"e5"_s, std::nullopt},
        {u"-"_s, std::nullopt},
        {u"0x"_s, std::nullopt},
        {u"infinit"_s, std::nullopt},
        {u"1\0"_s, std::nullopt},
        {u"1\u00B2"_s, std::nullopt},
        {u"\uFF11"_s, std::nullopt}, // FULLWIDTH DIGIT ONE
    };
    for (const Case& test : cases) {
        EXPECT_EQ(parseCLocaleDouble(test.text), test.expected) << describe(test.text);
    }
    // NaN never compares equal to itself, so these forms are checked with std::isnan rather than
    // with the table above.
    for (const QString& text : {u"nan"_s, u"NAN"_s, u"-nan"_s, u"nan(123)"_s}) {
        const std::optional<double> value = parseCLocaleDouble(text);
        ASSERT_TRUE(value) << describe(text);
        EXPECT_TRUE(std::isnan(*value)) << describe(text);
    }
}

// The fast path must give exactly what the C library gives: compare with strtod_l on many
// generated numbers of every form, including the hard cases (long mantissas, subnormals, overflow).
TEST(ParseCLocaleDouble, AgreesBitForBitWithTheCLibrary) {
    // A locale made here pins the reference to C rules whatever the process locale is.
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(cLocale, static_cast<locale_t>(nullptr));
    // The fixed seed makes every run generate the same 50000 texts.
    std::mt19937_64 random(4242);
    const char* signs[] = {"", "-", "+"};
    for (int round = 0; round < 50000; ++round) {
        std::string text = signs[random() % 3];
        // Up to 25 digits goes past the 17 significant digits a double holds, which forces correct
        // rounding of long mantissas.
        const int digits = 1 + int(random() % 25);
        for (int i = 0; i < digits; ++i) {
            text += char('0' + random() % 10);
        }
        if (random() % 2 == 0) {
            // The dot goes k places from the end, with k between 0 and digits−1, so at least one
            // digit always precedes it; k = 0 gives a form like "5.".
            text.insert(text.size() - std::size_t(random() % std::size_t(digits)), 1, '.');
        }
        if (random() % 2 == 0) {
            text += random() % 2 == 0 ? 'e' : 'E';
            text += signs[random() % 3];
            // Exponents up to 339, together with the long mantissas, reach both overflow to
            // infinity and subnormal results.
            text += std::to_string(random() % 340);
        }
        char* end = nullptr;
        const double expected = strtod_l(text.c_str(), &end, cLocale);
        // This checks the generator itself: the C library must consume each text whole, so every
        // case is a complete number.
        ASSERT_EQ(end, text.c_str() + text.size()) << text;
        const std::optional<double> value = parseCLocaleDoubleAscii(text);
        ASSERT_TRUE(value) << text;
        // memcmp compares the bits, so it tells −0.0 from 0.0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&*value, &expected, sizeof(double)), 0)
            << text << ": " << *value << " vs " << expected;
        EXPECT_EQ(parseCLocaleDouble(QString::fromStdString(text)), value) << text;
    }
    freelocale(cLocale);
}

} // namespace
