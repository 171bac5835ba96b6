/*
 * Unit tests for the FITS header card parser, the integer, float and text keyword conversions,
 * readFITSSpectrum and the gzip decompression step, all driven by files built in memory with the
 * fitstest helpers. Error cases check both the error kind and the exact message, so the order of
 * the reader's checks is pinned down. Axis tests compare wavelengths bit for bit with the linear
 * or log-linear formula, and the large-file tests require the reader's one-pass range, buckets and
 * display reduction to equal what computeBuckets, reduceForDisplay or finishSpectrum give
 * separately. The hostile-input tests mutate valid files with fixed seeds and accept only a sound
 * result or a message from isKnownFailure.
 */
#include "FitsTestFiles.h"
#include "GzipTestFiles.h"
#include "reduction/PointSamples.h"

#include "io/FitsGzip.h"
#include "io/FitsReader.h"
#include "reduction/SpectrumReduction.h"
#include "spectrum/PointId.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace halvane;

using namespace Qt::StringLiterals;
using namespace fitstest;
using halvane::testing_support::sampleBitsOf;

namespace {

// Every test reads with the application's default bucket count and display budget.
Result<ParsedData, FITSError> readFits(const QByteArray& bytes) {
    return readFITSSpectrum(bytes, defaultBucketCount, defaultMaxDisplayPoints);
}

// Wavelengths of the points in order, for whole-vector comparisons.
std::vector<double> wavelengthsOf(const PointList& points) {
    std::vector<double> values;
    for (const DataPoint& point : points) {
        values.push_back(point.wavelength);
    }
    return values;
}

// Intensities of the points in order, for whole-vector comparisons.
std::vector<double> intensitiesOf(const PointList& points) {
    std::vector<double> values;
    for (const DataPoint& point : points) {
        values.push_back(point.intensity);
    }
    return values;
}

// Text for assertion messages: the error message, or a placeholder when the read succeeded.
QString messageOf(const Result<ParsedData, FITSError>& result) {
    return result ? u"(read successfully)"_s : result.error().message;
}

// ---- parseHeaderCards ---------------------------------------------------------------------------

TEST(ParseHeaderCards, DataStartsAtTheBlockBoundaryAfterTheEndCard) {
    struct Case {
        const char* name;
        int cardsBeforeEnd;
        qsizetype expectedOffset;
    };
    // Cards are 80 bytes and a block holds 36 cards, 2880 bytes. 4 cards plus END end at byte 400,
    // giving offset 2880; 35 plus END fill block one exactly; 36 plus END put END first in block
    // two, giving 5760; 71 plus END end exactly at 5760.
    for (const Case& test :
         {Case{"END in the first block", 4, 2880}, Case{"END as the last card of block one", 35, 2880},
          Case{"END as the first card of block two", 36, 5760},
          Case{"END ending exactly at byte 5760", 71, 5760}}) {
        QByteArray bytes;
        for (int i = 0; i < test.cardsBeforeEnd; ++i) {
            // The keywords repeat as COMMENT0 to COMMENT9; duplicate cards are allowed.
            bytes += valueCard("COMMENT" + std::to_string(i % 10), "1");
        }
        bytes += card("END"); // no padding: the offset must not depend on the file's length
        const Result<FitsHeader, FITSError> header = parseHeaderCards(bytes);
        ASSERT_TRUE(header) << test.name;
        EXPECT_EQ(header->dataOffsetBytes, test.expectedOffset) << test.name;
    }
}

TEST(ParseHeaderCards, FailsWithoutACompleteEndCard) {
    // Two cards without END; each case below either lacks a full 80-byte END card or has END
    // outside the keyword field, or a keyword that merely starts with END.
    const QByteArray cards = card("SIMPLE  =                    T") + card("NAXIS   =                    1");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    for (const Case& test :
         {Case{"empty file", QByteArray()}, Case{"cards without END", cards},
          Case{"END card cut short", cards + QByteArray("END     ").leftJustified(79, ' ')},
          Case{"file ends mid-card", cards + "BITPIX  =  "},
          Case{"keyword merely starting with END", cards + card("ENDING  = 1")},
          Case{"END after column 8", cards + card("         END")}}) {
        const Result<FitsHeader, FITSError> header = parseHeaderCards(test.bytes);
        ASSERT_FALSE(header) << test.name;
        EXPECT_EQ(header.error().kind, FITSError::Kind::invalidHeader) << test.name;
        EXPECT_EQ(header.error().message, u"FITS header missing END card."_s) << test.name;
    }
}

TEST(ParseHeaderCards, RejectsNonAsciiBytesInCardsUpToEndOnly) {
    const QByteArray valid = spectrumFile(-64, {1.0, 2.0}, {valueCard("OBJNAME", "'Vega'")});
    // These offsets assume spectrumFile writes four cards before the extra ones, so OBJNAME is
    // card 5 and END card 6.
    const qsizetype objnameCard = 4 * 80;
    const qsizetype endCard = 5 * 80;

    QByteArray inCard = valid;
    inCard[objnameCard + 12] = char(0xE9);
    QByteArray inEndCard = valid;
    inEndCard[endCard + 40] = char(0xE9);
    // Non-ASCII bytes are rejected in any card up to and including END, even past END's keyword.
    for (const QByteArray& bytes : {inCard, inEndCard}) {
        const Result<ParsedData, FITSError> result = readFits(bytes);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, FITSError::Kind::invalidHeader);
        EXPECT_EQ(result.error().message, u"FITS header contains non-ASCII data."_s);
    }

    // A byte after the END card, in the header padding, and one in the data must not trip the
    // ASCII check.
    QByteArray afterEnd = valid;
    afterEnd[endCard + 80 + 3] = char(0xE9);
    QByteArray inData = valid;
    inData[2880] = char(0xE9); // the first sample's sign byte: still a valid double
    EXPECT_TRUE(readFits(afterEnd)) << messageOf(readFits(afterEnd)).toStdString();
    EXPECT_TRUE(readFits(inData)) << messageOf(readFits(inData)).toStdString();
}

TEST(ParseHeaderCards, HeaderTextJoinsCardsWithoutTrailingSpaces) {
    // A blank card becomes an empty line, trailing spaces are dropped, and header() supplies the
    // END card that closes the text.
    const QByteArray bytes =
        header({card("SIMPLE  =                    T / conforms  "), card("BITPIX  = -64"),
                card("NAXIS   = 1"), card("NAXIS1  = 1"), card("   ")}) +
        paddedData(samples(-64, {1.0}));
    const Result<FitsHeader, FITSError> header = parseHeaderCards(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->headerText, u"SIMPLE  =                    T / conforms\nBITPIX  = -64\nNAXIS   = 1\n"
                                  u"NAXIS1  = 1\n\nEND"_s);
}

