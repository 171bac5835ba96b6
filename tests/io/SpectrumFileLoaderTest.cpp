/*
 * Exercises the load path end to end: picking a format from a path's final extension or
 * extensions, strict UTF-8 decoding of text, and loadSpectrumFile run on real files written into a
 * temporary folder. Each test pairs file names and bytes with the expected point count and
 * metadata, or with the exact error kind and user-facing description, so the message wording is
 * fixed by these tests as well. Reader failures must surface as invalidSpectrum with the reader's
 * own error kept in readerError, while unreadable paths and bad encodings carry none. The later
 * tests cover gzip-compressed FITS, a stop token that has already fired, and the SHA-256 digest of
 * the stored bytes.
 */
#include "io/SpectrumFileLoader.h"

#include "FitsTestFiles.h"
#include "GzipTestFiles.h"
#include "SpectrumFileFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace halvane;

using spectrumfixtures::textSpectrum;
using spectrumfixtures::writeFile;

namespace {

// Three intensity samples with wavelength cards and a quoted, space-padded OBJNAME; every test
// that loads it expects three points and the target name "Vega", so the padding must be trimmed.
QByteArray smallFits() {
    return fitstest::spectrumFile(-64, {1.0, 2.0, 3.0},
                                  {fitstest::valueCard("CRVAL1", "6500"),
                                   fitstest::valueCard("CDELT1", "0.5"),
                                   fitstest::valueCard("OBJNAME", "'Vega    '")});
}

} // namespace

// Only the final suffix counts, in any letter case: archive.txt.fits is FITS and spectrum.fitsx is
// text. A name that is nothing but an extension (.fits), or a folder called run.fits earlier in
// the path, falls back to text, as does a name with no extension at all.
TEST(SpectrumFileFormat, TheLastExtensionInAnyCaseDecides) {
    struct Case {
        const char16_t* path;
        SpectrumFileFormat expected;
    };
    const Case cases[] = {
        {u"SPECTRUM.FIT", SpectrumFileFormat::fits},
        {u"spectrum.fits", SpectrumFileFormat::fits},
        {u"/data/star.FiTs", SpectrumFileFormat::fits},
        {u"/data/star.fit", SpectrumFileFormat::fits},
        {u"archive.txt.fits", SpectrumFileFormat::fits},
        {u"spectrum.txt", SpectrumFileFormat::text},
        {u"spectrum.csv", SpectrumFileFormat::text},
        {u"spectrum", SpectrumFileFormat::text},
        {u"archive.fits.gz", SpectrumFileFormat::gzipCompressedFits},
        {u"spectrum.fitsx", SpectrumFileFormat::text},
        {u"star.", SpectrumFileFormat::text},
        {u"/data/.fits", SpectrumFileFormat::text},
        {u"/data/run.fits/spectrum", SpectrumFileFormat::text},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spectrumFileFormatForPath(QStringView(c.path)), c.expected)
            << QString::fromUtf16(c.path).toStdString();
    }
}

// Well-formed UTF-8 must decode, a leading byte order mark must be dropped, and empty bytes must
// give an empty string. Latin-1 bytes, stray continuation bytes, a sequence cut off at the end,
// overlong forms, encoded surrogates and 0xFF must all fail rather than decode.
TEST(SpectrumFileLoader, Utf8DecodingRejectsEveryMalformedSequence) {
    struct Case {
        const char* label;
        QByteArray bytes;
        std::optional<QString> expected; // absent: must fail
    };
    const Case cases[] = {
        {"ascii", QByteArray("6563 1\n"), QStringLiteral("6563 1\n")},
        {"two-byte letter", QByteArray("# \xC3\x85ngstr\xC3\xB6m\n"),
         QStringLiteral("# \u00C5ngstr\u00F6m\n")},
        {"byte order mark dropped",
         QByteArray("\xEF\xBB\xBF"
                    "1 2\n"),
         QStringLiteral("1 2\n")},
        {"empty", QByteArray(), QString()},
        {"latin-1 byte", QByteArray("# caf\xE9\n1 2\n"), std::nullopt},
        {"lone continuation byte", QByteArray("1 2\x80\n"), std::nullopt},
        {"sequence cut at the end", QByteArray("1 2\n\xC3"), std::nullopt},
        {"overlong slash", QByteArray("\xC0\xAF"), std::nullopt},
        {"encoded surrogate", QByteArray("\xED\xA0\x80"), std::nullopt},
        {"0xFF", QByteArray("\xFF"), std::nullopt},
    };
    for (const Case& c : cases) {
        // The name passed in only shows up in the error text, quoted in curly quotes.
        const Result<QString, SpectrumLoadError> decoded = decodeUtf8Text(c.bytes, QStringLiteral("s.txt"));
        if (c.expected) {
            ASSERT_TRUE(decoded.hasValue()) << c.label;
            EXPECT_EQ(*decoded, *c.expected) << c.label;
        } else {
            ASSERT_FALSE(decoded.hasValue()) << c.label;
            // Every malformed input gives the same kind and the same wording, whatever the
            // offending byte was.
            EXPECT_EQ(decoded.error().kind, SpectrumLoadError::Kind::notUtf8Text) << c.label;
            EXPECT_EQ(decoded.error().description(),
                      QStringLiteral(
                          "The file \u201Cs.txt\u201D could not be read because it is not valid UTF-8 text."))
                << c.label;
        }
    }
}

