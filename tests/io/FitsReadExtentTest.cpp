// How far the FITS reader reads into a file that arrives in order: the header blocks up to END,
// then the data those headers declare for the HDU it reads, and nothing after; the first bytes it
// settles on must read exactly as the whole file.

#include "FitsTestFiles.h"
#include "SameRead.h"

#include "io/FitsReadExtent.h"
#include "io/FitsReader.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace halvane;

using namespace Qt::StringLiterals;
using namespace fitstest;
using halvane::testing_support::expectSameRead;

namespace {

// The FITS block size; every header and padded data unit is a whole multiple of it. fourGiB is a
// bound large enough not to limit any case here.
constexpr qsizetype block = 2880;
constexpr qsizetype fourGiB = qsizetype(4) << 30;

Result<ParsedData, FITSError> readFits(QByteArrayView bytes) {
    return readFITSSpectrum(bytes, defaultBucketCount, defaultMaxDisplayPoints);
}

// Values from 100 to 196 that repeat every 97 samples; at i = 97 the value is 100 again.
std::vector<double> ramp(std::size_t count) {
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = 100.0 + double(i % 97);
    }
    return values;
}

// `count` cards of commentary, to stretch a header over several blocks.
std::vector<QByteArray> historyCards(int count) {
    std::vector<QByteArray> cards;
    for (int i = 0; i < count; ++i) {
        cards.push_back(card("HISTORY step " + std::to_string(i)));
    }
    return cards;
}

// Takes the first list by value and returns it with the second appended, so the lists can be
// nested inline.
std::vector<QByteArray> plus(std::vector<QByteArray> cards, const std::vector<QByteArray>& more) {
    cards.insert(cards.end(), more.begin(), more.end());
    return cards;
}

// Bytes that would change the result if the reader went on into them: another spectrum.
QByteArray tail() {
    // The extension after the padded image would be read as another spectrum, and the 5000 'J'
    // bytes are not FITS at all.
    return imageExtension(-64, {1.0, 2.0, 3.0}) + QByteArray(5000, 'J');
}

QByteArray extensionHeader(const std::vector<QByteArray>& cards) {
    return header(plus({valueCard("XTENSION", "'IMAGE   '")}, cards));
}