TEST(ParseHeaderCards, ValueTextRules) {
    struct Case {
        const char* name;
        QByteArray card;
        const char* keyword;
        std::optional<QString> expected; // absent: the card adds nothing to the map
    };
    // Cases show that the value starts in column 11 after "= " in columns 9 and 10, the text is
    // cut at the first slash even inside quotes, and quotes and surrounding blanks are removed
    // while doubled quotes are kept as written.
    const Case cases[] = {
        {"quoted name with padding and comment", card("OBJNAME = '  NGC 7027   '  / planetary nebula"),
         "OBJNAME", u"NGC 7027"_s},
        {"slash inside quotes cuts the value", card("OBJNAME = 'NGC 1/2'"), "OBJNAME", u"NGC 1"_s},
        {"empty quoted value is stored empty", card("OBJNAME = ''"), "OBJNAME", u""_s},
        {"doubled quotes stay", card("OBSERVER= 'O''Hara'"), "OBSERVER", u"O''Hara"_s},
        {"number with comment", card("CRVAL1  =   4000.5 / start"), "CRVAL1", u"4000.5"_s},
        {"leading slash is an empty piece", card("CDELT1  = /2.5"), "CDELT1", u"2.5"_s},
        {"only slashes keep the whole text", card("SLASHES = " + std::string(70, '/')), "SLASHES",
         QString(70, u'/')},
        {"blank value adds nothing", card("CRPIX1  =      "), "CRPIX1", std::nullopt},
        {"blank piece before a comment adds nothing", card("CRPIX1  =    / only a comment"), "CRPIX1",
         std::nullopt},
        {"equals sign in column 8 is no value", card("CRPIX1 = 3"), "CRPIX1", std::nullopt},
        {"value starting in column 10 is skipped", card("CRPIX1  =3"), "CRPIX1", std::nullopt},
        {"tabs around the keyword are trimmed", card("\tCRPIX1\t= 3"), "CRPIX1", u"3"_s},
        {"tab-padded value is trimmed", card("BSCALE  = \t2\t"), "BSCALE", u"2"_s},
        {"keyword case is kept", card("crval1  = 7"), "crval1", u"7"_s},
        {"comment card adds nothing", card("COMMENT   CRVAL1 = 7"), "COMMENT", std::nullopt},
    };
    for (const Case& test : cases) {
        // A header made of just the one card under test.
        const Result<FitsHeader, FITSError> header = parseHeaderCards(fitstest::header({test.card}));
        ASSERT_TRUE(header) << test.name;
        const QString keyword = QString::fromLatin1(test.keyword);
        if (test.expected) {
            ASSERT_TRUE(header->keywordValues.contains(keyword)) << test.name;
            EXPECT_EQ(header->keywordValues.value(keyword), *test.expected) << test.name;
        } else {
            EXPECT_FALSE(header->keywordValues.contains(keyword)) << test.name;
        }
    }
}

TEST(ParseHeaderCards, LaterCardReplacesEarlierUnlessItsValueIsEmpty) {
    // Of two CRVAL1 cards the later one wins.
    const Result<FitsHeader, FITSError> replaced =
        parseHeaderCards(header({valueCard("CRVAL1", "100"), valueCard("CRVAL1", "200")}));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->keywordValues.value(u"CRVAL1"_s), u"200"_s);

    // A later card whose value is empty, here only a comment, leaves the earlier value in place.
    const Result<FitsHeader, FITSError> kept =
        parseHeaderCards(header({valueCard("CRVAL1", "100"), valueCard("CRVAL1", " / no value")}));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->keywordValues.value(u"CRVAL1"_s), u"100"_s);
}

// ---- keyword conversions --------------------------------------------------------------------------

TEST(FitsKeywordValues, IntegerNeedsSignAndDigitsFitting64Bits) {
    struct Case {
        QString text;
        std::optional<long long> expected;
    };
    // Only an optional sign and ASCII decimal digits, with no blanks, are accepted, and the number
    // must fit long long; any count of leading zeros is allowed.
    const Case cases[] = {
        {u"1"_s, 1},
        {u"+16"_s, 16},
        {u"-32"_s, -32},
        {u"0007"_s, 7},
        {u"9223372036854775807"_s, std::numeric_limits<long long>::max()},
        {u"-9223372036854775808"_s, std::numeric_limits<long long>::min()},
        {u"00000000000000000000000000000042"_s, 42},
        {u"9223372036854775808"_s, std::nullopt},
        {u"-9223372036854775809"_s, std::nullopt},
        {u"99999999999999999999999"_s, std::nullopt},
        {u"1.0"_s, std::nullopt},
        {u"1E3"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"+"_s, std::nullopt},
        {u"-"_s, std::nullopt},
        {u"+-1"_s, std::nullopt},
        {u" 1"_s, std::nullopt},
        {u"1 2"_s, std::nullopt},
        {u"0x10"_s, std::nullopt},
        {u"\u0661"_s, std::nullopt}, // ARABIC-INDIC DIGIT ONE is a digit, but not a decimal ASCII one
    };
    for (const Case& test : cases) {
        EXPECT_EQ(fitsIntegerValue(test.text), test.expected) << "value text: " << test.text.toStdString();
    }
}

