/*
 * Tests the info command, which describes each spectrum file as one JSON line. meanIntensity,
 * infoLine and infoErrorLine are checked on data built in memory. runInfoCommand is checked on
 * temporary files written to a buffer: it keeps argument order, ends every line with a newline and
 * returns 1 when any file fails. infoLineForFile is checked on binary-table and gzip-compressed
 * FITS files. The expected numbers follow from the FITS fixture's header.
 */
#include "app/InfoCommand.h"

#include "io/FitsTestFiles.h"
#include "io/GzipTestFiles.h"
#include "io/SpectrumFileFixtures.h"
#include "support/Uuid.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace halvane;

using spectrumfixtures::textSpectrum;
using spectrumfixtures::writeFile;

namespace {

// A parse failure is recorded as a non-fatal failure showing the line, and the empty object that
// comes back makes the later key checks fail as well.
QJsonObject parsedJsonObject(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return document.object();
}

// Three 64-bit samples with CRVAL1 6500 and CDELT1 −0.25 sit at 6500, 6499.75 and 6499.5 Å, so
// sorted by wavelength the first point is [6499.5, 2.5] and the last is [6500, 3]. The two header
// strings carry a double quote and a backslash to exercise escaping.
QByteArray fitsFixture() {
    return fitstest::spectrumFile(
        -64, {3.0, 1.0, 2.5},
        {fitstest::valueCard("CRVAL1", "6500"), fitstest::valueCard("CDELT1", "-0.25"),
         fitstest::valueCard("OBJNAME", "'He said \"hi\"'"), fitstest::valueCard("OBSERVER", "'Obs\\1'")});
}

} // namespace

TEST(InfoCommand, TheMeanStaysFiniteWhenTheSumWouldOverflow) {
    const auto points = [](std::vector<double> intensities) {
        PointList list;
        for (double intensity : intensities) {
            list.push_back(DataPoint{1.0, intensity});
        }
        return list;
    };
    EXPECT_EQ(meanIntensity(points({1.0, 2.0, 4.0})), 7.0 / 3.0);
    // Summing first would overflow, since 1.5e308 + 1.5e308 is infinite. The expected value
    // divides each term by the count before adding: 5e307 + 5e307 = 1e308, then about −3.33e307 is
    // added, leaving about 6.67e307.
    EXPECT_EQ(meanIntensity(points({1.5e308, 1.5e308, -1e308})), (1.5e308 / 3 + 1.5e308 / 3) + -1e308 / 3);
    // An empty list yields NaN.
    EXPECT_TRUE(std::isnan(meanIntensity({})));
}

// The whole line is compared as text. This pins the key order, the name taken from the path's last
// component, numbers written without a trailing ".0", and the JSON escaping of quotes and
// backslashes. The mean 2.1666666666666665 is (2.5 + 1 + 3) / 3.
TEST(InfoCommand, ALoadedFileGivesEveryKeyInOrder) {
    ParsedData data;
    data.points = {DataPoint{6499.5, 2.5}, DataPoint{6499.75, 1.0}, DataPoint{6500.0, 3.0}};
    data.displayPoints = data.points;
    data.range = SeriesRange{6499.5, 6500.0, 1.0, 3.0};
    // The buckets key is the vector's size, so default-constructed entries are enough.
    data.buckets = std::vector<BucketRange>(1024);
    data.metadata = ParsedMetadata{QStringLiteral("He said \"hi\""), QStringLiteral("Obs\\1")};

    EXPECT_EQ(infoLine(QStringLiteral("../spectra/star.fits"), data),
              QStringLiteral("{\"file\":\"../spectra/star.fits\",\"name\":\"star.fits\",\"points\":3,"
                             "\"displayPoints\":3,\"buckets\":1024,\"minWavelength\":6499.5,"
                             "\"maxWavelength\":6500,\"minIntensity\":1,\"maxIntensity\":3,"
                             "\"meanIntensity\":2.1666666666666665,\"first\":[6499.5,2.5],\"last\":[6500,3],"
                             "\"target\":\"He said \\\"hi\\\"\",\"observer\":\"Obs\\\\1\"}"));

    // A missing target alone becomes null while the observer stays a string. With no metadata at
    // all, both keys are still written as null.
    data.metadata = ParsedMetadata{std::nullopt, QStringLiteral("B")};
    EXPECT_TRUE(infoLine(QStringLiteral("s.fits"), data)
                    .endsWith(QStringLiteral(",\"target\":null,\"observer\":\"B\"}")));
    data.metadata.reset();
    EXPECT_TRUE(infoLine(QStringLiteral("s.txt"), data)
                    .endsWith(QStringLiteral(",\"target\":null,\"observer\":null}")));
}

