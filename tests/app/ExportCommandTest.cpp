/*
 * Runs the real program in --export mode and compares its PNG with what the window's own export
 * path writes for the same files, zoom, title and lines. The comparison covers the pixels and the
 * stored text chunks. windowExport rebuilds that window path in process: a SeriesStore,
 * PlotCanvasInputs filled field by field, and a PlotExportService whose location chooser returns a
 * fixed file. runExport and runHalvane start the program as a separate process with its own
 * working directory. Further tests cover arguments Qt would otherwise claim for itself, and the
 * exit codes and messages of load, write and usage failures.
 */
#include "app/ExportCommand.h"
#include "app/BuildInfo.h"
#include "windows/WindowPlotInputs.h"

#include "data/SeriesStore.h"
#include "io/FitsTestFiles.h"
#include "io/SpectrumFileFixtures.h"
#include "plot/PlotGeometry.h"
#include "plotview/PlotExportService.h"
#include "support/PngTextChunks.h"
#include "support/RunHalvane.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace halvane;

namespace {

// Runs the real program's export mode.
HalvaneRun runExport(const QStringList& arguments, const QString& workingDirectory = {}) {
    // Every call goes through export mode. The caller's list starts with the output path, as it
    // would after --export on a command line.
    return runHalvane(QStringList{QStringLiteral("--export")} + arguments, workingDirectory);
}

// The samples follow a flat continuum of 1.0, plus a Gaussian peak of height 0.8 and width 2
// centred on 6562.8, plus a 0.05 sine ripple. The phase shifts the ripple so two files with the
// same range still differ. The FITS header gives a linear axis: start 6400, step 0.1 and 3000
// points cover 6400 to 6699.9. The object name is wrapped in single quotes as a FITS string value.
QByteArray fitsSpectrum(double startWavelength, double step, int count, const char* objectName,
                        double phase) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        const double wavelength = startWavelength + step * i;
        values.push_back(1.0 + 0.8 * std::exp(-std::pow((wavelength - 6562.8) / 2.0, 2)) +
                         0.05 * std::sin(i * 0.7 + phase));
    }
    return fitstest::spectrumFile(-64, values,
                                  {fitstest::valueCard("CRVAL1", std::to_string(startWavelength)),
                                   fitstest::valueCard("CDELT1", std::to_string(step)),
                                   fitstest::valueCard("CRPIX1", "1.0"),
                                   fitstest::valueCard("OBJNAME", std::string("'") + objectName + "'")});
}

// Both images are converted to RGB32 first, so two PNGs decoded into different formats still
// compare by colour. Each row compares exactly width*4 bytes, which leaves out any scan-line
// padding. A null first image or a size mismatch is false at once.
bool haveSamePixels(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size()) {
        return false;
    }
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < left.height(); ++y) {
        if (std::memcmp(left.constScanLine(y), right.constScanLine(y),
                        static_cast<std::size_t>(left.width()) * 4) != 0) {
            return false;
        }
    }
    return true;
}

class ExportCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two files overlap from 6450 to 6699.9 and name the same object, which the automatic
        // title test relies on.
        m_first = spectrumfixtures::writeFile(m_folder, QStringLiteral("m57-blue.fits"),
                                              fitsSpectrum(6400.0, 0.1, 3000, "M 57", 0.0));
        m_second = spectrumfixtures::writeFile(m_folder, QStringLiteral("m57-red.fits"),
                                               fitsSpectrum(6450.0, 0.1, 3000, "M 57", 1.0));
        ASSERT_FALSE(m_first.isEmpty());
        ASSERT_FALSE(m_second.isEmpty());
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // What the window's own export writes for a window holding `files` with this zoom, title and
    // lines: the files loaded through a series store, the canvas inputs built field by field, the
    // PNG written by the export service with a chosen location.
    QImage windowExport(const QStringList& files, const OptionalInterval& zoom, const QString& title,
                        const std::vector<SpectralLineEntry>& lines) {
        // Loading fails as a test failure but carries on, so a bad file shows up as a mismatched
        // picture too.
        SeriesStore store;
        for (const QString& file : files) {
            EXPECT_TRUE(store.loadSeries(file).hasValue()) << file.toStdString();
        }
        PlotViewState view;
        view.zoomDomain = zoom;
        PlotCanvasInputs inputs;
        inputs.titleText = title;
        inputs.yAxisLabel = QStringLiteral("Relative Intensity");
        inputs.chart.series = store.series();
        inputs.chart.sourceXDomain = computeSourceXDomain(inputs.chart.series);
        // Without a zoom, the plotted x range is the whole range of the loaded series, as on the
        // command line without --zoom.
        inputs.chart.xDomain = zoom.value_or(inputs.chart.sourceXDomain);
        inputs.chart.yDomain = computeYDomain(inputs.chart.series, view);
        inputs.chart.xLabelFormatter = makeXLabelFormatter();
        inputs.chart.dataVersion = store.dataVersion();
        inputs.chart.view.zoomDomain = zoom;
        inputs.chart.spectralLines = lines;
        const QString target = path(QStringLiteral("window.png"));
        // The location chooser always answers with target, so no file dialog opens and the PNG
        // lands where this helper reads it back.
        PlotExportService service([&](const QString&) { return std::optional<QString>(target); });
        const auto written = service.exportPlotAsPNG(
            QStringLiteral("window"),
            [&] { return makeExportView(inputs, ChartStyle::fromApplication(), QStringLiteral("0.0")); },
            exportRenderScale);
        EXPECT_TRUE(written.hasValue());
        // A failed write leaves no file, and the returned image is then null, which haveSamePixels
        // treats as different.
        return QImage(target, "png");
    }

    QTemporaryDir m_folder;
    QString m_first;
    QString m_second;
};

TEST_F(ExportCommandTest, CommandLineAndWindowWriteTheSamePixels) {
    const QString output = path(QStringLiteral("cli.png"));
    const HalvaneRun result = runExport(
        {output, QStringLiteral("--zoom"), QStringLiteral("6500:6620"), QStringLiteral("--title"),
         QStringLiteral("Ring / night one"), QStringLiteral("--line"), QStringLiteral("H-alpha:6562.801"),
         QStringLiteral("--line"), QStringLiteral("[N II]:6548.05,6583.45"), m_first, m_second});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.isEmpty()) << result.standardError.toStdString();
    const QImage cli(output, "png");
    // The command-line export always comes out at 3200 by 2000 pixels in these tests.
    ASSERT_EQ(cli.size(), QSize(3200, 2000));

    // The ids are fresh random values, unrelated to those the command line makes. Matching pixels
    // therefore show that ids do not reach the picture.
    std::vector<SpectralLineEntry> lines{
        SpectralLineEntry{QUuid::createUuid(), QStringLiteral("H-alpha"), {6562.801}, true, true},
        SpectralLineEntry{QUuid::createUuid(), QStringLiteral("[N II]"), {6548.05, 6583.45}, true, true}};
    const QImage window = windowExport({m_first, m_second}, Interval{6500.0, 6620.0},
                                       QStringLiteral("Ring / night one"), lines);
    EXPECT_TRUE(haveSamePixels(cli, window));

    // A different picture is told apart: the same files without the lines.
    EXPECT_FALSE(haveSamePixels(cli, windowExport({m_first, m_second}, Interval{6500.0, 6620.0},
                                                  QStringLiteral("Ring / night one"), {})));
}