TEST(FitsReadExtent, TheFirstBytesTheReaderNeedsReadAsTheWholeFile) {
    const std::vector<double> thousand = ramp(1000);
    const QByteArray twoBlockImageHeader =
        header(plus(plus(primaryCards(16, 3), {valueCard("OBJECT", "'Vega'")}), historyCards(40)));
    ASSERT_EQ(twoBlockImageHeader.size(), 2 * block);
    QByteArray nonAsciiHeader = header(plus(primaryCards(-32, 10), historyCards(50)));
    // Puts a byte outside ASCII into the fourth card of the second header block, so the header's
    // problem only shows once that block has arrived.
    nonAsciiHeader[block + 3 * 80 + 20] = char(0xE9);
    const QByteArray twoDimensional =
        header({valueCard("XTENSION", "'IMAGE   '"), valueCard("BITPIX", "8"), valueCard("NAXIS", "2"),
                valueCard("NAXIS1", "2"), valueCard("NAXIS2", "3"), valueCard("PCOUNT", "0"),
                valueCard("GCOUNT", "1")}) +
        paddedData(QByteArray(6, '\x07'));
    // Neither an image nor a spectrum table: passed over by the size GCOUNT x (PCOUNT + 8 x 3) x 2.
    const QByteArray groups =
        header({valueCard("XTENSION", "'FOREIGN '"), valueCard("BITPIX", "16"), valueCard("NAXIS", "1"),
                valueCard("NAXIS1", "3"), valueCard("PCOUNT", "700"), valueCard("GCOUNT", "5")}) +
        paddedData(QByteArray(5 * 703 * 2, '\x01'));
    const QByteArray rowTable =
        binaryTableExtension({{"WAVE", 'D', ramp(100)}, {"FLUX", 'E', ramp(100)}}, false);
    // A table of one row of arrays whose heap follows the rows: the reader reads the rows only.
    QByteArray heapTable =
        header({valueCard("XTENSION", "'BINTABLE'"), valueCard("BITPIX", "8"), valueCard("NAXIS", "2"),
                valueCard("NAXIS1", "4800"), valueCard("NAXIS2", "1"), valueCard("PCOUNT", "9000"),
                valueCard("GCOUNT", "1"), valueCard("TFIELDS", "2"), valueCard("TTYPE1", "'WAVE'"),
                valueCard("TFORM1", "'300D'"), valueCard("TTYPE2", "'FLUX'"), valueCard("TFORM2", "'300D'")});
    for (const double value : ramp(300)) {
        heapTable += tableCell('D', 5000.0 + value);
    }
    for (const double value : ramp(300)) {
        heapTable += tableCell('D', value);
    }
    heapTable += QByteArray(9000, '\x05');
    heapTable = paddedData(heapTable);
    const QByteArray fullImage = spectrumFile(-64, thousand);

    struct Case {
        const char* label;
        QByteArray file;
        qsizetype expectedBytes;
    };
    // Each expected count is whole blocks, or a cut-off length. The first case has one header
    // block plus 8000 bytes of doubles rounded up to three blocks (8640).
    const std::vector<Case> cases = {
        {"a primary image, then more", fullImage + tail(), block + 8000 + 640},
        {"a header of two blocks", twoBlockImageHeader + paddedData(samples(16, {1, 2, 3})) + tail(),
         3 * block},
        {"BITPIX 64, refused once its data is there", spectrumFile(64, {1, 2, 3}) + tail(), 2 * block},
        {"a 2-D primary image",
         header(plus(primaryCards(8, 4), {valueCard("NAXIS", "2"), valueCard("NAXIS2", "3")})) +
             paddedData(QByteArray(12, '\x02')) + tail(),
         block},
        {"NAXIS = 1 without NAXIS1",
         header({valueCard("SIMPLE", "T"), valueCard("BITPIX", "8"), valueCard("NAXIS", "1")}) + tail(),
         block},
        {"an unsupported BITPIX", header(primaryCards(12, 5)) + tail(), block},
        {"a non-ASCII byte in the second header block", nonAsciiHeader + tail(), 2 * block},
        {"an image extension", emptyPrimary() + imageExtension(-32, ramp(500)) + tail(), 3 * block},
        {"extensions passed over before a table",
         emptyPrimary() + twoDimensional + groups + rowTable + tail(),
         block + 2 * block + block + qsizetype(7030 + 2879) / block * block + 2 * block},
        {"a table whose heap follows its rows", emptyPrimary() + heapTable + tail(),
         block + block + 2 * block},
        {"not an extension after an empty primary", emptyPrimary() + QByteArray(3 * block, ' '), 2 * block},
        {"an extension of unknown size", emptyPrimary() + extensionHeader({valueCard("NAXIS", "0")}) + tail(),
         2 * block},
        {"an empty primary and nothing else", emptyPrimary(), block},
        {"data cut short", fullImage.first(block + 4000), block + 4000},
        {"a header cut short", fullImage.first(1000), 1000},
        {"no END card at all", QByteArray(maxArrivingHeaderBytes + 10 * block, ' '), maxArrivingHeaderBytes},
    };
    for (const Case& c : cases) {
        const std::optional<qsizetype> needed = fitsBytesTheReaderNeeds(c.file, fourGiB);
        ASSERT_TRUE(needed) << c.label;
        EXPECT_EQ(*needed, c.expectedBytes) << c.label;
        // Reading only the first *needed bytes must give the same result as reading the whole
        // file, tail included.
        expectSameRead(readFits(QByteArrayView(c.file).first(*needed)), readFits(c.file), c.label);
    }
}

TEST(FitsReadExtent, HeaderBlocksArriveOneAtATimeThenTheDeclaredData) {
    const QByteArray file = emptyPrimary() +
                            imageExtension(-64, ramp(2000), historyCards(40)) // a header of two blocks
                            + tail();
    std::vector<qsizetype> wanted;
    // Starts with nothing and the default cursor. Each step gets the prefix of the length it asked
    // for together with the cursor it returned, and the guard of 10 stops a loop that never
    // reaches enough.
    FitsReadNeed need = nextFitsReadNeed(QByteArrayView(), FitsReadCursor{});
    while (need.kind == FitsReadNeed::Kind::moreBytes && wanted.size() < 10) {
        wanted.push_back(need.wantedBytes);
        need = nextFitsReadNeed(QByteArrayView(file).first(need.wantedBytes), need.cursor);
    }
    EXPECT_EQ(need.kind, FitsReadNeed::Kind::enough);
    // The primary block, the extension's two header blocks, then its 16000 bytes of samples.
    EXPECT_EQ(wanted, (std::vector<qsizetype>{block, 2 * block, 3 * block, 3 * block + 6 * block}));
}

TEST(FitsReadExtent, ADeclaredSizeBeyondTheBoundIsKnownFromTheHeaderAlone) {
    const qsizetype bound = qsizetype(1) << 20;
    const auto declaring = [](long long samples) { return header(primaryCards(8, samples)); };
    // The header alone: the data is refused for its declared size, never looked for.
    EXPECT_FALSE(fitsBytesTheReaderNeeds(declaring(bound - block + 1), bound));
    EXPECT_FALSE(fitsBytesTheReaderNeeds(declaring(std::numeric_limits<long long>::max()), bound));
    // Samples that end exactly at the bound are read; the padding after them is not needed.
    const QByteArray fits = declaring(bound - block) + paddedData(QByteArray(bound - block, '\x09'));
    // bound - 2880 one-byte samples after the header end exactly at the bound, so the answer is
    // the bound itself rather than the end of the padding block.
    EXPECT_EQ(fitsBytesTheReaderNeeds(fits, bound), bound);
    expectSameRead(readFits(QByteArrayView(fits).first(bound)), readFits(fits), "samples up to the bound");
    // The same for data an extension declares and the walk would have to pass over.
    const QByteArray skipped =
        emptyPrimary() + extensionHeader({valueCard("BITPIX", "8"), valueCard("NAXIS", "2"),
                                          valueCard("NAXIS1", "1024"), valueCard("NAXIS2", "1024")});
    // An empty primary, an extension header and 1 MiB of declared data end past the bound even
    // though the walk would only skip that data.
    EXPECT_FALSE(fitsBytesTheReaderNeeds(skipped, bound));
}