// Paths that cannot be opened report unreadableFile, with the system's reason after the quoted
// file name; only the file name is quoted, never its folder.
TEST(SpectrumFileLoader, UnreadablePathsReportTheSystemsReason) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A directory named like a FITS file has to fail as unreadable before its extension can send
    // it to the FITS reader.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("run.fits")));
    struct Case {
        QString path;
        QString expected;
    };
    const Case cases[] = {
        {folder.filePath(QStringLiteral("missing.txt")),
         QStringLiteral("The file \u201Cmissing.txt\u201D could not be read: No such file or directory.")},
        {folder.filePath(QStringLiteral("run.fits")),
         QStringLiteral("The file \u201Crun.fits\u201D could not be read: Is a directory.")},
    };
    for (const Case& c : cases) {
        const Result<ParsedData, SpectrumLoadError> loaded = loadSpectrumFile(c.path);
        ASSERT_FALSE(loaded.hasValue()) << c.path.toStdString();
        EXPECT_EQ(loaded.error().kind, SpectrumLoadError::Kind::unreadableFile);
        EXPECT_EQ(loaded.error().description(), c.expected);
        // No reader ran, so there is no reader error to carry.
        EXPECT_FALSE(loaded.error().readerError.has_value());
    }
}

// Real file names let the extension alone choose the reader: FITS bytes named .txt fail as
// non-UTF-8 text, text named .fits fails in the FITS reader, and reader messages come through word
// for word. The same empty bytes give different messages under .fits and .txt.
TEST(SpectrumFileLoader, TheExtensionPicksTheReaderAndReaderErrorsPassVerbatim) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<std::size_t> expectedPoints; // absent: must fail
        // The defaults describe a text file that loads; only FITS rows expect metadata, and only
        // failing rows set a kind and a message.
        bool expectMetadata = false;
        SpectrumLoadError::Kind expectedKind = SpectrumLoadError::Kind::invalidSpectrum;
        QString expectedMessage = {};
    };
    const QByteArray text = textSpectrum({{6563.5, 1.0}, {6562.5, 2.0}});
    const Case cases[] = {
        {"SPECTRUM.FIT", smallFits(), 3, true},
        {"spectrum.fits", smallFits(), 3, true},
        {"spectrum.txt", text, 2},
        {"spectrum.csv", QByteArray("wavelength,flux\n6500,1\n6501,2\n6502,3\n"), 3},
        {"spectrum", text, 2},
        {"bom.txt",
         QByteArray("\xEF\xBB\xBF"
                    "6500 1\n6501 2\n"),
         2},
        {"text.fits", text, std::nullopt, false, SpectrumLoadError::Kind::invalidSpectrum,
         QStringLiteral("FITS header missing END card.")},
        {"empty.fits", QByteArray(), std::nullopt, false, SpectrumLoadError::Kind::invalidSpectrum,
         QStringLiteral("The file is empty.")},
        {"fits-bytes.txt", smallFits(), std::nullopt, false, SpectrumLoadError::Kind::notUtf8Text,
         QStringLiteral("The file \u201C"
                        "fits-bytes.txt\u201D could not be read because it is not valid UTF-8 text.")},
        {"latin1.txt", QByteArray("# caf\xE9\n6500 1\n"), std::nullopt, false,
         SpectrumLoadError::Kind::notUtf8Text,
         QStringLiteral(
             "The file \u201Clatin1.txt\u201D could not be read because it is not valid UTF-8 text.")},
        {"empty.txt", QByteArray(), std::nullopt, false, SpectrumLoadError::Kind::invalidSpectrum,
         QStringLiteral("No valid spectrum data points were found.")},
        {"nan.txt", QByteArray("6500 1\n6501 nan\n"), std::nullopt, false,
         SpectrumLoadError::Kind::invalidSpectrum,
         QStringLiteral("Spectrum contains non-finite wavelength or intensity values (NaN or infinity).")},
        {"2d.fits",
         fitstest::header({fitstest::valueCard("SIMPLE", "T"), fitstest::valueCard("BITPIX", "8"),
                           fitstest::valueCard("NAXIS", "2")}),
         std::nullopt, false, SpectrumLoadError::Kind::invalidSpectrum,
         QStringLiteral("Only 1D FITS profiles are supported.")},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString path = writeFile(folder, name, c.bytes);
        // An empty path means the fixture could not write the file, which would otherwise look
        // like a load failure.
        ASSERT_FALSE(path.isEmpty()) << c.name;
        const Result<ParsedData, SpectrumLoadError> loaded = loadSpectrumFile(path);
        if (c.expectedPoints) {
            // The streamed description is only evaluated when the assertion fails, that is, when
            // loaded holds an error, so calling error() here is reached only in that case.
            ASSERT_TRUE(loaded.hasValue()) << c.name << ": " << loaded.error().description().toStdString();
            EXPECT_EQ(loaded->points.size(), *c.expectedPoints) << c.name;
            EXPECT_EQ(loaded->metadata.has_value(), c.expectMetadata) << c.name;
            if (c.expectMetadata) {
                EXPECT_EQ(loaded->metadata->targetName, QStringLiteral("Vega")) << c.name;
            }
        } else {
            ASSERT_FALSE(loaded.hasValue()) << c.name;
            EXPECT_EQ(loaded.error().kind, c.expectedKind) << c.name;
            EXPECT_EQ(loaded.error().description(), c.expectedMessage) << c.name;
            // A reader error is expected exactly when the kind is invalidSpectrum; encoding
            // failures stop before any reader runs.
            EXPECT_EQ(loaded.error().readerError.has_value(),
                      c.expectedKind == SpectrumLoadError::Kind::invalidSpectrum)
                << c.name;
        }
    }
}