TEST_F(ExportCommandTest, TheImageNamesTheProgramTheFilesByDigestAndTheViewAsTheWindowsDoes) {
    // Folder and file names outside Latin-1, which only an iTXt chunk can carry.
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("nuit d’été/星図")));
    const QString blue =
        spectrumfixtures::writeFile(m_folder, QStringLiteral("nuit d’été/星図/Étoile α.fits"),
                                    fitsSpectrum(6400.0, 0.1, 3000, "M 57", 0.0));
    ASSERT_FALSE(blue.isEmpty());
    const QString output = path(QStringLiteral("provenance.png"));
    const HalvaneRun result =
        runExport({output, QStringLiteral("--zoom"), QStringLiteral("6500:6620"), QStringLiteral("--line"),
                   QStringLiteral("Hα:6562.801"), blue, m_second});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    const pngtest::PngChunkWalk walk = pngtest::walkPngChunks(png);
    ASSERT_TRUE(walk.wellFormed);
    const QImage image = QImage::fromData(png, "png");
    ASSERT_FALSE(image.isNull());

    // One Source line per file, built as a SHA-256 hex digest of the file's bytes, two spaces,
    // then the absolute path.
    const auto digestLine = [](const QString& filePath) -> QString {
        QFile spectrum(filePath);
        EXPECT_TRUE(spectrum.open(QIODevice::ReadOnly));
        return QString::fromLatin1(
                   QCryptographicHash::hash(spectrum.readAll(), QCryptographicHash::Sha256).toHex()) +
               u"  " + QFileInfo(filePath).absoluteFilePath();
    };
    // Lines follow the files' command-line order and are joined by newlines with no trailing one.
    const QString expectedSource = digestLine(blue) + u'\n' + digestLine(m_second);
    const std::optional<pngtest::StoredText> source = walk.text(QStringLiteral("Source"));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->chunkType, QByteArray("iTXt"));
    EXPECT_EQ(source->text, expectedSource);
    // The same text is checked both in the raw chunk and through QImage::text, so it must also
    // decode with Qt's PNG reader.
    EXPECT_EQ(image.text(QStringLiteral("Source")), expectedSource);
    EXPECT_EQ(image.text(QStringLiteral("Software")), u"Halvane " + BuildInfo::version());
    EXPECT_EQ(image.text(QStringLiteral("Description")),
              QStringLiteral("X axis: wavelength, 6500 to 6620 Å\n"
                             "Series: Étoile α.fits, x shift 0 Å, y shift 0, normalisation scale 1\n"
                             "Series: m57-red.fits, x shift 0 Å, y shift 0, normalisation scale 1\n"
                             "Lines: Hα"));
    // Every text chunk must come before the image data in the file.
    for (const pngtest::StoredText& text : walk.texts) {
        EXPECT_TRUE(text.storedBeforeImageData) << text.keyword.toStdString();
    }

    // The window's export of the same files, view and lines stores the same texts.
    const std::vector<SpectralLineEntry> lines{
        SpectralLineEntry{QUuid::createUuid(), QStringLiteral("Hα"), {6562.801}, true, true}};
    // No title is passed here, unlike the pixel test. Only the Source and Description texts are
    // compared, and neither includes the title.
    const QImage window = windowExport({blue, m_second}, Interval{6500.0, 6620.0}, QString(), lines);
    EXPECT_EQ(window.text(QStringLiteral("Source")), expectedSource);
    EXPECT_EQ(window.text(QStringLiteral("Description")), image.text(QStringLiteral("Description")));
}

TEST_F(ExportCommandTest, WithoutOptionsTheTitleComesFromTheFiles) {
    const QString output = path(QStringLiteral("auto.png"));
    const HalvaneRun result = runExport({output, m_first, m_second});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // Both files observe M 57, so the window would title its plot "M 57".
    EXPECT_TRUE(haveSamePixels(QImage(output, "png"),
                               windowExport({m_first, m_second}, std::nullopt, QStringLiteral("M 57"), {})));
}