TEST(FitsKeywordValues, FloatUsesTheWholeTextCConversion) {
    struct Case {
        QString text;
        std::optional<double> expected;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // The whole text goes through a C-style conversion, so hex floats, inf and Infinity are
    // accepted, while surrounding blanks, a comma decimal separator and extra characters are not;
    // only an upper-case D exponent counts like E.
    const Case cases[] = {
        {u"0.1"_s, 0.1},
        {u"+2.5"_s, 2.5},
        {u"-4000"_s, -4000.0},
        {u"1.0D-01"_s, 0.1},
        {u"1.5D+3"_s, 1500.0},
        {u"1.0d-01"_s, std::nullopt},
        {u"1.5E-03"_s, 1.5e-3},
        {u"0x1p-2"_s, 0.25},
        {u"0X1.8P1"_s, 3.0},
        {u"inf"_s, infinity},
        {u"-Infinity"_s, -infinity},
        {u"1e999"_s, infinity}, // the C conversion's overflow result
        {u" 1.0"_s, std::nullopt},
        {u"1.0 "_s, std::nullopt},
        {u"1,5"_s, std::nullopt},
        {u"1.0.0"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"T"_s, std::nullopt},
        {u"\u00A01"_s, std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(fitsFloatValue(test.text), test.expected) << "value text: " << test.text.toStdString();
    }
    // NaN is checked apart from the table, since NaN never compares equal and EXPECT_EQ on it
    // would fail.
    const std::optional<double> notANumber = fitsFloatValue(u"NaN"_s);
    ASSERT_TRUE(notANumber);
    EXPECT_TRUE(std::isnan(*notANumber));
}

TEST(FitsKeywordValues, TextIsTrimmedAndAbsentWhenEmpty) {
    // Whitespace, newlines included, is trimmed at both ends; inner spaces stay, and nothing left
    // means no value.
    EXPECT_EQ(fitsTextValue(u"  Vega \n"_s), u"Vega"_s);
    EXPECT_EQ(fitsTextValue(u"NGC 1"_s), u"NGC 1"_s);
    EXPECT_EQ(fitsTextValue(u""_s), std::nullopt);
    EXPECT_EQ(fitsTextValue(u" \t "_s), std::nullopt);
}

// ---- readFITSSpectrum ----------------------------------------------------------------------------

struct FailureCase {
    // An input that must fail with this kind and this exact message; shared by the tests below.
    const char* name;
    QByteArray bytes;
    FITSError::Kind kind;
    QString message;
};

TEST(ReadFITSSpectrum, FailsWithTheFirstFailingCheck) {
    // Three doubles padded to a whole block, appended after each test header.
    const QByteArray data = paddedData(samples(-64, {1.0, 2.0, 3.0}));
    const FITSError::Kind unsupported = FITSError::Kind::unsupportedFormat;
    const FITSError::Kind invalid = FITSError::Kind::invalidData;
    const QString only1D = u"Only 1D FITS profiles are supported."_s;
    const QString badNaxis1 = u"Missing or invalid NAXIS1 in FITS header."_s;
    const QString shorter = u"FITS data is shorter than expected."_s;
    // The cases pin the order of checks: empty file, then NAXIS exactly 1 (even before BITPIX),
    // NAXIS1 a positive 64-bit integer, then BITPIX. BITPIX 64 passes with enough data but fails
    // as shorter with too little, so its length check comes first. NAXIS1 at the 64-bit limit must
    // fail as shorter without overflow, and finite samples and the plotting range are checked
    // last.
    const std::vector<FailureCase> cases = {
        {"no bytes at all", QByteArray(), FITSError::Kind::invalidHeader, u"The file is empty."_s},
        {"NAXIS = 2",
         header({valueCard("BITPIX", "-64"), valueCard("NAXIS", "2"), valueCard("NAXIS1", "3"),
                 valueCard("NAXIS2", "1")}) +
             data,
         unsupported, only1D},
        {"NAXIS missing", header({valueCard("BITPIX", "-64"), valueCard("NAXIS1", "3")}) + data, unsupported,
         only1D},
        {"NAXIS written as 1.0",
         header({valueCard("BITPIX", "-64"), valueCard("NAXIS", "1.0"), valueCard("NAXIS1", "3")}) + data,
         unsupported, only1D},
        {"NAXIS = 2 wins over a missing BITPIX",
         header({valueCard("NAXIS", "2"), valueCard("NAXIS1", "3")}) + data, unsupported, only1D},
        {"NAXIS1 = 0", header(primaryCards(-64, 0)) + data, unsupported, badNaxis1},
        {"NAXIS1 negative", header(primaryCards(-64, -3)) + data, unsupported, badNaxis1},
        {"NAXIS1 missing", header({valueCard("BITPIX", "-64"), valueCard("NAXIS", "1")}) + data, unsupported,
         badNaxis1},
        {"NAXIS1 beyond 64 bits",
         header({valueCard("BITPIX", "-64"), valueCard("NAXIS", "1"),
                 valueCard("NAXIS1", "9223372036854775808")}) +
             data,
         unsupported, badNaxis1},
        {"BITPIX missing", header({valueCard("NAXIS", "1"), valueCard("NAXIS1", "3")}) + data, unsupported,
         u"Missing BITPIX in FITS header."_s},
        {"BITPIX = 12", header(primaryCards(12, 3)) + data, unsupported, u"Unsupported BITPIX 12."_s},
        {"BITPIX = -16", header(primaryCards(-16, 3)) + data, unsupported, u"Unsupported BITPIX -16."_s},
        {"BITPIX at the 64-bit limit",
         header({valueCard("BITPIX", "-9223372036854775808"), valueCard("NAXIS", "1"),
                 valueCard("NAXIS1", "3")}) +
             data,
         unsupported, u"Unsupported BITPIX -9223372036854775808."_s},
        {"BITPIX = 64 with enough data", header(primaryCards(64, 3)) + data, unsupported,
         u"Unsupported BITPIX 64."_s},
        {"BITPIX = 64 with too little data", header(primaryCards(64, 4)) + data.first(24), invalid, shorter},
        {"one byte missing", header(primaryCards(-64, 3)) + data.first(23), invalid, shorter},
        {"header without data", header(primaryCards(-64, 3)), invalid, shorter},
        {"file ends before the data offset", header(primaryCards(-64, 1)).first(400), invalid, shorter},
        {"NAXIS1 at the 64-bit limit, 8-bit data",
         header(primaryCards(8, std::numeric_limits<long long>::max())) + data, invalid, shorter},
        {"NAXIS1 at the 64-bit limit, 64-bit data",
         header(primaryCards(-64, std::numeric_limits<long long>::max())) + data, invalid, shorter},
        {"NAXIS1 at the 64-bit limit, BITPIX 64",
         header(primaryCards(64, std::numeric_limits<long long>::max())) + data, invalid, shorter},
        {"NaN sample", spectrumFile(-32, {1.0, std::nan(""), 3.0}), invalid,
         u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s},
        {"infinite sample", spectrumFile(-64, {1.0, 2.0, -std::numeric_limits<double>::infinity()}), invalid,
         u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s},
        {"infinite CDELT1", spectrumFile(-64, {1.0, 2.0}, {valueCard("CDELT1", "inf")}), invalid,
         u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s},
        {"values too large to plot", spectrumFile(-64, {1e308, -1e308}), invalid,
         u"Spectrum values exceed the supported plotting range."_s},
    };
    for (const FailureCase& test : cases) {
        const Result<ParsedData, FITSError> result = readFits(test.bytes);
        ASSERT_FALSE(result) << test.name;
        EXPECT_EQ(result.error().kind, test.kind) << test.name;
        EXPECT_EQ(result.error().message, test.message) << test.name;
        // description() must give the same text as message for these errors.
        EXPECT_EQ(result.error().description(), test.message) << test.name;
    }
}

TEST(ReadFITSSpectrum, WithoutAxisKeywordsWavelengthIsTheSampleIndex) {
    // With no axis keywords the defaults CRVAL1 0, CDELT1 1 and CRPIX1 1 make each wavelength the
    // 0-based sample index.
    const Result<ParsedData, FITSError> result = readFits(spectrumFile(16, {7.0, -3.0, 12.0, 0.0}));
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    EXPECT_EQ(wavelengthsOf(result->points), (std::vector<double>{0.0, 1.0, 2.0, 3.0}));
    EXPECT_EQ(intensitiesOf(result->points), (std::vector<double>{7.0, -3.0, 12.0, 0.0}));
}

TEST(ReadFITSSpectrum, LinearAxisFromCrval1Cdelt1Crpix1) {
    struct Case {
        const char* name;
        std::vector<QByteArray> cards;
        std::vector<double> expected;
    };
    // Example for the first case: pixel 1 gives (1 - 0.5) x 2 + 5000 = 5001; later pixels add 2
    // each.
    const std::vector<Case> cases = {
        {"reference pixel between samples",
         {valueCard("CRVAL1", "5000"), valueCard("CDELT1", "2"), valueCard("CRPIX1", "0.5")},
         {5001.0, 5003.0, 5005.0}},
        {"Fortran exponent", {valueCard("CDELT1", "1.0D-01")}, {0.0, 0.1, 0.2}},
        {"lower-case d does not convert, default 1 applies",
         {valueCard("CDELT1", "1.0d-01")},
         {0.0, 1.0, 2.0}},
        {"reference pixel in the middle",
         {valueCard("CRVAL1", "6562.8"), valueCard("CDELT1", "0.25"), valueCard("CRPIX1", "2")},
         {6562.55, 6562.8, 6563.05}},
        {"second CRVAL1 wins", {valueCard("CRVAL1", "10"), valueCard("CRVAL1", "20")}, {20.0, 21.0, 22.0}},
        {"empty second CRVAL1 keeps the first",
         {valueCard("CRVAL1", "10"), valueCard("CRVAL1", "")},
         {10.0, 11.0, 12.0}},
    };
    for (const Case& test : cases) {
        const Result<ParsedData, FITSError> result = readFits(spectrumFile(-64, {1.0, 2.0, 3.0}, test.cards));
        ASSERT_TRUE(result) << test.name << ": " << messageOf(result).toStdString();
        const std::vector<double> wavelengths = wavelengthsOf(result->points);
        ASSERT_EQ(wavelengths.size(), test.expected.size()) << test.name;
        for (std::size_t i = 0; i < wavelengths.size(); ++i) {
            // Near equality, because values such as 6562.8 and 0.25 times a pixel offset are not
            // exact in binary.
            EXPECT_DOUBLE_EQ(wavelengths[i], test.expected[i]) << test.name << ", sample " << i;
        }
    }
}

TEST(ReadFITSSpectrum, NegativeIncrementComesOutAscending) {
    // Pixel 1 is at 7000 and each later one is 1.5 lower; the reader returns them ascending with
    // each intensity moved along, so 40 comes first.
    const Result<ParsedData, FITSError> result = readFits(spectrumFile(
        -64, {10.0, 20.0, 30.0, 40.0}, {valueCard("CRVAL1", "7000"), valueCard("CDELT1", "-1.5")}));
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    EXPECT_EQ(wavelengthsOf(result->points), (std::vector<double>{6995.5, 6997.0, 6998.5, 7000.0}));
    EXPECT_EQ(intensitiesOf(result->points), (std::vector<double>{40.0, 30.0, 20.0, 10.0}));
    ASSERT_TRUE(result->range);
    // The range holds minimum and maximum wavelength, then minimum and maximum intensity.
    EXPECT_EQ(*result->range, (SeriesRange{6995.5, 7000.0, 10.0, 40.0}));
}

TEST(ReadFITSSpectrum, ScalesSamplesWithBscaleAndBzero) {
    // BSCALE uses the D exponent. Physical = raw x 0.5 + 32768: -32768 gives 16384, 0 gives 32768
    // and 32767 gives 49151.5.
    const Result<ParsedData, FITSError> result = readFits(spectrumFile(
        16, {-32768.0, 0.0, 32767.0}, {valueCard("BZERO", "32768"), valueCard("BSCALE", "0.5D0")}));
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    EXPECT_EQ(intensitiesOf(result->points), (std::vector<double>{16384.0, 32768.0, 49151.5}));
}

TEST(ReadFITSSpectrum, EightBitSamplesAreUnsigned) {
    // BITPIX 8 bytes are read unsigned, so 255 stays 255 rather than -1.
    const Result<ParsedData, FITSError> result = readFits(spectrumFile(8, {0.0, 128.0, 255.0}));
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    EXPECT_EQ(intensitiesOf(result->points), (std::vector<double>{0.0, 128.0, 255.0}));
}

TEST(ReadFITSSpectrum, ReadsUnpaddedDataAndIgnoresBytesAfterTheSamples) {
    const QByteArray head = header(primaryCards(-32, 2));
    const QByteArray exact = head + samples(-32, {1.5, 2.5});
    // Data with no block padding must still read, and anything after NAXIS1 samples, even a NaN,
    // is ignored.
    const QByteArray trailing = exact + samples(-32, {std::nan("")}) + "garbage";
    for (const QByteArray& bytes : {exact, trailing}) {
        const Result<ParsedData, FITSError> result = readFits(bytes);
        ASSERT_TRUE(result) << messageOf(result).toStdString();
        EXPECT_EQ(intensitiesOf(result->points), (std::vector<double>{1.5, 2.5}));
    }
}

TEST(ReadFITSSpectrum, MetadataAndHeaderText) {
    // Leading and trailing blanks inside the quotes are trimmed from both names.
    const QByteArray named = spectrumFile(
        -64, {1.0, 2.0},
        {card("OBJNAME = '  NGC 7027   '  / planetary nebula"), valueCard("OBSERVER", "' A. Observer'")});
    const Result<ParsedData, FITSError> result = readFits(named);
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    ASSERT_TRUE(result->metadata);
    EXPECT_EQ(result->metadata->targetName, u"NGC 7027"_s);
    EXPECT_EQ(result->metadata->observerName, u"A. Observer"_s);
    ASSERT_TRUE(result->headerText);
    EXPECT_TRUE(result->headerText->startsWith(u"SIMPLE  = T\nBITPIX  = -64\n"_s))
        << result->headerText->toStdString();
    EXPECT_TRUE(result->headerText->endsWith(u"OBSERVER= ' A. Observer'\nEND"_s))
        << result->headerText->toStdString();

    // The record is there for every FITS file, even when both names are missing or empty.
    const Result<ParsedData, FITSError> unnamed =
        readFits(spectrumFile(-64, {1.0, 2.0}, {valueCard("OBJNAME", "''"), valueCard("OBSERVER", "'   '")}));
    ASSERT_TRUE(unnamed) << messageOf(unnamed).toStdString();
    ASSERT_TRUE(unnamed->metadata);
    EXPECT_EQ(unnamed->metadata->targetName, std::nullopt);
    EXPECT_EQ(unnamed->metadata->observerName, std::nullopt);
}

TEST(ReadFITSSpectrum, EverySampleGetsItsOwnVersion4Id) {
    std::vector<double> values(5000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = std::sin(double(i) * 0.01);
    }
    const Result<ParsedData, FITSError> result = readFits(spectrumFile(-64, values));
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    ASSERT_EQ(result->points.size(), values.size());
    QSet<QUuid> ids;
    for (std::size_t i = 0; i < result->points.size(); ++i) {
        // Point ids derive from a per-read base plus the index; each must be version 4 with the
        // DCE variant, and all 5000 distinct.
        const QUuid id = derivedPointId(result->pointIdBase, i);
        EXPECT_EQ(id.version(), QUuid::Random);
        EXPECT_EQ(id.variant(), QUuid::DCE);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), qsizetype(values.size()));
    // A second read of the same bytes gives its points other ids.
    const Result<ParsedData, FITSError> again = readFits(spectrumFile(-64, values));
    ASSERT_TRUE(again);
    // Every 499th point, 11 in all, of a second read must not reuse an id from the first.
    for (std::size_t i = 0; i < again->points.size(); i += 499) {
        EXPECT_FALSE(ids.contains(derivedPointId(again->pointIdBase, i))) << "point " << i;
    }
    // Passed through finishSpectrum: 5000 samples are reduced for display, with 1024 buckets.
    EXPECT_LE(result->displayPoints.size(), std::size_t(defaultMaxDisplayPoints));
    EXPECT_GT(result->displayPoints.size(), std::size_t(0));
    ASSERT_TRUE(result->buckets);
    EXPECT_EQ(result->buckets->size(), std::size_t(defaultBucketCount));
}

// 7001 integer-valued samples, above the display budget, so the one-pass path is used.
TEST(ReadFITSSpectrum, LargeFilesGetTheBucketsAndReductionOfTheSeparateSteps) {
    // Above the display budget the reader finishes an ascending axis while decoding; the result
    // must be the one the separate steps give for the same points.
    std::vector<double> values(7001);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = std::round(50.0 * std::sin(double(i) * 0.013)) + double(i % 7);
    }
    struct Case {
        const char* name;
        std::vector<QByteArray> cards;
    };
    // In the flat case every wavelength equals 0; in the last, 1e20 plus any multiple of 1e-3
    // rounds back to 1e20 because the spacing of doubles there is far larger, so that axis is flat
    // as well.
    const std::vector<Case> cases = {
        {"ascending axis", {valueCard("CRVAL1", "3800"), valueCard("CDELT1", "0.5")}},
        {"descending axis", {valueCard("CRVAL1", "7200"), valueCard("CDELT1", "-0.5")}},
        {"flat axis", {valueCard("CDELT1", "0")}},
        {"increment below the resolution of the axis",
         {valueCard("CRVAL1", "1e20"), valueCard("CDELT1", "1e-3")}},
    };
    for (const Case& test : cases) {
        const Result<ParsedData, FITSError> result = readFits(spectrumFile(-64, values, test.cards));
        ASSERT_TRUE(result) << test.name << ": " << messageOf(result).toStdString();
        // Against the separate steps, computed here from the returned (sorted) points.
        const PointList& points = result->points;
        ASSERT_EQ(points.size(), values.size()) << test.name;
        const auto [lowest, highest] =
            std::minmax_element(points.begin(), points.end(), [](const DataPoint& a, const DataPoint& b) {
                return a.intensity < b.intensity;
            });
        // The expected range comes from the sorted points: first and last wavelengths, lowest and
        // highest intensity.
        const SeriesRange range{points.front().wavelength, points.back().wavelength, lowest->intensity,
                                highest->intensity};
        EXPECT_EQ(result->range, range) << test.name;
        EXPECT_EQ(result->buckets, computeBuckets(points, range, defaultBucketCount)) << test.name;
        // Reduction is expected only for an axis that rises from front to back; a flat axis keeps
        // every point.
        const PointList reduced =
            points.front().wavelength < points.back().wavelength
                ? reduceForDisplay(points, defaultMaxDisplayPoints, range.minWavelength, range.maxWavelength)
                : points;
        ASSERT_EQ(result->displayPoints.size(), reduced.size()) << test.name;
        // sampleBitsOf compares bit patterns, so even sign and rounding must match.
        EXPECT_EQ(sampleBitsOf(result->displayPoints), sampleBitsOf(reduced)) << test.name;
    }

    // A NaN and an out-of-range value placed late in large files must still be caught on the
    // one-pass path.
    std::vector<double> withNaN = values;
    withNaN[6000] = std::nan("");
    std::vector<double> tooLarge = values;
    tooLarge[10] = 1e308;
    tooLarge[6000] = -1e308;
    const std::vector<FailureCase> failures = {
        {"NaN late in a large file", spectrumFile(-64, withNaN, {valueCard("CDELT1", "0.5")}),
         FITSError::Kind::invalidData,
         u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s},
        {"unplottable large file", spectrumFile(-64, tooLarge, {valueCard("CDELT1", "0.5")}),
         FITSError::Kind::invalidData, u"Spectrum values exceed the supported plotting range."_s},
    };
    for (const FailureCase& test : failures) {
        const Result<ParsedData, FITSError> result = readFits(test.bytes);
        ASSERT_FALSE(result) << test.name;
        EXPECT_EQ(result.error().message, test.message) << test.name;
    }
}

