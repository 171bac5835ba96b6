// The in-memory gzip decompression of compressed FITS files: complete and concatenated streams,
// damaged and cut-off ones, the bound on the decompressed size, and decompression only as far as
// the FITS reader needs.

#include "FitsTestFiles.h"
#include "GzipTestFiles.h"
#include "SameRead.h"

#include "io/FitsGzip.h"
#include "io/FitsReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace halvane;

using namespace Qt::StringLiterals;
using gziptest::gzipCompressed;
using gziptest::gzipOfHeadThenZeros;

namespace {

// The exact text the decompressor gives when the input is not a gzip stream it can decompress; the
// tests compare whole strings, so any change to the wording must be made here too.
const QString damaged = u"The compressed FITS file is damaged: its gzip data could not be decompressed."_s;
// The exact text for a gzip stream that stops before its data or trailer is complete; cut-off
// inputs are expected to give this rather than the damaged message.
const QString incomplete = u"The compressed FITS file is incomplete: its gzip data ends too early."_s;

// Even 512-byte runs (i / 512 even) are pseudo-random bytes, odd runs cycle through 'A' to 'G'; at
// i = 512 the byte is 'A' + 512 % 7, which is 'B'. A fixed seed makes every run of the tests see
// the same bytes.
QByteArray sampleContent(qsizetype size, std::uint64_t seed) {
    // Half random, half repetitive: compresses, but not to nothing.
    std::mt19937_64 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = (i / 512) % 2 == 0 ? char(random()) : char('A' + i % 7);
    }
    return bytes;
}

// Maps a success to a placeholder, so comparing against an error message never calls error() on a
// success, and a failing check still prints readable text.
QString messageOf(const Result<QByteArray, FITSError>& result) {
    return result ? u"(decompressed)"_s : result.error().message;
}

// Level 0 stores blocks without compressing them, the empty case still has a full header and
// trailer, and the trailing zeros show that input after the last member is not treated as another
// member.
TEST(InflateGzip, DecompressesOneMemberOrSeveralInARow) {
    const QByteArray first = sampleContent(100000, 1);
    const QByteArray second = sampleContent(3000, 2);
    struct Case {
        const char* name;
        QByteArray compressed;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {"one member", gzipCompressed(first), first},
        {"stored without compression", gzipCompressed(first, 0), first},
        {"empty content", gzipCompressed(QByteArray()), QByteArray()},
        {"two members", gzipCompressed(first) + gzipCompressed(second), first + second},
        {"bytes after the last member are ignored", gzipCompressed(second) + QByteArray(512, '\0'), second},
    };
    for (const Case& test : cases) {
        const Result<QByteArray, FITSError> result = halvane::inflateGzip(test.compressed);
        ASSERT_TRUE(result) << test.name << ": " << messageOf(result).toStdString();
        EXPECT_EQ(*result, test.expected) << test.name;
    }
}

// Damages only the size trailer, then shows that a merely small trailer on a valid stream still
// leads to the full output.
TEST(InflateGzip, GrowsPastATrailerThatUnderstatesTheSize) {
    // The trailer's size only sizes the first buffer; a false one must not change the result, while
    // zlib's own length check still rejects the member.
    const QByteArray content = sampleContent(300000, 3);
    QByteArray compressed = gzipCompressed(content);
    // The last four bytes of a gzip member are its size, least significant byte first; 1, 0, 0, 0
    // claims one byte where 300000 were compressed.
    compressed[compressed.size() - 4] = 1;
    compressed[compressed.size() - 3] = 0;
    compressed[compressed.size() - 2] = 0;
    compressed[compressed.size() - 1] = 0;
    EXPECT_EQ(messageOf(halvane::inflateGzip(compressed)), damaged);
    // The same size claim on a member followed by a correct one: the first buffer is tiny.
    const QByteArray twoMembers = gzipCompressed(content) + gzipCompressed(QByteArray("x"));
    const Result<QByteArray, FITSError> result = halvane::inflateGzip(twoMembers);
    ASSERT_TRUE(result) << messageOf(result).toStdString();
    EXPECT_EQ(*result, QByteArray(content + "x"));
}