TEST_F(ExportCommandTest, FileNamesThatLookLikeToolkitOptionsAreOnlyFiles) {
    // Qt would read "-platform NAME" as the choice of its platform plugin; here both are spectra.
    // Without a FITS extension the files are read as text.
    const QByteArray spectrum = spectrumfixtures::textSpectrum({{6500.0, 1.0}, {6501.0, 2.0}, {6502.0, 1.5}});
    ASSERT_FALSE(spectrumfixtures::writeFile(m_folder, QStringLiteral("-platform"), spectrum).isEmpty());
    ASSERT_FALSE(spectrumfixtures::writeFile(m_folder, QStringLiteral("no-such-plugin"), spectrum).isEmpty());
    // The working directory is the temporary folder, so "out.png" and both relative names resolve
    // there. An exit code of 0 shows that Qt took neither word as a platform choice.
    const HalvaneRun result = runExport({QStringLiteral("out.png"), QStringLiteral("--"),
                                         QStringLiteral("-platform"), QStringLiteral("no-such-plugin")},
                                        m_folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(QImage(path(QStringLiteral("out.png")), "png").size(), QSize(3200, 2000));
}

TEST_F(ExportCommandTest, NamesStartingWithAColonAreFilesInTheWorkingFolder) {
    // Qt reads ":name" as one of the program's built-in resources; typed on the command line it is
    // a file like any other, for the spectrum, the PNG and --info alike.
    const auto inFolder = [this](const char* name) -> QString {
        // Plain string concatenation keeps the leading colon inside an ordinary path, rather than
        // as a resource path on its own.
        return m_folder.path() + u'/' + QLatin1String(name);
    };
    const auto write = [](const QString& filePath, const QByteArray& bytes) {
        QFile file(filePath);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(inFolder(":star.txt"),
                      spectrumfixtures::textSpectrum({{6500.0, 1.0}, {6501.0, 2.0}, {6502.0, 1.5}})));
    // A three-point FITS file sharing the built-in sample's name is placed in the working folder.
    ASSERT_TRUE(write(inFolder(":SampleSpectrum.fits"), fitsSpectrum(6500.0, 0.5, 3, "Disk star", 0.0)));

    const HalvaneRun exported =
        runExport({QStringLiteral(":out.png"), QStringLiteral(":star.txt")}, m_folder.path());
    ASSERT_EQ(exported.exitCode, 0) << exported.standardError.toStdString();
    EXPECT_EQ(QImage(inFolder(":out.png"), "png").size(), QSize(3200, 2000));

    // The built-in sample has thousands of points; the file of the same name on disk has three.
    const HalvaneRun described =
        runHalvane({QStringLiteral("--info"), QStringLiteral(":SampleSpectrum.fits")}, m_folder.path());
    ASSERT_EQ(described.exitCode, 0) << described.standardError.toStdString();
    // The JSON starts with the name as typed and reports 3 points. That shows --info read the disk
    // file rather than the built-in resource.
    EXPECT_TRUE(described.standardOutput.startsWith("{\"file\":\":SampleSpectrum.fits\""))
        << described.standardOutput.toStdString();
    EXPECT_TRUE(described.standardOutput.contains("\"points\":3,")) << described.standardOutput.toStdString();
}

TEST_F(ExportCommandTest, FailuresPrintTheWindowsMessagesAndWriteNothing) {
    const QString output = path(QStringLiteral("never.png"));
    // A missing input gives exit code 1 and a message naming the missing file. The PNG is never
    // created, even though the other file loaded.
    const HalvaneRun missing = runExport({output, m_first, path(QStringLiteral("missing.txt"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errorText().startsWith(u"Failed to load:\nmissing.txt: "))
        << missing.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(output));

    // The output path goes through an existing regular file, so the folder cannot exist and
    // writing fails with exit code 1.
    const HalvaneRun unwritable = runExport({path(QStringLiteral("m57-blue.fits/plot.png")), m_first});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.errorText().startsWith(u"Failed to write PNG: "))
        << unwritable.standardError.toStdString();

    // Usage errors, namely no files, a reversed zoom and an unknown option, all exit with code 2.
    // Their message starts with "halvane: " and includes the usage line.
    for (const QStringList& arguments :
         {QStringList{output},
          QStringList{output, QStringLiteral("--zoom"), QStringLiteral("7000:6000"), m_first},
          QStringList{output, QStringLiteral("--colour"), m_first}}) {
        const HalvaneRun usage = runExport(arguments);
        EXPECT_EQ(usage.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(usage.errorText().startsWith(u"halvane: ")) << usage.standardError.toStdString();
        EXPECT_TRUE(usage.errorText().contains(u"Usage: halvane --export OUT.png"));
    }
    EXPECT_FALSE(QFile::exists(output));
    // The folder holds only the two fixture spectra, so none of the failed runs left a file
    // behind.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 2) << "only the two spectra";
}

} // namespace
