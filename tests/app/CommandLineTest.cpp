/*
 * Tests the command-line parser against a table of argument lists, then runs the built program as
 * a child process through runHalvane to check its standard output, standard error and exit status.
 * Spectrum files are written into a temporary folder with the text and FITS test writers, and the
 * program runs with that folder as its working directory, so relative names are echoed back
 * unchanged. Info mode prints one JSON object per line for each file, in argument order, and a
 * file that fails yields an error object without stopping the rest. The exit status is 0 on
 * success, 1 when any file fails or no display exists, and 2 on a usage error.
 */
#include "app/CommandLine.h"
#include "support/CommandLineText.h"

#include "io/FitsTestFiles.h"
#include "io/SpectrumFileFixtures.h"
#include "support/RunHalvane.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using namespace halvane;

using spectrumfixtures::textSpectrum;
using spectrumfixtures::writeFile;

namespace {

using Mode = CommandLineRequest::Mode;

} // namespace

TEST(CommandLine, ArgumentsSelectTheMode) {
    // expectedMessage defaults to empty, so the cases that are not usage errors can leave it out.
    struct Case {
        const char* label;
        QStringList arguments;
        Mode expectedMode;
        QStringList expectedFiles;
        QString expectedMessage = {};
    };
    // The table pins these rules: --info may come anywhere and may repeat; a lone "-" is a file;
    // "--" ends option parsing, so a later "--info" is a file; --export and --measure must come
    // first and take every later word unparsed; help and version take no files; and two different
    // modes are an error.
    const Case cases[] = {
        {"nothing", {}, Mode::viewer, {}},
        {"plain files", words({"a.fits", "b.txt"}), Mode::viewer, words({"a.fits", "b.txt"})},
        {"info", words({"--info", "a.fits", "b.txt"}), Mode::info, words({"a.fits", "b.txt"})},
        {"info after the files", words({"a.fits", "--info"}), Mode::info, words({"a.fits"})},
        {"info twice", words({"--info", "a.fits", "--info"}), Mode::info, words({"a.fits"})},
        {"a lone dash is a file", words({"--info", "-"}), Mode::info, words({"-"})},
        {"files after --", words({"--info", "--", "--info", "-x.txt"}), Mode::info,
         words({"--info", "-x.txt"})},
        {"export takes the rest", words({"--export", "out.png", "a.fits", "--info"}), Mode::exportImage,
         words({"out.png", "a.fits", "--info"})},
        {"measure takes the rest", words({"--measure", "a.fits", "--range", "-5:5", "--info"}), Mode::measure,
         words({"a.fits", "--range", "-5:5", "--info"})},
        {"help", words({"--help"}), Mode::help, {}},
        {"short help", words({"-h"}), Mode::help, {}},
        {"version", words({"--version"}), Mode::version, {}},
        {"info without files",
         words({"--info"}),
         Mode::usageError,
         {},
         QStringLiteral("--info needs at least one file")},
        {"info with only --",
         words({"--info", "--"}),
         Mode::usageError,
         {},
         QStringLiteral("--info needs at least one file")},
        {"unknown option",
         words({"--info", "a.fits", "--frobnicate"}),
         Mode::usageError,
         {},
         QStringLiteral("unknown option --frobnicate")},
        {"unknown short option", words({"-x"}), Mode::usageError, {}, QStringLiteral("unknown option -x")},
        {"export not first",
         words({"a.fits", "--export", "out.png"}),
         Mode::usageError,
         {},
         QStringLiteral("--export must come first")},
        {"measure not first",
         words({"a.fits", "--measure", "--range", "1:2"}),
         Mode::usageError,
         {},
         QStringLiteral("--measure must come first")},
        {"two modes",
         words({"--info", "--help"}),
         Mode::usageError,
         {},
         QStringLiteral("options cannot be combined")},
        {"help with a file",
         words({"--help", "a.fits"}),
         Mode::usageError,
         {},
         QStringLiteral("unexpected file argument a.fits")},
    };
    // Only the message is compared for usage errors and only the files for the other modes, so a
    // case never checks the field its mode does not use.
    for (const Case& c : cases) {
        const CommandLineRequest request = parseCommandLine(c.arguments);
        EXPECT_EQ(request.mode, c.expectedMode) << c.label;
        if (c.expectedMode == Mode::usageError) {
            EXPECT_EQ(request.message, c.expectedMessage) << c.label;
        } else {
            EXPECT_EQ(request.files, c.expectedFiles) << c.label;
        }
    }
}