// Tries every proper prefix, including the empty one; none may decompress, and the message depends
// only on whether the two-byte gzip signature is complete.
TEST(InflateGzip, EveryCutOffStreamFails) {
    const QByteArray compressed = gzipCompressed(sampleContent(20000, 4));
    for (qsizetype length = 0; length < compressed.size(); ++length) {
        const Result<QByteArray, FITSError> result = halvane::inflateGzip(compressed.first(length));
        ASSERT_FALSE(result) << "length " << length;
        // The first two bytes decide whether the file is gzip at all.
        EXPECT_EQ(result.error().message, length < 2 ? damaged : incomplete) << "length " << length;
    }
}

TEST(InflateGzip, DamagedStreamsFailWithOurMessage) {
    const QByteArray content = sampleContent(20000, 5);
    const QByteArray compressed = gzipCompressed(content);
    struct Case {
        const char* name;
        qsizetype offset;
    };
    // Bytes 2 and 3 are the header's method and flag bytes; size - 6 falls in the four-byte
    // checksum and size - 2 in the four-byte size that close the member.
    const Case cases[] = {
        {"compression method", 2},
        {"reserved flag bits", 3},
        {"checksum", compressed.size() - 6},
        {"length", compressed.size() - 2},
    };
    for (const Case& test : cases) {
        QByteArray bytes = compressed;
        bytes[test.offset] = char(bytes[test.offset] ^ 0x5A);
        EXPECT_EQ(messageOf(halvane::inflateGzip(bytes)), damaged) << test.name;
    }
    // Any change inside the compressed data is caught by the stream or its checksum.
    std::mt19937_64 random(6);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = compressed;
        // Picks an offset between the fixed 10-byte header and the 8-byte trailer; the mask 1 +
        // random() % 255 is between 1 and 255, so the byte always changes.
        const qsizetype offset = 10 + qsizetype(random() % std::uint64_t(bytes.size() - 18));
        bytes[offset] = char(bytes[offset] ^ char(1 + random() % 255));
        const Result<QByteArray, FITSError> result = halvane::inflateGzip(bytes);
        ASSERT_FALSE(result) << "round " << round;
        // Either message is accepted, because a changed byte can make the deflate data look
        // finished early or look as if it needs more input.
        EXPECT_TRUE(result.error().message == damaged || result.error().message == incomplete)
            << "round " << round << ": " << result.error().message.toStdString();
    }
    // Uncompressed FITS text is not a gzip stream, so inflateGzip reports it as damaged rather
    // than passing it through.
    EXPECT_EQ(messageOf(halvane::inflateGzip(QByteArray("SIMPLE  =  T"))), damaged);
}

TEST(InflateGzip, StopsAtTheBound) {
    const QByteArray zeros(1 << 20, '\0'); // compresses about a thousand times
    const QByteArray compressed = gzipCompressed(zeros, 9);
    ASSERT_LT(compressed.size(), 2000);
    // A bound one byte below the 1 MiB content is refused, and the message names that bound in
    // bytes.
    EXPECT_EQ(messageOf(halvane::inflateGzip(compressed, (1 << 20) - 1)),
              u"The compressed FITS file expands to more than 1048575 bytes, more than can be opened."_s);
    // A bound equal to the decompressed size is accepted, so the bound is inclusive.
    const Result<QByteArray, FITSError> exact = halvane::inflateGzip(compressed, 1 << 20);
    ASSERT_TRUE(exact) << messageOf(exact).toStdString();
    EXPECT_EQ(*exact, zeros);
    // Concatenated members count together.
    EXPECT_FALSE(halvane::inflateGzip(QByteArray(compressed + compressed), (1 << 21) - 1));
    EXPECT_TRUE(halvane::inflateGzip(QByteArray(compressed + compressed), 1 << 21));
}

TEST(InflateGzip, TheBoundIsNamedInTheUsersUnits) {
    // The default bound is named in GiB and a 3 MiB bound in MiB.
    EXPECT_EQ(halvane::inflatedTooLargeMessage(halvane::maxInflatedFitsBytes),
              u"The compressed FITS file expands to more than 4 GiB, more than can be opened."_s);
    EXPECT_EQ(halvane::inflatedTooLargeMessage(qsizetype(3) << 20),
              u"The compressed FITS file expands to more than 3 MiB, more than can be opened."_s);
}