// The .dat name falls back to text. The load path must apply exactly the default bucket count and
// keep the display points within the default budget without emptying them.
TEST(SpectrumFileLoader, ALargeFileGetsTheLoadPathsBucketsAndDisplayBudget) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::pair<double, double>> samples;
    // Wavelengths run from 4000 to 4000 + 4999·0.5 = 6499.5, and intensities (i·37) mod 101 cycle
    // through 0 to 100.
    for (int i = 0; i < 5000; ++i) {
        samples.emplace_back(4000.0 + i * 0.5, (i * 37) % 101);
    }
    const QString path = writeFile(folder, QStringLiteral("long.dat"), textSpectrum(samples));
    const Result<ParsedData, SpectrumLoadError> loaded = loadSpectrumFile(path);
    ASSERT_TRUE(loaded.hasValue());
    EXPECT_EQ(loaded->points.size(), 5000U);
    ASSERT_TRUE(loaded->buckets.has_value());
    EXPECT_EQ(loaded->buckets->size(), std::size_t(defaultBucketCount));
    EXPECT_LE(loaded->displayPoints.size(), std::size_t(defaultMaxDisplayPoints));
    EXPECT_GT(loaded->displayPoints.size(), 0U);
}

// A .gz suffix only counts directly after .fits or .fit, so star.txt.gz, star.gz and
// star.fits.tar.gz are text, as are extension-only names and matches in folder names.
// fitsFileNamePatterns must list the four lower-case glob forms in this order.
TEST(SpectrumFileFormat, CompressedFitsNamesCountAsFitsEverywhere) {
    struct Case {
        const char16_t* path;
        SpectrumFileFormat expected;
    };
    const Case cases[] = {
        {u"sdss-1234.fits.gz", SpectrumFileFormat::gzipCompressedFits},
        {u"/archive/ADP.2024.FIT.GZ", SpectrumFileFormat::gzipCompressedFits},
        {u"star.Fits.Gz", SpectrumFileFormat::gzipCompressedFits},
        {u"star.fit.gz", SpectrumFileFormat::gzipCompressedFits},
        {u"star.txt.gz", SpectrumFileFormat::text},
        {u"star.gz", SpectrumFileFormat::text},
        {u"star.fits.gz.txt", SpectrumFileFormat::text},
        {u"star.fitsgz", SpectrumFileFormat::text},
        {u"/data/.fits.gz", SpectrumFileFormat::text},
        {u"/data/run.fits.gz/spectrum", SpectrumFileFormat::text},
        {u"star.fits.tar.gz", SpectrumFileFormat::text},
    };
    for (const Case& c : cases) {
        const QStringView path(c.path);
        EXPECT_EQ(spectrumFileFormatForPath(path), c.expected) << QString::fromUtf16(c.path).toStdString();
        // isFitsFilePath must be true exactly for the two FITS formats, so it is checked against
        // each row's expected format.
        EXPECT_EQ(halvane::isFitsFilePath(path), c.expected != SpectrumFileFormat::text)
            << QString::fromUtf16(c.path).toStdString();
    }
    EXPECT_TRUE(halvane::isFitsFilePath(u"a.FITS"));
    EXPECT_FALSE(halvane::isFitsFilePath(u"a.csv"));
    EXPECT_EQ(halvane::fitsFileNamePatterns(),
              (QStringList{u"*.fits"_qs, u"*.fit"_qs, u"*.fits.gz"_qs, u"*.fit.gz"_qs}));
}