// A failed file gets only these two keys, and its name is escaped as in a loaded line.
TEST(InfoCommand, AFailedFileGivesTheFileAndTheError) {
    EXPECT_EQ(infoErrorLine(QStringLiteral("a\"b.fits"), QStringLiteral("FITS header missing END card.")),
              QStringLiteral("{\"file\":\"a\\\"b.fits\",\"error\":\"FITS header missing END card.\"}"));
}

TEST(InfoCommand, EachFileIsDescribedInArgumentOrder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fitsPath = writeFile(folder, QStringLiteral("STAR.FIT"), fitsFixture());
    const QString oddPath = writeFile(folder, QStringLiteral("sp\u00EBc\ttrum.txt"),
                                      textSpectrum({{6563.0, 1.0}, {6561.0, 3.0}}));
    const QString brokenPath = writeFile(folder, QStringLiteral("broken.fits"), QByteArray("SIMPLE"));
    const QString missingPath = folder.filePath(QStringLiteral("missing.txt"));

    // Each case pairs the files with the status runInfoCommand must return: 0 when every file
    // loads, 1 when any is missing or broken.
    struct Case {
        const char* label;
        QStringList files;
        int expectedStatus;
    };
    const Case cases[] = {
        {"all loaded", {fitsPath, oddPath}, 0},
        {"one missing", {fitsPath, missingPath, oddPath}, 1},
        {"one broken", {brokenPath}, 1},
    };
    for (const Case& c : cases) {
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        EXPECT_EQ(runInfoCommand(c.files, output), c.expectedStatus) << c.label;
        const QList<QByteArray> lines = output.data().split('\n');
        // Each line ends in a newline, so splitting gives one element per file plus a trailing
        // empty one.
        ASSERT_EQ(lines.size(), c.files.size() + 1) << c.label;
        EXPECT_TRUE(lines.back().isEmpty()) << c.label << ": every line ends with a newline";
        for (qsizetype i = 0; i < c.files.size(); ++i) {
            const QJsonObject object = parsedJsonObject(lines[i]);
            EXPECT_EQ(object.value(QStringLiteral("file")).toString(), c.files[i]) << c.label;
        }
    }

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    // One run mixes a loaded, a missing, a broken and a text file, so each line can be checked by
    // its position.
    runInfoCommand({fitsPath, missingPath, brokenPath, oddPath}, output);
    const QList<QByteArray> lines = output.data().split('\n');
    ASSERT_GE(lines.size(), 4);

    const QJsonObject fits = parsedJsonObject(lines[0]);
    // This is the same fourteen keys as the text compared above, and the uppercase .FIT extension
    // still loads as FITS.
    EXPECT_EQ(fits.keys().size(), 14);
    EXPECT_EQ(fits.value(QStringLiteral("name")).toString(), QStringLiteral("STAR.FIT"));
    EXPECT_EQ(fits.value(QStringLiteral("points")).toInt(), 3);
    EXPECT_EQ(fits.value(QStringLiteral("buckets")).toInt(), 1024);
    EXPECT_EQ(fits.value(QStringLiteral("first")).toArray(), (QJsonArray{6499.5, 2.5}));
    EXPECT_EQ(fits.value(QStringLiteral("last")).toArray(), (QJsonArray{6500.0, 3.0}));
    EXPECT_EQ(fits.value(QStringLiteral("target")).toString(), QStringLiteral("He said \"hi\""));
    EXPECT_EQ(fits.value(QStringLiteral("observer")).toString(), QStringLiteral("Obs\\1"));

    // The error names the file by its bare name, not by the full temporary path.
    EXPECT_EQ(
        parsedJsonObject(lines[1]).value(QStringLiteral("error")).toString(),
        QStringLiteral("The file \u201Cmissing.txt\u201D could not be read: No such file or directory."));
    EXPECT_EQ(parsedJsonObject(lines[2]).value(QStringLiteral("error")).toString(),
              QStringLiteral("FITS header missing END card."));

    const QJsonObject text = parsedJsonObject(lines[3]);
    EXPECT_EQ(text.value(QStringLiteral("name")).toString(), QStringLiteral("sp\u00EBc\ttrum.txt"));
    // The text samples were written in descending order, yet the minimum wavelength is 6561.
    EXPECT_EQ(text.value(QStringLiteral("minWavelength")).toDouble(), 6561.0);
    EXPECT_TRUE(text.value(QStringLiteral("target")).isNull());
    EXPECT_TRUE(text.value(QStringLiteral("observer")).isNull());
    // On the raw bytes, the tab must appear as \t while the accented letter stays plain UTF-8. The
    // literal is split so the hex escape does not absorb the following "c".
    EXPECT_TRUE(lines[3].contains("\"name\":\"sp\xC3\xAB"
                                  "c\\ttrum.txt\""));
}