// Input without the gzip signature comes back unchanged, while the same bytes compressed come back
// decompressed.
TEST(FitsBytesOfCompressedFile, PassesBytesThatAreNotGzipThrough) {
    const QByteArray plain("SIMPLE  =                    T");
    const Result<QByteArray, FITSError> passed = halvane::fitsBytesOfCompressedFile(plain);
    ASSERT_TRUE(passed);
    EXPECT_EQ(*passed, plain);
    const Result<QByteArray, FITSError> inflated = halvane::fitsBytesOfCompressedFile(gzipCompressed(plain));
    ASSERT_TRUE(inflated);
    EXPECT_EQ(*inflated, plain);
}

// ---- only as far as the reader needs ---------------------------------------------------------

Result<ParsedData, FITSError> readFits(QByteArrayView bytes) {
    // Both the prefix and the whole content are read with the same bucket and display settings, so
    // their results can be compared.
    return readFITSSpectrum(bytes, defaultBucketCount, defaultMaxDisplayPoints);
}

// A smooth curve between 900 and 1100; at i = 0 the value is 1000.
std::vector<double> wave(std::size_t count) {
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = 1000.0 + 100.0 * std::sin(double(i) * 0.01);
    }
    return values;
}

// Each case gives the whole stream's content and the shorter prefix fitsBytesOfCompressedFile
// should return, which must read exactly as the whole content.
TEST(FitsBytesOfCompressedFile, InflatesTheHeadersThenTheDeclaredDataAndNothingAfter) {
    using namespace fitstest;
    const QByteArray image = spectrumFile(-64, wave(3000), {valueCard("OBJECT", "'Vega'")});
    const QByteArray inExtension =
        emptyPrimary({valueCard("OBJECT", "'Deneb'")}) + imageExtension(-32, wave(5000));
    const QByteArray moreSpectra = imageExtension(16, {1, 2, 3}) + imageExtension(16, {4, 5, 6});
    // 4 MiB of zeros after the image would cost a full decompression if the reader's end did not
    // stop it.
    const qint64 tailZeroBytes = qint64(4) << 20;
    struct Case {
        const char* label;
        QByteArray compressed;
        QByteArray content;  ///< what the whole stream decompresses to
        QByteArray expected; ///< its first bytes, which the reader needs
    };
    const std::vector<Case> cases = {
        {"an image, then 4 MiB of zeros in the same member", gzipOfHeadThenZeros(image, tailZeroBytes),
         image + QByteArray(tailZeroBytes, '\0'), image},
        {"an image, then a member of further spectra", gzipCompressed(image) + gzipCompressed(moreSpectra),
         image + moreSpectra, image},
        {"an image, then a member that is damaged",
         gzipCompressed(image) + QByteArray("\x1F\x8B\x08\x00", 4) + QByteArray("not deflate data at all"),
         image, image},
        {"an extension, then further spectra", gzipCompressed(inExtension + moreSpectra),
         inExtension + moreSpectra, inExtension},
        {"an extension in three members",
         gzipCompressed(inExtension.first(1000)) + gzipCompressed(inExtension.sliced(1000, 5000)) +
             gzipCompressed(inExtension.sliced(6000) + moreSpectra),
         inExtension + moreSpectra, inExtension},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.compressed.isEmpty()) << c.label;
        const Result<QByteArray, FITSError> inflated = halvane::fitsBytesOfCompressedFile(c.compressed);
        ASSERT_TRUE(inflated) << c.label << ": " << messageOf(inflated).toStdString();
        // The sizes are compared first, so a wrong stopping point reports two lengths instead of a
        // bare byte mismatch.
        EXPECT_EQ(inflated->size(), c.expected.size()) << c.label;
        EXPECT_TRUE(*inflated == c.expected) << c.label;
        halvane::testing_support::expectSameRead(readFits(*inflated), readFits(c.content), c.label);
    }
    // The zeros are really there for a decompression that does not stop.
    const Result<QByteArray, FITSError> whole = halvane::inflateGzip(cases[0].compressed);
    ASSERT_TRUE(whole) << messageOf(whole).toStdString();
    EXPECT_TRUE(*whole == cases[0].content);
}