// Files named .fits.gz or .fit.gz are decompressed before the FITS reader runs, and plain FITS
// bytes saved under such a name still load. Truncated or damaged gzip data each get their own
// message, while decompressed content that is not FITS, or is empty, falls to the FITS reader's
// errors.
TEST(SpectrumFileLoader, CompressedFitsFilesAreDecompressedThenRead) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray compressed = gziptest::gzipCompressed(smallFits());
    struct Case {
        const char* label;
        QString name;
        QByteArray bytes;
        std::optional<QString> error; // absent: loads the three samples of smallFits()
    };
    const Case cases[] = {
        {"compressed", u"star.fits.gz"_qs, compressed, std::nullopt},
        {"compressed, capital name", u"STAR.FIT.GZ"_qs, compressed, std::nullopt},
        {"saved decompressed under the compressed name", u"saved.fits.gz"_qs, smallFits(), std::nullopt},
        {"cut off", u"cut.fits.gz"_qs, compressed.first(compressed.size() / 2),
         u"The compressed FITS file is incomplete: its gzip data ends too early."_qs},
        {"damaged checksum", u"damaged.fits.gz"_qs,
         compressed.first(compressed.size() - 8) + QByteArray(4, '\x55') + compressed.last(4),
         u"The compressed FITS file is damaged: its gzip data could not be decompressed."_qs},
        {"compressed text is not FITS", u"text.fits.gz"_qs, gziptest::gzipCompressed("6563 1\n6564 2\n"),
         u"FITS header missing END card."_qs},
        {"0 bytes under the compressed name", u"empty.fits.gz"_qs, QByteArray(), u"The file is empty."_qs},
        {"compressed 0 bytes", u"nothing.fits.gz"_qs, gziptest::gzipCompressed(""), u"The file is empty."_qs},
    };
    for (const Case& c : cases) {
        const QString path = writeFile(folder, c.name, c.bytes);
        ASSERT_FALSE(path.isEmpty()) << c.label;
        const Result<ParsedData, SpectrumLoadError> loaded = loadSpectrumFile(path);
        if (!c.error) {
            ASSERT_TRUE(loaded.hasValue()) << c.label << ": " << loaded.error().message.toStdString();
            EXPECT_EQ(loaded->points.size(), std::size_t(3)) << c.label;
            ASSERT_TRUE(loaded->metadata) << c.label;
            EXPECT_EQ(loaded->metadata->targetName, u"Vega"_qs) << c.label;
        } else {
            ASSERT_FALSE(loaded.hasValue()) << c.label;
            // Every failure here, gzip ones included, counts as invalidSpectrum with a reader
            // error attached.
            EXPECT_EQ(loaded.error().kind, SpectrumLoadError::Kind::invalidSpectrum) << c.label;
            EXPECT_EQ(loaded.error().description(), *c.error) << c.label;
            ASSERT_TRUE(loaded.error().readerError) << c.label;
        }
    }
}