TEST(InfoCommand, DescribesCompressedFilesAndSpectraInTables) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The primary HDU holds no data and carries OBJECT. The spectrum sits in a binary table with a
    // double WAVE column and a single-precision FLUX column, one of whose values is NaN, and
    // OBSERVER is in that extension's header.
    const QByteArray table =
        fitstest::emptyPrimary({fitstest::valueCard("OBJECT", "'Table star'")}) +
        fitstest::binaryTableExtension(
            {{"WAVE", 'D', {5000.0, 5000.5, 5001.0}}, {"FLUX", 'E', {2.0, std::nan(""), 4.0}}}, true,
            {fitstest::valueCard("OBSERVER", "'Archive'")});
    const QString tablePath = writeFile(folder, QStringLiteral("table.fits"), table);
    const QString compressedPath =
        writeFile(folder, QStringLiteral("star.fits.gz"), gziptest::gzipCompressed(fitsFixture()));
    // Only the first 40 bytes of the gzip stream are kept, so the data ends before decompression
    // can finish.
    const QString brokenPath =
        writeFile(folder, QStringLiteral("broken.FIT.gz"), gziptest::gzipCompressed(fitsFixture()).first(40));

    const InfoLineResult tableLine = infoLineForFile(tablePath);
    ASSERT_TRUE(tableLine.isLoaded) << tableLine.line.toStdString();
    const QJsonObject tableInfo = parsedJsonObject(tableLine.line.toUtf8());
    EXPECT_EQ(tableInfo.value(u"points").toInt(), 2) << "the masked sample is left out";
    EXPECT_EQ(tableInfo.value(u"first").toArray(), (QJsonArray{5000.0, 2.0}));
    EXPECT_EQ(tableInfo.value(u"last").toArray(), (QJsonArray{5001.0, 4.0}));
    // The target comes from the primary header and the observer from the table's header, so both
    // headers are read.
    EXPECT_EQ(tableInfo.value(u"target").toString(), QStringLiteral("Table star"));
    EXPECT_EQ(tableInfo.value(u"observer").toString(), QStringLiteral("Archive"));

    const InfoLineResult compressedLine = infoLineForFile(compressedPath);
    ASSERT_TRUE(compressedLine.isLoaded) << compressedLine.line.toStdString();
    const QJsonObject compressedInfo = parsedJsonObject(compressedLine.line.toUtf8());
    // The name keeps its .gz suffix, while the content is that of the decompressed fixture.
    EXPECT_EQ(compressedInfo.value(u"name").toString(), QStringLiteral("star.fits.gz"));
    EXPECT_EQ(compressedInfo.value(u"points").toInt(), 3);
    EXPECT_EQ(compressedInfo.value(u"first").toArray(), (QJsonArray{6499.5, 2.5}));
    EXPECT_EQ(compressedInfo.value(u"target").toString(), QStringLiteral("He said \"hi\""));

    const InfoLineResult brokenLine = infoLineForFile(brokenPath);
    EXPECT_FALSE(brokenLine.isLoaded);
    EXPECT_EQ(parsedJsonObject(brokenLine.line.toUtf8()).value(u"error").toString(),
              QStringLiteral("The compressed FITS file is incomplete: its gzip data ends too early."));
}