// ---- keywords written by real pipelines ---------------------------------------------------------

TEST(ReadFITSSpectrum, TargetIsObjnameElseObject) {
    struct Case {
        const char* name;
        std::vector<QByteArray> cards;
        std::optional<QString> expected;
    };
    // OBJNAME wins over OBJECT; one that is blank after trimming counts as missing and gives way
    // to OBJECT.
    const std::vector<Case> cases = {
        {"OBJECT alone", {valueCard("OBJECT", "'  HD 209458 ' / pipeline name")}, u"HD 209458"_s},
        {"OBJNAME wins over OBJECT",
         {valueCard("OBJECT", "'Other'"), valueCard("OBJNAME", "'Vega'")},
         u"Vega"_s},
        {"empty OBJNAME counts as missing",
         {valueCard("OBJNAME", "'   '"), valueCard("OBJECT", "'M 31'")},
         u"M 31"_s},
        {"OBJECT cut at a slash like OBJNAME", {valueCard("OBJECT", "'NGC 1/2'")}, u"NGC 1"_s},
        {"neither", {valueCard("OBJECT", "''")}, std::nullopt},
    };
    for (const Case& test : cases) {
        const Result<ParsedData, FITSError> result = readFits(spectrumFile(-64, {1.0, 2.0}, test.cards));
        ASSERT_TRUE(result) << test.name << ": " << messageOf(result).toStdString();
        ASSERT_TRUE(result->metadata) << test.name;
        EXPECT_EQ(result->metadata->targetName, test.expected) << test.name;
    }
}