TEST(FitsReadExtent, EachHeaderDeclaresWhatTheReaderDoesWithItsData) {
    using Kind = HduDataNeed::Kind;
    const qsizetype largest = std::numeric_limits<qsizetype>::max();
    struct Case {
        const char* label;
        bool isPrimary;
        std::vector<QByteArray> cards;
        HduDataNeed expected;
    };
    // An empty expected value stands for the default HduDataNeed, which is what headers with an
    // unusable shape must give.
    const std::vector<Case> cases = {
        {"1-D primary image", true, primaryCards(-64, 1000), {Kind::readsData, 8000}},
        {"1-D primary image beyond 63 bits",
         true,
         primaryCards(-64, 4611686018427387904LL),
         {Kind::readsData, largest}},
        {"primary without data",
         true,
         plus(emptyPrimaryCards(), {valueCard("PCOUNT", "99"), valueCard("GCOUNT", "7")}),
         {Kind::skipsData, 0}},
        {"3-D primary", true, plus(primaryCards(8, 2), {valueCard("NAXIS", "3")}), {}},
        {"primary without NAXIS", true, {valueCard("SIMPLE", "T"), valueCard("BITPIX", "8")}, {}},
        {"1-D image extension",
         false,
         {valueCard("XTENSION", "'IMAGE   '"), valueCard("BITPIX", "16"), valueCard("NAXIS", "1"),
          valueCard("NAXIS1", "21")},
         {Kind::readsData, 42}},
        {"1-D image extension with an invalid NAXIS1",
         false,
         {valueCard("XTENSION", "'IMAGE   '"), valueCard("BITPIX", "16"), valueCard("NAXIS", "1"),
          valueCard("NAXIS1", "0")},
         {}},
        {"2-D image extension",
         false,
         {valueCard("XTENSION", "'IMAGE   '"), valueCard("BITPIX", "16"), valueCard("NAXIS", "2"),
          valueCard("NAXIS1", "10"), valueCard("NAXIS2", "20")},
         {Kind::skipsData, 400}},
        {"spectrum table with a heap",
         false,
         {valueCard("XTENSION", "'BINTABLE'"), valueCard("BITPIX", "8"), valueCard("NAXIS", "2"),
          valueCard("NAXIS1", "16"), valueCard("NAXIS2", "100"), valueCard("PCOUNT", "5000"),
          valueCard("TFIELDS", "2"), valueCard("TTYPE1", "'WAVE'"), valueCard("TFORM1", "'D'"),
          valueCard("TTYPE2", "'FLUX'"), valueCard("TFORM2", "'D'")},
         {Kind::readsData, 1600}},
        {"table without spectrum columns",
         false,
         {valueCard("XTENSION", "'BINTABLE'"), valueCard("BITPIX", "8"), valueCard("NAXIS", "2"),
          valueCard("NAXIS1", "16"), valueCard("NAXIS2", "100"), valueCard("PCOUNT", "5000"),
          valueCard("TFIELDS", "1"), valueCard("TTYPE1", "'TIME'"), valueCard("TFORM1", "'2D'")},
         {Kind::skipsData, 6600}},
        {"extension sizes beyond 63 bits",
         false,
         {valueCard("XTENSION", "'TABLE   '"), valueCard("BITPIX", "8"), valueCard("NAXIS", "0"),
          valueCard("PCOUNT", "9223372036854775807"), valueCard("GCOUNT", "9223372036854775807")},
         {Kind::skipsData, largest}},
        {"extension without BITPIX",
         false,
         {valueCard("XTENSION", "'IMAGE   '"), valueCard("NAXIS", "0")},
         {}},
    };
    for (const Case& c : cases) {
        const Result<FitsHeader, FITSError> parsed = parseHeaderCards(header(c.cards));
        ASSERT_TRUE(parsed) << c.label;
        // The same header parse goes through either the primary or the extension rule, depending
        // on where the case puts the header.
        const HduDataNeed need = c.isPrimary ? primaryHduDataNeed(*parsed) : extensionHduDataNeed(*parsed);
        EXPECT_EQ(need.kind, c.expected.kind) << c.label;
        EXPECT_EQ(need.bytes, c.expected.bytes) << c.label;
    }
}

} // namespace