TEST(FitsBytesOfCompressedFile, AStreamCutOffOrDamagedBeforeTheReadersEndFailsAsBefore) {
    const QByteArray compressed = gzipCompressed(fitstest::spectrumFile(-32, wave(2000)));
    // Starts at two bytes, the length at which inflateGzip reports a cut-off stream as incomplete;
    // every shorter prefix of a complete FITS member must still fail the same way.
    for (qsizetype length = 2; length < compressed.size(); ++length) {
        const Result<QByteArray, FITSError> result =
            halvane::fitsBytesOfCompressedFile(compressed.first(length));
        EXPECT_EQ(messageOf(result), incomplete) << "length " << length;
    }
    // The member ends where the reader's bytes end, so its checksum and length are still checked.
    for (const qsizetype offset : {compressed.size() - 8, compressed.size() - 1}) {
        QByteArray bytes = compressed;
        bytes[offset] = char(bytes[offset] ^ 0x21);
        EXPECT_EQ(messageOf(halvane::fitsBytesOfCompressedFile(bytes)), damaged) << "offset " << offset;
    }
}

TEST(FitsBytesOfCompressedFile, ADeclaredSizeBeyondTheBoundIsRefusedBeforeItIsInflated) {
    using namespace fitstest;
    const qsizetype bound = qsizetype(1) << 20;
    const QString tooLarge = halvane::inflatedTooLargeMessage(bound);
    // The stream holds only the header: the refusal comes from what it declares.
    const QByteArray declaringTooMuch = gzipCompressed(header(primaryCards(8, bound - 2880 + 1)));
    EXPECT_EQ(messageOf(halvane::fitsBytesOfCompressedFile(declaringTooMuch, bound)), tooLarge);
    // After the empty primary and the extension header (two blocks), the declared 1024 x 1024
    // bytes of 8-bit data would end past the 1 MiB bound.
    const QByteArray skippingTooMuch =
        gzipCompressed(emptyPrimary() + header({valueCard("XTENSION", "'IMAGE   '"), valueCard("BITPIX", "8"),
                                                valueCard("NAXIS", "2"), valueCard("NAXIS1", "1024"),
                                                valueCard("NAXIS2", "1024")}));
    EXPECT_EQ(messageOf(halvane::fitsBytesOfCompressedFile(skippingTooMuch, bound)), tooLarge);
    // Up to the bound, the same header is read to the end of its data.
    const QByteArray declaringTheBound = header(primaryCards(8, bound - 2880));
    const Result<QByteArray, FITSError> atTheBound =
        halvane::fitsBytesOfCompressedFile(gzipOfHeadThenZeros(declaringTheBound, qint64(4) << 20), bound);
    ASSERT_TRUE(atTheBound) << messageOf(atTheBound).toStdString();
    EXPECT_EQ(atTheBound->size(), bound);
}

} // namespace

// With no stop requested both calls return the full file; once stop is requested, both return
// cancelledReading().
TEST(InflateGzip, AStopRequestEndsDecompressionWithTheCancelledReading) {
    const QByteArray fits = fitstest::spectrumFile(-32, std::vector<double>(100000, 1.5), {});
    const QByteArray compressed = gziptest::gzipCompressed(fits);
    std::stop_source stop;
    ASSERT_EQ(inflateGzip(compressed, maxInflatedFitsBytes, stop.get_token()).value(), fits);
    ASSERT_EQ(fitsBytesOfCompressedFile(compressed, maxInflatedFitsBytes, stop.get_token()).value(), fits);

    stop.request_stop();
    const Result<QByteArray, FITSError> inflated =
        inflateGzip(compressed, maxInflatedFitsBytes, stop.get_token());
    ASSERT_FALSE(inflated);
    EXPECT_EQ(inflated.error(), cancelledReading());
    const Result<QByteArray, FITSError> read =
        fitsBytesOfCompressedFile(compressed, maxInflatedFitsBytes, stop.get_token());
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), cancelledReading());
}
