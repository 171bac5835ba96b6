// Spectra kept out of the primary HDU: 1-D image extensions and binary tables after a primary
// without data, with the walk over the extensions and the size checks it relies on.

#include "FitsTestFiles.h"
#include "reduction/PointSamples.h"

#include "io/FitsBinaryTable.h"
#include "io/FitsExtensions.h"
#include "io/FitsReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halvane;

using namespace Qt::StringLiterals;
using namespace fitstest;
using halvane::HduDataSize;
using halvane::TableColumnForm;
using halvane::testing_support::sampleBitsOf;

namespace {

// The reader's messages, compared verbatim; the failure table below shows which inputs lead to
// each message.
const QString only1D = u"Only 1D FITS profiles are supported."_s;
const QString shorter = u"FITS data is shorter than expected."_s;
const QString noPoints = u"No valid spectrum data points were found."_s;
// Used to mask samples in test data; the reader leaves masked samples out.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Uses the default bucket count and display budget so that the display results match what
// finishSpectrum gives with the same defaults.
Result<ParsedData, FITSError> readFits(const QByteArray& bytes) {
    return readFITSSpectrum(bytes, defaultBucketCount, defaultMaxDisplayPoints);
}

// Turns any result into text, so EXPECT_EQ against a message also fails readably when the read
// unexpectedly succeeds.
QString messageOf(const Result<ParsedData, FITSError>& result) {
    return result ? u"(read successfully)"_s : result.error().message;
}

// Plain pairs let EXPECT_EQ compare every point exactly and print both lists when they differ.
std::vector<std::pair<double, double>> samplesOf(const ParsedData& data) {
    std::vector<std::pair<double, double>> samples;
    for (const DataPoint& point : data.points) {
        samples.emplace_back(point.wavelength, point.intensity);
    }
    return samples;
}

// extraCards are written into the table header alongside the column, as the TSCALn and TZEROn
// cards in the scaling test are.
TableColumnData column(std::string name, char typeCode, std::vector<double> values,
                       std::vector<QByteArray> extraCards = {}) {
    return TableColumnData{std::move(name), typeCode, std::move(values), std::move(extraCards)};
}

// ---- TFORM and HDU sizes -------------------------------------------------------------------------

TEST(ParseTableColumnForm, RepeatCountTypeCodeAndWidth) {
    // The third member is the byte width of the column in a row. For example, 4000E is 4000 × 4 =
    // 16000 bytes, and 13X packs 13 bits into 2 bytes.
    struct Case {
        QString tform;
        std::optional<TableColumnForm> expected;
    };
    const long long maxLong = std::numeric_limits<long long>::max();
    // Further examples: 2C is two 8-byte complex values, so 16 bytes, and P and Q descriptors take
    // 8 and 16 bytes whatever the count in parentheses. 2^60 − 1 doubles still fit in 64 bits when
    // multiplied by 8, but 2^60 does not. The refused rows show that the type code must be one
    // upper-case letter that ends the text, with an unsigned count before it.
    const Case cases[] = {
        {u"E"_s, TableColumnForm{1, 'E', 4}},
        {u"1D"_s, TableColumnForm{1, 'D', 8}},
        {u"4000E"_s, TableColumnForm{4000, 'E', 16000}},
        {u"0J"_s, TableColumnForm{0, 'J', 0}},
        {u"3K"_s, TableColumnForm{3, 'K', 24}},
        {u"2I"_s, TableColumnForm{2, 'I', 4}},
        {u"5B"_s, TableColumnForm{5, 'B', 5}},
        {u"13X"_s, TableColumnForm{13, 'X', 2}},
        {u"2C"_s, TableColumnForm{2, 'C', 16}},
        {u"1M"_s, TableColumnForm{1, 'M', 16}},
        {u"20A"_s, TableColumnForm{20, 'A', 20}},
        {u"1PE(4000)"_s, TableColumnForm{1, 'P', 8}},
        {u"1QD(9)"_s, TableColumnForm{1, 'Q', 16}},
        {u"1152921504606846975D"_s, TableColumnForm{1152921504606846975, 'D', 1152921504606846975 * 8}},
        {u"1152921504606846976D"_s, std::nullopt}, // 2^60 x 8 passes 64 bits
        {u"99999999999999999999E"_s, std::nullopt},
        {QString::number(maxLong) + u"X"_s, TableColumnForm{maxLong, 'X', maxLong / 8 + 1}},
        {u""_s, std::nullopt},
        {u"12"_s, std::nullopt},
        {u"1e"_s, std::nullopt},
        {u"1Z"_s, std::nullopt},
        {u"1E3"_s, std::nullopt},
        {u"-1E"_s, std::nullopt},
        {u"1\u00C9"_s, std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(halvane::parseTableColumnForm(test.tform), test.expected) << test.tform.toStdString();
    }
}

TEST(HduDataSize, DeclaredSizeIsCheckedAgainstTheFileWithoutOverflow) {
    struct Case {
        const char* name;
        std::vector<QByteArray> cards;
        qsizetype available;
        HduDataSize expected;
    };
    // known carries a byte count, while unknown and beyondTheFile carry 0, so equality also checks
    // that count.
    const auto known = [](qsizetype bytes) { return HduDataSize{HduDataSize::Kind::known, bytes}; };
    const HduDataSize unknown{HduDataSize::Kind::unknown, 0};
    const HduDataSize beyond{HduDataSize::Kind::beyondTheFile, 0};
    const std::string maxLong = std::to_string(std::numeric_limits<long long>::max());
    // Worked sizes: an image of 10 samples × 4 bytes is 40. The table is 12 × 3 rows plus a PCOUNT
    // heap of 100, so 136. The groups header is 2 bytes × GCOUNT 5 × (PCOUNT 1 + NAXIS1 3) = 40.
    // Overflow in the product or in the sum gives beyondTheFile, even when a later NAXIS3 = 0
    // would make the product zero. Cards that are negative, missing, not integers or out of range
    // give unknown.
    const std::vector<Case> cases = {
        {"image",
         {valueCard("BITPIX", "-32"), valueCard("NAXIS", "1"), valueCard("NAXIS1", "10")},
         40,
         known(40)},
        {"one byte short",
         {valueCard("BITPIX", "-32"), valueCard("NAXIS", "1"), valueCard("NAXIS1", "10")},
         39,
         beyond},
        {"table with heap",
         {valueCard("BITPIX", "8"), valueCard("NAXIS", "2"), valueCard("NAXIS1", "12"),
          valueCard("NAXIS2", "3"), valueCard("PCOUNT", "100"), valueCard("GCOUNT", "1")},
         1000,
         known(136)},
        {"no axes", {valueCard("BITPIX", "16"), valueCard("NAXIS", "0")}, 0, known(0)},
        {"groups",
         {valueCard("BITPIX", "16"), valueCard("NAXIS", "1"), valueCard("NAXIS1", "3"),
          valueCard("PCOUNT", "1"), valueCard("GCOUNT", "5")},
         100,
         known(40)},
        {"axes overflow 64 bits",
         {valueCard("BITPIX", "8"), valueCard("NAXIS", "3"), valueCard("NAXIS1", maxLong),
          valueCard("NAXIS2", "2"), valueCard("NAXIS3", "0")},
         1 << 20,
         beyond},
        {"PCOUNT overflows the sum",
         {valueCard("BITPIX", "8"), valueCard("NAXIS", "1"), valueCard("NAXIS1", "1"),
          valueCard("PCOUNT", maxLong)},
         1 << 20,
         beyond},
        {"BITPIX overflows the product",
         {valueCard("BITPIX", "-64"), valueCard("NAXIS", "1"), valueCard("NAXIS1", "2305843009213693952")},
         1 << 20,
         beyond},
        {"negative axis",
         {valueCard("BITPIX", "8"), valueCard("NAXIS", "1"), valueCard("NAXIS1", "-1")},
         100,
         unknown},
        {"missing axis",
         {valueCard("BITPIX", "8"), valueCard("NAXIS", "2"), valueCard("NAXIS1", "1")},
         100,
         unknown},
        {"unknown BITPIX", {valueCard("BITPIX", "12"), valueCard("NAXIS", "0")}, 100, unknown},
        {"NAXIS beyond 999", {valueCard("BITPIX", "8"), valueCard("NAXIS", "1000")}, 100, unknown},
        {"negative PCOUNT",
         {valueCard("BITPIX", "8"), valueCard("NAXIS", "0"), valueCard("PCOUNT", "-1")},
         100,
         unknown},
        {"GCOUNT written as 1.0",
         {valueCard("BITPIX", "8"), valueCard("NAXIS", "0"), valueCard("GCOUNT", "1.0")},
         100,
         unknown},
    };
    // Each header must parse first, so that only hduDataSize is under test here.
    for (const Case& test : cases) {
        const Result<FitsHeader, FITSError> header = parseHeaderCards(fitstest::header(test.cards));
        ASSERT_TRUE(header) << test.name;
        EXPECT_EQ(halvane::hduDataSize(*header, test.available), test.expected) << test.name;
    }
}

// ---- image extensions ----------------------------------------------------------------------------

TEST(ReadFitsExtensions, ImageExtensionWithItsOwnAxisLeavesOutMaskedSamples) {
    // The primary has no data and holds only OBSERVER, which shows how its cards combine with the
    // extension's.
    const QByteArray primary = emptyPrimary({valueCard("OBSERVER", "'Primary observer'")});
    // Samples 0 and 2 (NaN) and sample 5 (infinity) are dropped. BSCALE 2 doubles the rest, so 10,
    // 30 and 40 become 20, 60 and 80. DC-FLAG 1 makes CRVAL1 and CD1_1 a log10 axis.
    const QByteArray extension =
        imageExtension(-32, {nan, 10.0, nan, 30.0, 40.0, std::numeric_limits<double>::infinity()},
                       {valueCard("CRVAL1", "3.7"), valueCard("CD1_1", "0.001"), valueCard("DC-FLAG", "1"),
                        valueCard("BSCALE", "2"), valueCard("OBJECT", "'Extension target'"),
                        valueCard("OBSERVER", "'Extension observer'")});
    const Result<ParsedData, FITSError> result = readFits(primary + extension);
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    // Each kept sample keeps its own pixel index (1, 3 or 4) on the log axis, so the dropped
    // samples do not shift the wavelengths.
    const auto wavelength = [](int i) { return std::pow(10.0, double(i) * 0.001 + 3.7); };
    EXPECT_EQ(samplesOf(*result), (std::vector<std::pair<double, double>>{
                                      {wavelength(1), 20.0}, {wavelength(3), 60.0}, {wavelength(4), 80.0}}));
    ASSERT_TRUE(result->metadata);
    EXPECT_EQ(result->metadata->targetName, u"Extension target"_s) << "the primary has none";
    EXPECT_EQ(result->metadata->observerName, u"Primary observer"_s) << "the primary's comes first";
    ASSERT_TRUE(result->headerText);
    const QString primaryText = parseHeaderCards(primary)->headerText;
    const QString extensionText = parseHeaderCards(extension)->headerText;
    // The header text is the primary's cards followed by the extension's, joined by one newline.
    EXPECT_EQ(*result->headerText, primaryText + u"\n"_s + extensionText);
    EXPECT_TRUE(result->headerText->startsWith(u"SIMPLE  = T\n"_s));
    EXPECT_TRUE(result->headerText->endsWith(u"OBSERVER= 'Extension observer'\nEND"_s));
}

TEST(ReadFitsExtensions, LargeExtensionWithMaskedSamplesMatchesTheSeparateSteps) {
    // Masked samples at both ends keep the one-pass finish; one inside hands over to finishSpectrum.
    for (const bool isMaskedInside : {false, true}) {
        SCOPED_TRACE(isMaskedInside ? "masked inside" : "masked at the ends");
        // 8000 samples, 25 masked at each end, give 7950 points; adding the one masked inside
        // gives 7949. The first kept sample sits at 4000 + 25 × 0.25 = 4006.25.
        std::vector<double> values(8000);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Rounding to whole numbers makes many samples share an intensity.
            values[i] = 100.0 + std::round(30.0 * std::sin(double(i) * 0.01));
        }
        for (std::size_t i = 0; i < 25; ++i) {
            values[i] = nan;
            values[values.size() - 1 - i] = nan;
        }
        if (isMaskedInside) {
            values[4000] = nan;
        }
        const Result<ParsedData, FITSError> result =
            readFits(emptyPrimary() +
                     imageExtension(-64, values, {valueCard("CRVAL1", "4000"), valueCard("CDELT1", "0.25")}));
        ASSERT_TRUE(result) << messageOf(result).toStdString();
        PointList points = result->points;
        ASSERT_EQ(points.size(), values.size() - 50 - (isMaskedInside ? 1 : 0));
        EXPECT_EQ(points.front().wavelength, 4000.0 + 25 * 0.25);
        // finishSpectrum is run on the same points as the reference, so range, buckets and display
        // points must all agree with it.
        const Result<ParsedData, FITSError> separate = finishSpectrum(
            std::move(points), std::nullopt, std::nullopt, defaultBucketCount, defaultMaxDisplayPoints);
        ASSERT_TRUE(separate);
        EXPECT_EQ(result->range, separate->range);
        EXPECT_EQ(result->buckets, separate->buckets);
        ASSERT_EQ(result->displayPoints.size(), separate->displayPoints.size());
        // sampleBitsOf compares bit patterns, so even a −0.0 or a last-bit rounding difference
        // fails the test.
        EXPECT_EQ(sampleBitsOf(result->displayPoints), sampleBitsOf(separate->displayPoints));
    }
}

// Each extension before the wanted one is skipped for its own reason: a 2-D image, an ASCII TABLE,
// and a binary table with no flux column. The usable table that comes after the wanted image is
// never read.
TEST(ReadFitsExtensions, UsesTheFirstUsableExtensionInFileOrder) {
    const QByteArray image2D =
        header({valueCard("XTENSION", "'IMAGE'"), valueCard("BITPIX", "16"), valueCard("NAXIS", "2"),
                valueCard("NAXIS1", "3"), valueCard("NAXIS2", "2")}) +
        paddedData(samples(16, {1, 2, 3, 4, 5, 6}));
    const QByteArray ascii =
        header({valueCard("XTENSION", "'TABLE'"), valueCard("BITPIX", "8"), valueCard("NAXIS", "2"),
                valueCard("NAXIS1", "4000"), valueCard("NAXIS2", "1")}) +
        paddedData(QByteArray(4000, ' '));
    const QByteArray tableWithoutFlux =
        binaryTableExtension({column("WAVE", 'D', {1, 2}), column("ERR", 'D', {3, 4})}, false);
    // With only CRVAL1 given, the samples are placed one unit apart from 6000, as the expected
    // 6000 and 6001 show.
    const QByteArray wanted = imageExtension(-64, {7.0, 8.0}, {valueCard("CRVAL1", "6000")});
    const QByteArray later =
        binaryTableExtension({column("WAVE", 'D', {1, 2}), column("FLUX", 'D', {3, 4})}, false);
    const Result<ParsedData, FITSError> result =
        readFits(emptyPrimary() + image2D + ascii + tableWithoutFlux + wanted + later);
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    EXPECT_EQ(samplesOf(*result), (std::vector<std::pair<double, double>>{{6000.0, 7.0}, {6001.0, 8.0}}));
}

TEST(ReadFitsExtensions, FilesWithoutAUsableSpectrumKeepTheKnownMessages) {
    const QByteArray tableWithText =
        binaryTableExtension({column("WAVE", 'D', {1, 2}), column("FLUX", 'A', {0, 0})}, false);
    // Two rows of 2 × 2 doubles take 32 bytes, so the appended zeros supply the second row's data.
    // The read still fails because the arrays span more than one row.
    const QByteArray twoRowsOfArrays = []() -> QByteArray {
        QByteArray table =
            binaryTableExtension({column("WAVE", 'D', {1, 2}), column("FLUX", 'D', {3, 4})}, true);
        table.replace(valueCard("NAXIS2", "1"), valueCard("NAXIS2", "2"));
        return table + paddedData(QByteArray(32, '\0'));
    }();
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Layouts that are present but unusable give only1D. A declared size that runs past the file
    // gives shorter, even for an extension that would have been skipped. Tables whose rows are all
    // masked, or that have no rows at all, give noPoints.
    const std::vector<Case> cases = {
        {"primary without data and nothing after it", emptyPrimary(), only1D},
        {"padding after the primary", emptyPrimary() + QByteArray(2880, '\0'), only1D},
        {"flux of type A", emptyPrimary() + tableWithText, only1D},
        {"logical flux",
         emptyPrimary() + binaryTableExtension({column("LAMBDA", 'E', {1}), column("FLUX", 'L', {0})}, false),
         only1D},
        {"arrays of different lengths",
         emptyPrimary() +
             binaryTableExtension({column("WAVE", 'D', {1, 2, 3}), column("FLUX", 'D', {3, 4})}, true),
         only1D},
        {"arrays in two rows", emptyPrimary() + twoRowsOfArrays, only1D},
        {"NAXIS = 2 primary before a usable extension",
         header({valueCard("SIMPLE", "T"), valueCard("BITPIX", "8"), valueCard("NAXIS", "2"),
                 valueCard("NAXIS1", "1"), valueCard("NAXIS2", "1")}) +
             paddedData(QByteArray(1, '\0')) + imageExtension(-64, {1.0, 2.0}),
         only1D},
        {"usable image extension claiming more samples than the file holds",
         emptyPrimary() +
             header({valueCard("XTENSION", "'IMAGE'"), valueCard("BITPIX", "-64"), valueCard("NAXIS", "1"),
                     valueCard("NAXIS1", "400")}) +
             paddedData(samples(-64, {1.0})),
         shorter},
        {"skipped extension claiming more bytes than the file holds",
         emptyPrimary() +
             header({valueCard("XTENSION", "'IMAGE'"), valueCard("BITPIX", "8"), valueCard("NAXIS", "2"),
                     valueCard("NAXIS1", "3000"), valueCard("NAXIS2", "20")}) +
             QByteArray(2880, '\0') + imageExtension(-64, {1.0, 2.0}),
         shorter},
        {"table claiming more rows than the file holds",
         emptyPrimary() +
             binaryTableExtension({column("WAVE", 'D', {1, 2}), column("FLUX", 'D', {3, 4})}, false)
                 .replace(valueCard("NAXIS2", "2"), valueCard("NAXIS2", "9999999999")),
         shorter},
        {"every sample masked",
         emptyPrimary() +
             binaryTableExtension({column("WAVE", 'D', {1, nan}), column("FLUX", 'E', {nan, 4})}, false),
         noPoints},
        {"table without rows",
         emptyPrimary() + binaryTableExtension({column("WAVE", 'D', {}), column("FLUX", 'D', {})}, false),
         noPoints},
        {"extension header without END", emptyPrimary() + card("XTENSION= 'IMAGE'"),
         u"FITS header missing END card."_s},
    };
    for (const Case& test : cases) {
        const Result<ParsedData, FITSError> result = readFits(test.bytes);
        EXPECT_EQ(messageOf(result), test.message) << test.name;
    }
}

// ---- binary tables -------------------------------------------------------------------------------

TEST(ReadFitsExtensions, BothTableLayoutsGiveTheSameSpectrum) {
    // The last flux, 1e-3, is stored as a float, so it reads back as float-rounded. The other
    // values are exact in a float.
    const std::vector<double> wavelengths = {6560.5, 6561.0, 6561.5, 6562.0};
    const std::vector<double> fluxes = {1.5, -2.25, 3.0, 1e-3};
    for (const bool oneRowOfArrays : {false, true}) {
        SCOPED_TRACE(oneRowOfArrays ? "one row of arrays" : "one row a sample");
        // The leading ERR column has to be stepped over to find the offsets of the spectrum
        // columns. The names " lambda " and "Flux" show that name matching ignores case and
        // surrounding spaces.
        const QByteArray table =
            binaryTableExtension({column("ERR", 'E', {0, 0, 0, 0}), column(" lambda ", 'D', wavelengths),
                                  column("Flux", 'E', fluxes)},
                                 oneRowOfArrays, {valueCard("OBJECT", "'Table target'")});
        const Result<ParsedData, FITSError> result = readFits(emptyPrimary() + table);
        ASSERT_TRUE(result) << messageOf(result).toStdString();
        EXPECT_EQ(samplesOf(*result),
                  (std::vector<std::pair<double, double>>{
                      {6560.5, 1.5}, {6561.0, -2.25}, {6561.5, 3.0}, {6562.0, double(float(1e-3))}}));
        ASSERT_TRUE(result->metadata);
        EXPECT_EQ(result->metadata->targetName, u"Table target"_s);
    }
}

// Each column has its own TSCALn and TZEROn. The flux uses 0.5 and −10, written with a D exponent;
// the wavelength uses 10 and 4000, so wavelengths 1, 2, 3 read as 4010, 4020, 4030. For example, B
// 255 → 255 × 0.5 − 10 = 117.5. The K values ±(2^53 − 1) are still exact in a double.
TEST(ReadFitsExtensions, EveryTypeCodeWithScaling) {
    struct Case {
        char typeCode;
        std::vector<double> raw;
    };
    const Case cases[] = {
        {'B', {0, 17, 255}},
        {'I', {-32768, 5, 32767}},
        {'J', {-2147483648.0, 77, 2147483647.0}},
        {'K', {-9007199254740991.0, 3, 9007199254740991.0}},
        {'E', {-1.5e30, 0.1, 3.25}},
        {'D', {-1e300, 1.0 / 3.0, 2.5e-300}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string("type ") + test.typeCode);
        // Wavelength and flux of the same type, each with its own scaling.
        const std::vector<double> waveRaw = {1, 2, 3};
        const Result<ParsedData, FITSError> result = readFits(
            emptyPrimary() +
            binaryTableExtension({column("FLUX", test.typeCode, test.raw,
                                         {valueCard("TSCAL1", "0.5"), valueCard("TZERO1", "-1.0D1")}),
                                  column("WAVE", test.typeCode, waveRaw,
                                         {valueCard("TSCAL2", "10"), valueCard("TZERO2", "4000")})},
                                 false));
        ASSERT_TRUE(result) << messageOf(result).toStdString();
        std::vector<std::pair<double, double>> expected;
        for (std::size_t i = 0; i < waveRaw.size(); ++i) {
            // Only E columns pass through float storage, so only their raw values are rounded
            // before scaling in the expectation.
            const double stored = test.typeCode == 'E' ? double(float(test.raw[i])) : test.raw[i];
            expected.emplace_back(waveRaw[i] * 10 + 4000, stored * 0.5 + -10.0);
        }
        EXPECT_EQ(samplesOf(*result), expected);
    }
}

TEST(ReadFitsExtensions, LoglamHoldsLog10OfTheWavelength) {
    // The loglam column is of type E, so each value is rounded to float before 10^x is taken, as
    // the expectation does too.
    const std::vector<double> loglam = {3.5798, 3.5799, 3.58};
    const Result<ParsedData, FITSError> result = readFits(
        emptyPrimary() + binaryTableExtension({column("flux", 'E', {5, 6, 7}), column("loglam", 'E', loglam),
                                               column("ivar", 'E', {1, 1, 1})},
                                              false));
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    ASSERT_EQ(result->points.size(), std::size_t(3));
    for (std::size_t i = 0; i < loglam.size(); ++i) {
        EXPECT_EQ(result->points[i].wavelength, std::pow(10.0, double(float(loglam[i])))) << i;
    }
}

TEST(ReadFitsExtensions, FluxColumnIsFluxElseTheFirstFluxPrefixElseSpec) {
    struct Case {
        const char* name;
        std::vector<TableColumnData> columns;
        double expectedFirstIntensity;
    };
    // Flux choice: an exact FLUX beats an earlier FLUX_ERR; without one, the first name starting
    // with FLUX is taken (FLUX_REDUCED before FLUXCAL), even with SPEC earlier; and an exact
    // "spec", in any case, is taken over SPECTRUM. For wavelength, the earlier AWAV beats WAVE.
    const std::vector<Case> cases = {
        {"FLUX wins over an earlier FLUX_ERR",
         {column("WAVE", 'D', {1}), column("FLUX_ERR", 'D', {2}), column("FLUX", 'D', {3}),
          column("SPEC", 'D', {4})},
         3},
        {"first FLUX prefix",
         {column("SPEC", 'D', {4}), column("FLUX_REDUCED", 'D', {5}), column("FLUXCAL", 'D', {6}),
          column("WAVE", 'D', {1})},
         5},
        {"SPEC last",
         {column("SPECTRUM", 'D', {7}), column("spec", 'D', {8}), column("WAVELENGTH", 'D', {1})},
         8},
        {"first wavelength name wins",
         {column("AWAV", 'D', {2}), column("WAVE", 'D', {9}), column("FLUX", 'D', {1})},
         1},
    };
    for (const Case& test : cases) {
        const Result<ParsedData, FITSError> result =
            readFits(emptyPrimary() + binaryTableExtension(test.columns, false));
        ASSERT_TRUE(result) << test.name << ": " << messageOf(result).toStdString();
        EXPECT_EQ(result->points.front().intensity, test.expectedFirstIntensity) << test.name;
    }
    // The last case is read again to check its wavelength, 2.0 from AWAV, rather than the 9 stored
    // under WAVE.
    const Result<ParsedData, FITSError> awav =
        readFits(emptyPrimary() + binaryTableExtension(cases[3].columns, false));
    ASSERT_TRUE(awav);
    EXPECT_EQ(awav->points.front().wavelength, 2.0);
}

TEST(ReadFitsExtensions, TableRowsWithNaNAreLeftOut) {
    // A row is dropped when either of its values is NaN or infinite. Here rows 0 and 4 fall for
    // their flux and row 2 for its wavelength, leaving 5001 and 5003.
    const Result<ParsedData, FITSError> result = readFits(
        emptyPrimary() +
        binaryTableExtension({column("WAVE", 'D', {5000, 5001, nan, 5003, 5004}),
                              column("FLUX", 'E', {nan, 1, 2, 3, std::numeric_limits<double>::infinity()})},
                             false));
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    EXPECT_EQ(samplesOf(*result), (std::vector<std::pair<double, double>>{{5001.0, 1.0}, {5003.0, 3.0}}));
}

TEST(ReadFitsExtensions, ColumnsAfterTheSpectrumMayHaveAnyForm) {
    // Columns before the spectrum's must be understood to find its offset; later ones do not matter.
    QByteArray table = binaryTableExtension(
        {column("WAVE", 'D', {1, 2}), column("FLUX", 'D', {3, 4}), column("NOTE", 'D', {0, 0})}, false);
    // 1Z is not a type code, but it sits after the spectrum's columns, so the read still succeeds.
    table.replace(valueCard("TFORM3", "'1D'"), valueCard("TFORM3", "'1Z'"));
    EXPECT_TRUE(readFits(emptyPrimary() + table));
    QByteArray before = binaryTableExtension(
        {column("NOTE", 'D', {0, 0}), column("WAVE", 'D', {1, 2}), column("FLUX", 'D', {3, 4})}, false);
    // The same unknown form placed first hides where WAVE and FLUX start, so the read fails with
    // only1D.
    before.replace(valueCard("TFORM1", "'1D'"), valueCard("TFORM1", "'1Z'"));
    EXPECT_EQ(messageOf(readFits(emptyPrimary() + before)), only1D);
    QByteArray pastTheRow =
        binaryTableExtension({column("WAVE", 'D', {1, 2}), column("FLUX", 'D', {3, 4})}, false);
    // A row width of 12 bytes cannot hold two 8-byte columns: FLUX, at offset 8, would run past
    // the end of the row.
    pastTheRow.replace(valueCard("NAXIS1", "16"), valueCard("NAXIS1", "12"));
    EXPECT_EQ(messageOf(readFits(emptyPrimary() + pastTheRow)), only1D);
}

} // namespace