TEST(ReadFITSSpectrum, DispersionFallsBackToCd11AndDcFlagMakesTheAxisLogLinear) {
    struct Case {
        const char* name;
        std::vector<QByteArray> cards;
        std::vector<double> expected;
    };
    // The dispersion is CDELT1, else CD1_1 when CDELT1 is missing or does not convert, else 1.
    // Only an integer DC-FLAG of 1 makes the wavelength 10 raised to the linear value, e.g. CRVAL1
    // 3 and CDELT1 1 give 10^3, 10^4 and 10^5.
    const std::vector<Case> cases = {
        {"CD1_1 without CDELT1",
         {valueCard("CRVAL1", "5000"), valueCard("CD1_1", "0.5")},
         {5000.0, 5000.5, 5001.0}},
        {"CDELT1 wins over CD1_1", {valueCard("CDELT1", "2"), valueCard("CD1_1", "0.5")}, {0.0, 2.0, 4.0}},
        {"unconvertible CDELT1 gives way to CD1_1",
         {valueCard("CDELT1", "1.0d-01"), valueCard("CD1_1", "1.0D-01")},
         {0.0, 0.1, 0.2}},
        {"unconvertible CD1_1 leaves the default", {valueCard("CD1_1", "'fast'")}, {0.0, 1.0, 2.0}},
        {"DC-FLAG = 1",
         {valueCard("CRVAL1", "3.71"), valueCard("CD1_1", "0.0001"), valueCard("DC-FLAG", "1")},
         {std::pow(10.0, 3.71), std::pow(10.0, 0.0001 + 3.71), std::pow(10.0, 2 * 0.0001 + 3.71)}},
        {"DC-FLAG = +1 is the integer 1",
         {valueCard("CRVAL1", "3"), valueCard("CDELT1", "1"), valueCard("DC-FLAG", "+1")},
         {1000.0, 10000.0, 100000.0}},
        {"DC-FLAG = 0", {valueCard("CRVAL1", "3"), valueCard("DC-FLAG", "0")}, {3.0, 4.0, 5.0}},
        {"DC-FLAG = 1.0 is no integer",
         {valueCard("CRVAL1", "3"), valueCard("DC-FLAG", "1.0")},
         {3.0, 4.0, 5.0}},
    };
    for (const Case& test : cases) {
        const Result<ParsedData, FITSError> result = readFits(spectrumFile(-64, {1.0, 2.0, 3.0}, test.cards));
        ASSERT_TRUE(result) << test.name << ": " << messageOf(result).toStdString();
        // Bit equality: the rule is the formula itself.
        EXPECT_EQ(wavelengthsOf(result->points), test.expected) << test.name;
    }
}