TEST(HalvaneProgram, InfoPrintsOneLinePerFileAndFailsIfAnyFileFailed) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The test stops here unless writeFile returns a non-empty result. The rows are written in
    // descending wavelength order.
    ASSERT_FALSE(writeFile(folder, QStringLiteral("star.txt"), textSpectrum({{6563.0, 2.0}, {6561.0, 4.0}}))
                     .isEmpty());
    ASSERT_FALSE(
        writeFile(folder, QStringLiteral("vega.fits"),
                  fitstest::spectrumFile(16, {10, 20, 30, 40}, {fitstest::valueCard("OBJNAME", "'Vega'")}))
            .isEmpty());

    // Relative arguments are echoed as given, in argument order.
    const HalvaneRun good = runHalvane(words({"--info", "vega.fits", "star.txt"}), folder.path());
    EXPECT_EQ(good.exitCode, 0) << good.standardError.toStdString();
    EXPECT_TRUE(good.standardError.isEmpty()) << good.standardError.toStdString();
    const QList<QByteArray> goodLines = outputLines(good.standardOutput);
    // One output line per argument, and nothing else on standard output.
    ASSERT_EQ(goodLines.size(), 2);
    // The exact line for the FITS file: four values give points 4, first [0,10] and last [3,40],
    // and a mean of (10+20+30+40)/4 = 25. The target comes from the OBJNAME card, and observer is
    // null because no card supplies it.
    EXPECT_EQ(goodLines[0],
              QByteArray("{\"file\":\"vega.fits\",\"name\":\"vega.fits\",\"points\":4,\"displayPoints\":4,"
                         "\"buckets\":1024,\"minWavelength\":0,\"maxWavelength\":3,\"minIntensity\":10,"
                         "\"maxIntensity\":40,\"meanIntensity\":25,\"first\":[0,10],\"last\":[3,40],"
                         "\"target\":\"Vega\",\"observer\":null}"));
    EXPECT_EQ(jsonObject(goodLines[1]).value(QStringLiteral("file")).toString(), QStringLiteral("star.txt"));
    // The mean of the two written intensities, 2.0 and 4.0, is 3.0.
    EXPECT_EQ(jsonObject(goodLines[1]).value(QStringLiteral("meanIntensity")).toDouble(), 3.0);

    const HalvaneRun mixed = runHalvane(words({"--info", "missing.fits", "star.txt"}), folder.path());
    // A single unreadable file is enough to make the exit status 1, yet the file after it is still
    // reported.
    EXPECT_EQ(mixed.exitCode, 1);
    const QList<QByteArray> mixedLines = outputLines(mixed.standardOutput);
    ASSERT_EQ(mixedLines.size(), 2);
    // An error object holds only "file" and "error", and the message ends with the operating
    // system's reason.
    EXPECT_EQ(
        mixedLines[0],
        QByteArray("{\"file\":\"missing.fits\",\"error\":\"The file \xE2\x80\x9Cmissing.fits\xE2\x80\x9D "
                   "could not be read: No such file or directory.\"}"));
    EXPECT_EQ(jsonObject(mixedLines[1]).value(QStringLiteral("points")).toInt(), 2);

    // Without --info the files are for the viewer, which needs a display: it says so and fails.
    const HalvaneRun plain = runHalvane(words({"star.txt"}), folder.path());
    // Without a mode option the files go to the viewer, and the test environment has no display.
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_TRUE(plain.standardOutput.isEmpty()) << plain.standardOutput.toStdString();
    EXPECT_TRUE(plain.standardError.startsWith("halvane: no display is available"))
        << plain.standardError.toStdString();
}

