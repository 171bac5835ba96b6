/*
 * Checks readTextSpectrum's line rules directly on strings: which lines become samples, which are
 * skipped, and when the whole text fails with invalidData. Accepted samples come back sorted by
 * wavelength, with no metadata or header text. Large inputs get the default bucket count, a
 * bounded display set and distinct derived point ids, and a seeded random round checks that any
 * text gives sorted points or one of three known messages.
 */
#include "io/TextSpectrumReader.h"

#include "spectrum/PointId.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace halvane;

using namespace Qt::StringLiterals;

namespace {

// Every test reads with the default bucket count and display budget.
Result<ParsedData, FITSError> readText(const QString& text) {
    return readTextSpectrum(text, defaultBucketCount, defaultMaxDisplayPoints);
}

using Samples = std::vector<std::pair<double, double>>;

// Drops point ids so expectations can be written as plain wavelength–intensity pairs.
Samples samplesOf(const ParsedData& data) {
    Samples samples;
    for (const DataPoint& point : data.points) {
        samples.emplace_back(point.wavelength, point.intensity);
    }
    return samples;
}

// Lines are split at any Unicode line break and trimmed of Unicode white space. The first two
// fields, separated by spaces, tabs or commas, must convert as C numbers; extra fields are
// ignored, and a line with fewer than two convertible fields is skipped. For example, "1,5 7"
// reads as 1 and 5, because the comma separates fields rather than marking decimals.
TEST(ReadTextSpectrum, AcceptsTheLinesThatConvert) {
    struct Case {
        const char* name;
        QString text;
        Samples expected;
    };
    // 0x1p3 is the hexadecimal form of 1·2³ = 8, and an Arabic-Indic digit does not convert, so
    // its line is skipped.
    const std::vector<Case> cases = {
        {"column titles then comma-separated numbers",
         u"wavelength,flux\n4000.5,1.25\n4001.0,1.5\n"_s,
         {{4000.5, 1.25}, {4001.0, 1.5}}},
        {"comments with # and //",
         u"# generated\n// by hand\n1 2\n  # indented comment\n3 4"_s,
         {{1, 2}, {3, 4}}},
        {"one space, comma, comma and space, two tabs",
         u"1 10\n2,20\n3, 30\n4\t\t40\n"_s,
         {{1, 10}, {2, 20}, {3, 30}, {4, 40}}},
        {"three numbers use the first two", u"1 2 3\n4 5 6 7\n"_s, {{1, 2}, {4, 5}}},
        {"one number is skipped", u"1\n2 3\n4,\n"_s, {{2, 3}}},
        {"unconvertible fields skip the line", u"1 x\ny 2\n1.0.0 3\n5 6\n1,5 7\n"_s, {{1, 5}, {5, 6}}},
        {"every kind of line break",
         u"1 1\r\n2 2\r3 3\u000B4 4\u000C5 5\u00856 6\u20287 7\u20298 8\n\n\n9 9"_s,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
        {"Unicode white space around a line is trimmed", u"\u00A0 1 2\u3000\t\n"_s, {{1, 2}}},
        {"C conversion forms", u"+1.5 -2e3\n0x1p3 .5\n"_s, {{1.5, -2000}, {8, 0.5}}},
        {"leading zeros and signs", u"007 -0\n"_s, {{7, -0.0}}},
        {"non-ASCII digits do not convert", u"\u0661 2\n3 4\n"_s, {{3, 4}}},
        {"unsorted lines come out ascending", u"3 30\n1 10\n2 20\n"_s, {{1, 10}, {2, 20}, {3, 30}}},
    };
    for (const Case& test : cases) {
        const Result<ParsedData, FITSError> result = readText(test.text);
        ASSERT_TRUE(result) << test.name << ": " << result.error().message.toStdString();
        EXPECT_EQ(samplesOf(*result), test.expected) << test.name;
        EXPECT_EQ(result->metadata, std::nullopt) << test.name;
        EXPECT_EQ(result->headerText, std::nullopt) << test.name;
    }
}

// One NaN, infinity or overflowing value anywhere rejects the whole text, not just its line; 1e999
// overflows to infinity.
TEST(ReadTextSpectrum, NonFiniteValuesFailTheWholeFile) {
    for (const QString& text :
         {u"1 2\n3 nan\n5 6\n"_s, u"1 2\ninfinity 4\n"_s, u"1 -INF\n"_s, u"1 1e999\n"_s}) {
        const Result<ParsedData, FITSError> result = readText(text);
        ASSERT_FALSE(result) << text.toStdString();
        EXPECT_EQ(result.error().kind, FITSError::Kind::invalidData);
        EXPECT_EQ(result.error().message,
                  u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s);
    }
}

// Text with no line that yields two numbers fails with one message, whether it is empty, blank,
// comments, column titles or single numbers.
TEST(ReadTextSpectrum, NoAcceptedLineFails) {
    for (const QString& text :
         {u""_s, u"\n\n"_s, u"# only a comment\n"_s, u"wavelength flux\n"_s, u"1\n2\n"_s}) {
        const Result<ParsedData, FITSError> result = readText(text);
        ASSERT_FALSE(result) << text.toStdString();
        EXPECT_EQ(result.error().kind, FITSError::Kind::invalidData);
        EXPECT_EQ(result.error().message, u"No valid spectrum data points were found."_s);
    }
}

// 20000 CRLF-terminated lines after a comment: every point is kept, display points are capped, and
// buckets come to the default count.
TEST(ReadTextSpectrum, LargeFileIsReducedWithDistinctIds) {
    QString text = u"# wavelength flux\n"_s;
    for (int i = 0; i < 20000; ++i) {
        text += QString::number(3800.0 + i * 0.17, 'f', 2) + u' ' +
                QString::number(std::cos(i * 0.01), 'g', 10) + u"\r\n"_s;
    }
    const Result<ParsedData, FITSError> result = readText(text);
    ASSERT_TRUE(result) << result.error().message.toStdString();
    ASSERT_EQ(result->points.size(), std::size_t(20000));
    EXPECT_LE(result->displayPoints.size(), std::size_t(defaultMaxDisplayPoints));
    ASSERT_TRUE(result->buckets);
    EXPECT_EQ(result->buckets->size(), std::size_t(defaultBucketCount));
    QSet<QUuid> ids;
    // derivedPointId of the base and each index must give 20000 different ids.
    for (std::size_t i = 0; i < result->points.size(); ++i) {
        ids.insert(derivedPointId(result->pointIdBase, i));
    }
    EXPECT_EQ(ids.size(), 20000);
    // Wavelengths are printed to two decimals, for example 3800 + 123·0.17 = 3820.91, and must
    // read back to within a few ulps.
    EXPECT_DOUBLE_EQ(result->points[123].wavelength, 3800.0 + 123 * 0.17);
    // Growth by doubling must not leave the kept points with a mostly empty allocation.
    EXPECT_LE(result->points.capacity(), result->points.size() + result->points.size() / 8);
}

// A fixed seed makes the 3000 rounds repeatable. Every fifth round uses arbitrary UTF-16 code
// units; the others draw from characters that build numbers, separators, comments and line breaks.
TEST(ReadTextSpectrum, RandomTextGivesDataOrAKnownError) {
    std::mt19937_64 random(31);
    const char16_t alphabet[] = u"0123456789 .,\t\n\r+-eExXpPinfaINFA#/\u00A0\u2028\u0085";
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = int(random() % 400);
        for (int i = 0; i < length; ++i) {
            text += round % 5 == 0 ? QChar(char16_t(random()))
                                   : QChar(alphabet[random() % (std::size(alphabet) - 1)]);
        }
        const Result<ParsedData, FITSError> result = readText(text);
        if (result) {
            ASSERT_FALSE(result->points.empty()) << round;
            for (std::size_t i = 1; i < result->points.size(); ++i) {
                ASSERT_LE(result->points[i - 1].wavelength, result->points[i].wavelength) << round;
            }
        } else {
            const QString message = result.error().message;
            // The plotting-range message is allowed too, so finite values can still be refused.
            EXPECT_TRUE(
                message == u"No valid spectrum data points were found."_s ||
                message ==
                    u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s ||
                message == u"Spectrum values exceed the supported plotting range."_s)
                << round << ": " << message.toStdString();
        }
    }
}

} // namespace