TEST(ReadFITSSpectrum, LargeLogLinearFileGetsTheBucketsAndReductionOfTheSeparateSteps) {
    // 9000 samples on a log-linear axis, above the display budget.
    std::vector<double> values(9000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = std::round(40.0 * std::cos(double(i) * 0.021)) + double(i % 5);
    }
    const Result<ParsedData, FITSError> result = readFits(spectrumFile(
        -64, values, {valueCard("CRVAL1", "3.5798"), valueCard("CD1_1", "1e-4"), valueCard("DC-FLAG", "1")}));
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    PointList points = result->points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The default CRPIX1 of 1 makes the offset of pixel i + 1 equal to i.
        ASSERT_EQ(points[i].wavelength, std::pow(10.0, (double(i + 1) - 1.0) * 1e-4 + 3.5798))
            << "sample " << i;
    }
    // finishSpectrum on a copy of the reader's points is the separate path the one-pass result
    // must equal exactly.
    const Result<ParsedData, FITSError> separate = finishSpectrum(
        std::move(points), result->metadata, result->headerText, defaultBucketCount, defaultMaxDisplayPoints);
    ASSERT_TRUE(separate);
    EXPECT_EQ(result->range, separate->range);
    EXPECT_EQ(result->buckets, separate->buckets);
    ASSERT_EQ(result->displayPoints.size(), separate->displayPoints.size());
    EXPECT_EQ(sampleBitsOf(result->displayPoints), sampleBitsOf(separate->displayPoints));
}

// ---- hostile input -------------------------------------------------------------------------------

// A small bound, so that mutated compressed files can reach it cheaply.
constexpr qsizetype hostileInflateBound = qsizetype(1) << 20;

bool isKnownFailure(const FITSError& error) {
    // Built once. The too-large message is formatted with the same bound that the compressed-file
    // test passes to fitsBytesOfCompressedFile, so the two must stay equal.
    static const QSet<QString> fixedMessages = {
        u"FITS header missing END card."_s,
        u"The file is empty."_s,
        u"FITS header contains non-ASCII data."_s,
        u"Only 1D FITS profiles are supported."_s,
        u"Missing or invalid NAXIS1 in FITS header."_s,
        u"Missing BITPIX in FITS header."_s,
        u"FITS data is shorter than expected."_s,
        u"No valid spectrum data points were found."_s,
        u"Spectrum contains non-finite wavelength or intensity values (NaN or infinity)."_s,
        u"Spectrum values exceed the supported plotting range."_s,
        u"The compressed FITS file is damaged: its gzip data could not be decompressed."_s,
        u"The compressed FITS file is incomplete: its gzip data ends too early."_s,
        halvane::inflatedTooLargeMessage(hostileInflateBound),
    };
    // Accepts "Unsupported BITPIX" with any integer, as mutated BITPIX values vary.
    static const QRegularExpression unsupportedBitpix(u"^Unsupported BITPIX -?[0-9]+\\.$"_s);
    return fixedMessages.contains(error.message) || unsupportedBitpix.match(error.message).hasMatch();
}