TEST(HalvaneProgram, UsageErrorsExitWithStatusTwoAndTheUsageOnStandardError) {
    // The three cases are --info with no file, an unknown option, and two modes combined.
    const std::vector<QStringList> cases{words({"--info"}), words({"--bogus"}),
                                         words({"--info", "a", "--help"})};
    for (const QStringList& arguments : cases) {
        const HalvaneRun result = runHalvane(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty()) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.standardError.startsWith("halvane: ")) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains("Usage: halvane")) << result.standardError.toStdString();
    }

    // Asking for help is not an error: the usage goes to standard output with status 0.
    const HalvaneRun help = runHalvane(words({"--help"}));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.startsWith("Usage: halvane")) << help.standardOutput.toStdString();
}

TEST(HalvaneProgram, WithoutADisplayTheViewerSaysSoAndPointsToTheCommandModes) {
    // A file named like a Qt option is still a file for the viewer, never an option.
    for (const QStringList& arguments : {QStringList{}, words({"--", "-platform"})}) {
        const HalvaneRun result = runHalvane(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty()) << result.standardOutput.toStdString();
        EXPECT_TRUE(result.standardError.startsWith("halvane: no display is available"))
            << result.standardError.toStdString();
        // The message must name --info, which is how it points the user to a mode that needs no
        // display.
        EXPECT_TRUE(result.standardError.contains("--info")) << result.standardError.toStdString();
    }
}

TEST(HalvaneProgram, ANamedPipeIsRefusedAtOnceWhileTheOtherFilesAreRead) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_FALSE(writeFile(folder, QStringLiteral("star.txt"), textSpectrum({{6563.0, 2.0}, {6561.0, 4.0}}))
                     .isEmpty());
    ASSERT_FALSE(writeFile(folder, QStringLiteral("vega.fits"), fitstest::spectrumFile(16, {10, 20, 30, 40}))
                     .isEmpty());
    // mkfifo creates the named pipe with owner read and write only, and the test stops unless it
    // returns 0.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.fits"))).constData(), 0600), 0);
    // Nothing ever writes to the pipe: a program that opened it for reading would wait for ever, so
    // any bound tells the two apart; this one is short of runHalvane's usual two minutes.
    constexpr int blockedAfterMs = 10000;

    // The third argument replaces runHalvane's default time limit with blockedAfterMs.
    const HalvaneRun info =
        runHalvane(words({"--info", "vega.fits", "pipe.fits", "star.txt"}), folder.path(), blockedAfterMs);
    EXPECT_EQ(info.exitCode, 1) << info.standardError.toStdString();
    const QList<QByteArray> lines = outputLines(info.standardOutput);
    // Three lines with the pipe in the middle: the file after the pipe was still read, so the pipe
    // was refused without being opened for reading.
    ASSERT_EQ(lines.size(), 3) << info.standardOutput.toStdString();
    EXPECT_EQ(jsonObject(lines[0]).value(QStringLiteral("points")).toInt(), 4);
    EXPECT_EQ(lines[1],
              QByteArray("{\"file\":\"pipe.fits\",\"error\":\"The file \xE2\x80\x9Cpipe.fits\xE2\x80\x9D "
                         "could not be read: Is a named pipe.\"}"));
    EXPECT_EQ(jsonObject(lines[2]).value(QStringLiteral("points")).toInt(), 2);

    // Export mode fails on the pipe with status 1 as well; its message names the file first,
    // followed by the same reason.
    const HalvaneRun exported =
        runHalvane(words({"--export", "plot.png", "star.txt", "pipe.fits"}), folder.path(), blockedAfterMs);
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_TRUE(exported.errorText().contains(
        QStringLiteral("pipe.fits: The file \u201Cpipe.fits\u201D could not be read: Is a named pipe.")))
        << exported.standardError.toStdString();
}