// A token whose stop was requested before the call must turn every kind of file into a cancelled
// load with a fixed message.
TEST(SpectrumFileLoader, AStoppedLoadIsCancelledForEveryKindOfFileThatLoadsOtherwise) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"plain.fits", smallFits()},
        {"packed.fits.gz", gziptest::gzipCompressed(smallFits())},
        {"spectrum.txt", textSpectrum({{6563.5, 1.0}, {6562.5, 2.0}})},
    };
    // The stop is requested up front, so every load in the loop sees a stopped token from its
    // start.
    std::stop_source stopped;
    stopped.request_stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(folder, QString::fromUtf8(c.name), c.bytes);
        // Loading once without the token proves that the failure afterwards comes from
        // cancellation, not from the file.
        ASSERT_TRUE(loadSpectrumFile(path).hasValue()) << "the file itself loads";
        const Result<ParsedData, SpectrumLoadError> loaded =
            loadSpectrumFile(path, defaultBucketCount, defaultMaxDisplayPoints, stopped.get_token());
        ASSERT_FALSE(loaded.hasValue());
        EXPECT_EQ(loaded.error().kind, SpectrumLoadError::Kind::cancelled);
        EXPECT_EQ(loaded.error().description(), QStringLiteral("Loading was cancelled."));
    }
}

namespace {

// The digest of the file as it is now on disk, read afresh and hashed here.
QByteArray digestOfFileOnDisk(const QString& path) {
    // If the file cannot be opened this returns an empty array, which never matches a 32-byte
    // digest, so the comparison fails.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// fileSha256 must be the SHA-256 of the bytes as stored. That includes a byte order mark the text
// decoder drops, every chunk of a file larger than one read, and the compressed bytes of a
// .fits.gz rather than the FITS data inside.
TEST(SpectrumFileLoader, EveryLoadCarriesTheDigestOfTheFilesBytesAsStored) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A text file larger than one read chunk, so that the digest must cover every chunk read.
    std::vector<std::pair<double, double>> manySamples;
    for (int index = 0; index < 20000; ++index) {
        manySamples.emplace_back(4000.0 + 0.125 * index, 1.0 + 0.001 * (index % 97));
    }
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"plain.fits", smallFits()},
        {"packed.fits.gz", gziptest::gzipCompressed(smallFits())},
        {"spectrum.txt", textSpectrum({{6563.5, 1.0}, {6562.5, 2.0}})},
        {"with mark.txt", "\xEF\xBB\xBF" + textSpectrum({{6563.5, 1.0}})},
        {"long.txt", textSpectrum(manySamples)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(folder, QString::fromUtf8(c.name), c.bytes);
        const Result<ParsedData, SpectrumLoadError> loaded = loadSpectrumFile(path);
        ASSERT_TRUE(loaded.hasValue()) << loaded.error().message.toStdString();
        // 32 bytes is the raw SHA-256 length, not its hex form.
        EXPECT_EQ(loaded->fileSha256.size(), 32);
        EXPECT_EQ(loaded->fileSha256.toHex(), digestOfFileOnDisk(path).toHex());
    }
    // A compressed file is named by its compressed bytes, not by the FITS data inside.
    const QString packed = folder.filePath(QStringLiteral("packed.fits.gz"));
    // packed.fits.gz was already written in the loop above, so this reads the same file again.
    EXPECT_NE(loadSpectrumFile(packed)->fileSha256,
              QCryptographicHash::hash(smallFits(), QCryptographicHash::Sha256));
}

} // namespace