// A successful read must be internally consistent whatever the input was.
void expectSoundResult(const ParsedData& data, const std::string& context) {
    // A success must have points, a range and metadata, finite values only, wavelengths never
    // decreasing, and no more display points than points.
    ASSERT_FALSE(data.points.empty()) << context;
    ASSERT_TRUE(data.range) << context;
    ASSERT_TRUE(data.metadata) << context;
    for (std::size_t i = 0; i < data.points.size(); ++i) {
        ASSERT_TRUE(std::isfinite(data.points[i].wavelength) && std::isfinite(data.points[i].intensity))
            << context;
        if (i > 0) {
            ASSERT_LE(data.points[i - 1].wavelength, data.points[i].wavelength) << context;
        }
    }
    ASSERT_LE(data.displayPoints.size(), data.points.size()) << context;
}

TEST(ReadFITSSpectrumHostileInput, RandomMutationsOfAValidFileGiveDataOrAKnownError) {
    std::vector<double> values(300);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = 100.0 + 10.0 * std::cos(double(i) * 0.1);
    }
    // BITPIX 64 is among them, though unsupported, so those rounds reach the BITPIX error as well.
    const int bitpixes[] = {8, 16, 32, -32, -64, 64};
    // A fixed seed, so a failing round reproduces.
    std::mt19937_64 random(20240611);
    const std::vector<std::string> hostileValues = {"9223372036854775807",
                                                    "-9223372036854775808",
                                                    "99999999999999999999",
                                                    "0",
                                                    "-1",
                                                    "1e308",
                                                    "nan",
                                                    "0x1p1023",
                                                    "'",
                                                    "''",
                                                    "/",
                                                    "1.0D308",
                                                    "2",
                                                    "64",
                                                    "-64",
                                                    "12",
                                                    " "};
    const char* keywords[] = {"BITPIX", "NAXIS", "NAXIS1", "CRVAL1", "CDELT1",
                              "CRPIX1", "BZERO", "BSCALE", "OBJNAME"};
    int successes = 0;
    for (int round = 0; round < 6000; ++round) {
        const int bitpix = bitpixes[round % 6];
        QByteArray bytes = spectrumFile(
            bitpix, values,
            {valueCard("CRVAL1", "4000"), valueCard("CDELT1", "0.5"), valueCard("OBJNAME", "'Test star'")});
        const int mutations = 1 + int(random() % 6);
        // The loop stops on empty bytes, since the mutations take the size modulo.
        for (int m = 0; m < mutations && !bytes.isEmpty(); ++m) {
            switch (random() % 6) {
            case 0: // any byte anywhere, the header mostly
                // Only the first 800 bytes, where the handful of header cards lie.
                bytes[qsizetype(random() % std::uint64_t(std::min<qsizetype>(bytes.size(), 800)))] =
                    char(random());
                break;
            case 1: // truncation
                bytes.truncate(qsizetype(random() % std::uint64_t(bytes.size())));
                break;
            case 2: { // a hostile value for a keyword that matters
                const std::string value = hostileValues[random() % hostileValues.size()];
                const char* keyword = keywords[random() % std::size(keywords)];
                // Inserts the card at one of the first five card boundaries, before or after the
                // existing card for that keyword, so the later-card rule decides which value
                // counts.
                bytes.insert(80 * qsizetype(random() % 5), valueCard(keyword, value));
                break;
            }
            case 3: // removal of a card
                // Removes one of the first six cards, SIMPLE and END included.
                bytes.remove(80 * qsizetype(random() % 6), 80);
                break;
            case 4: // bytes inserted, shifting everything after
                bytes.insert(qsizetype(random() % std::uint64_t(bytes.size())),
                             QByteArray(int(1 + random() % 100), char(random())));
                break;
            default: // random data bytes
                // From byte 2880 on, the data of this one-block header.
                for (int k = 0; k < 16 && bytes.size() > 2880; ++k) {
                    bytes[2880 + qsizetype(random() % std::uint64_t(bytes.size() - 2880))] = char(random());
                }
                break;
            }
        }
        const Result<ParsedData, FITSError> result = readFits(bytes);
        const std::string context = "round " + std::to_string(round);
        if (result) {
            ++successes;
            expectSoundResult(*result, context);
        } else {
            EXPECT_TRUE(isKnownFailure(result.error()))
                << context << ": " << result.error().message.toStdString();
        }
    }
    // The mutations must leave many files readable, or this test would exercise only the header checks.
    EXPECT_GT(successes, 500);
}

TEST(ReadFITSSpectrumHostileInput, RandomBytesGiveAKnownError) {
    std::mt19937_64 random(7);
    // The first 320 bytes, four cards, of a valid header, so odd rounds start like a real file.
    const QByteArray validStart = header(primaryCards(-64, 4)).first(320);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = round % 2 == 0 ? QByteArray() : validStart;
        const qsizetype length = qsizetype(random() % 6000);
        for (qsizetype i = 0; i < length; ++i) {
            // Half the rounds stay printable ASCII so that the card parser gets past the first check.
            bytes += round % 4 < 2 ? char(random()) : char(0x20 + random() % 0x5F);
        }
        const Result<ParsedData, FITSError> result = readFits(bytes);
        if (result) {
            expectSoundResult(*result, "round " + std::to_string(round));
        } else {
            EXPECT_TRUE(isKnownFailure(result.error()))
                << "round " << round << ": " << result.error().message.toStdString();
        }
    }
}

// Files whose spectrum lies in an extension, mutated where the walk and the table reader look:
// sizes, repeat counts, column forms and offsets, TFIELDS, truncation and stray bytes.
TEST(ReadFITSSpectrumHostileInput, MutatedExtensionsGiveDataOrAKnownError) {
    std::vector<double> wavelengths(200);
    std::vector<double> fluxes(200);
    for (std::size_t i = 0; i < wavelengths.size(); ++i) {
        wavelengths[i] = 5000.0 + double(i) * 0.5;
        // Every 37th flux is NaN, exercising masked samples.
        fluxes[i] = i % 37 == 0 ? std::nan("") : 50.0 + 5.0 * std::sin(double(i) * 0.2);
    }
    const std::vector<TableColumnData> columns = {
        {"ERR", 'E', fluxes}, {"WAVE", 'D', wavelengths}, {"FLUX", 'E', fluxes, {valueCard("TSCAL3", "2")}}};
    const QByteArray primary = emptyPrimary({valueCard("OBJECT", "'Mutant'")});
    // Both table variants, a log-linear image extension, and a table preceded by a two-axis image
    // extension.
    const std::vector<QByteArray> validFiles = {
        primary + binaryTableExtension(columns, false),
        primary + binaryTableExtension(columns, true),
        primary + imageExtension(
                      -32, fluxes,
                      {valueCard("CRVAL1", "3.7"), valueCard("CD1_1", "1e-4"), valueCard("DC-FLAG", "1")}),
        primary + imageExtension(16, {1, 2}, {valueCard("NAXIS", "2")}) + binaryTableExtension(columns, true),
    };
    const std::vector<std::string> hostileValues = {"9223372036854775807",
                                                    "-9223372036854775808",
                                                    "0",
                                                    "-1",
                                                    "1",
                                                    "2",
                                                    "3",
                                                    "999",
                                                    "1000",
                                                    "4000",
                                                    "'1D'",
                                                    "'4000E'",
                                                    "'0E'",
                                                    "'1PE(200)'",
                                                    "'1A'",
                                                    "'200D'",
                                                    "'9999999999999999999D'",
                                                    "'1152921504606846976K'",
                                                    "'E'",
                                                    "'BINTABLE'",
                                                    "'IMAGE'",
                                                    "''"};
    const char* keywords[] = {"NAXIS",   "NAXIS1", "NAXIS2",   "PCOUNT", "GCOUNT",
                              "TFIELDS", "TFORM1", "TFORM2",   "TFORM3", "TTYPE2",
                              "TTYPE3",  "BITPIX", "XTENSION", "TSCAL2", "TZERO3"};
    std::mt19937_64 random(20240612);
    int successes = 0;
    for (int round = 0; round < 6000; ++round) {
        QByteArray bytes = validFiles[std::size_t(round) % validFiles.size()];
        const int mutations = 1 + int(random() % 4);
        for (int m = 0; m < mutations && !bytes.isEmpty(); ++m) {
            switch (random() % 5) {
            case 0: { // a hostile value replacing or preceding a card of the extension header
                const std::string keyword = keywords[random() % std::size(keywords)];
                const QByteArray replacement =
                    valueCard(keyword, hostileValues[random() % hostileValues.size()]);
                // Card boundaries within the first 20 cards of the block at 2880; replacing 80
                // bytes overwrites a card, replacing 0 inserts before it.
                const qsizetype at = 2880 + 80 * qsizetype(random() % 20);
                if (at + 80 <= bytes.size()) {
                    bytes.replace(at, random() % 2 == 0 ? 80 : 0, replacement);
                }
                break;
            }
            case 1: // truncation
                bytes.truncate(qsizetype(random() % std::uint64_t(bytes.size())));
                break;
            case 2: // any byte of the extension header
                if (bytes.size() > 2880) {
                    // A byte within the extension header block, bytes 2880 to 5759.
                    bytes[2880 + qsizetype(random() %
                                           std::uint64_t(std::min<qsizetype>(bytes.size() - 2880, 2880)))] =
                        char(random());
                }
                break;
            case 3: // data bytes
                // Bytes from 5760 on, past the extension header.
                for (int k = 0; k < 16 && bytes.size() > 5760; ++k) {
                    bytes[5760 + qsizetype(random() % std::uint64_t(bytes.size() - 5760))] = char(random());
                }
                break;
            default: // bytes inserted or removed, shifting what follows
                if (random() % 2 == 0) {
                    bytes.insert(qsizetype(random() % std::uint64_t(bytes.size())),
                                 QByteArray(int(1 + random() % 100), char(random())));
                } else {
                    bytes.remove(qsizetype(random() % std::uint64_t(bytes.size())),
                                 qsizetype(1 + random() % 100));
                }
                break;
            }
        }
        const Result<ParsedData, FITSError> result = readFits(bytes);
        const std::string context = "round " + std::to_string(round);
        if (result) {
            ++successes;
            expectSoundResult(*result, context);
        } else {
            EXPECT_TRUE(isKnownFailure(result.error()))
                << context << ": " << result.error().message.toStdString();
        }
    }
    EXPECT_GT(successes, 500);
}

// Compressed files mutated before decompression: every byte of the stream, truncation, appended
// members and garbage. Decompression is bounded small so that reaching the bound is cheap.
TEST(ReadFITSSpectrumHostileInput, MutatedCompressedFilesGiveDataOrAKnownError) {
    std::vector<double> values(3000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = 1000.0 + 100.0 * std::cos(double(i) * 0.05);
    }
    const std::vector<QByteArray> validFiles = {
        gziptest::gzipCompressed(spectrumFile(-64, values, {valueCard("CDELT1", "0.5")})),
        gziptest::gzipCompressed(emptyPrimary() +
                                 binaryTableExtension({{"WAVE", 'D', values}, {"FLUX", 'D', values}}, true)),
        gziptest::gzipCompressed(spectrumFile(8, std::vector<double>(200000, 7.0)),
                                 9), // expands near the bound
    };
    std::mt19937_64 random(20240613);
    int successes = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = validFiles[std::size_t(round) % validFiles.size()];
        // One mutation per round, made on the compressed bytes before decompression.
        switch (random() % 5) {
        case 0:
            bytes[qsizetype(random() % std::uint64_t(bytes.size()))] = char(random());
            break;
        case 1:
            bytes.truncate(qsizetype(random() % std::uint64_t(bytes.size())));
            break;
        case 2: // a second member: the contents concatenate, which may still be a valid file
            bytes += validFiles[random() % validFiles.size()];
            break;
        case 3:
            bytes += QByteArray(int(1 + random() % 64), char(random()));
            break;
        default:
            for (int k = 0; k < 4; ++k) {
                bytes[qsizetype(random() % std::uint64_t(bytes.size()))] = char(random());
            }
            break;
        }
        const std::string context = "round " + std::to_string(round);
        // Decompression uses the small bound; a failure must be a known message, and a success
        // must not exceed the bound.
        const Result<QByteArray, FITSError> inflated =
            halvane::fitsBytesOfCompressedFile(bytes, hostileInflateBound);
        if (!inflated) {
            EXPECT_TRUE(isKnownFailure(inflated.error()))
                << context << ": " << inflated.error().message.toStdString();
            continue;
        }
        ASSERT_LE(inflated->size(), hostileInflateBound) << context;
        const Result<ParsedData, FITSError> result = readFits(*inflated);
        if (result) {
            ++successes;
            expectSoundResult(*result, context);
        } else {
            EXPECT_TRUE(isKnownFailure(result.error()))
                << context << ": " << result.error().message.toStdString();
        }
    }
    EXPECT_GT(successes, 300);
}

} // namespace
