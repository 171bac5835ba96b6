// Hostile spectrum files through the real program (`halvane --info`), run in a child process whose
// address space is limited: every file gives its message or its points, and none may crash the
// program, hang it or make it allocate beyond what the file really holds.
#include "io/FitsTestFiles.h"
#include "io/GzipTestFiles.h"
#include "support/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define HALVANE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALVANE_TEST_UNDER_ASAN 1
#endif
#endif

namespace halvane {
namespace {

// Enough for the program and a few hundred megabytes of real content; far below what the gzip
// bomb below expands to.
constexpr rlim_t addressSpaceLimitBytes = rlim_t(1) << 30;

struct InfoRun {
    int exitCode = -1;
    QJsonObject line; ///< the one line of standard output
    QString errorOutput;
};

// `halvane --info path` with the address space limited to addressSpaceLimitBytes. AddressSanitizer
// reserves terabytes of shadow memory, so there the largest single allocation is limited instead.
// `asOtherUser` runs its copy of the program as another user (possible when the test runs as root,
// where file permissions would not apply otherwise).
InfoRun runInfo(const QString& path, const OtherUserStage* asOtherUser = nullptr) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
#ifdef HALVANE_TEST_UNDER_ASAN
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":allocator_may_return_null=1:max_allocation_size_mb=1024"));
#endif
    process.setProcessEnvironment(environment);
    const bool isOtherUser = asOtherUser != nullptr;
    process.setChildProcessModifier([isOtherUser] {
#ifndef HALVANE_TEST_UNDER_ASAN
        const rlimit limit{addressSpaceLimitBytes, addressSpaceLimitBytes};
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        if (isOtherUser && !becomeOtherUser()) {
            ::_exit(97);
        }
    });
    const QString program = isOtherUser ? asOtherUser->program() : QStringLiteral(HALVANE_BINARY);
    process.start(program, {QStringLiteral("--info"), path});
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << program.toStdString() << ": "
                      << process.errorString().toStdString();
        return {};
    }
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "halvane hung";
        return {};
    }
    InfoRun run;
    run.errorOutput = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "halvane crashed: " << run.errorOutput.toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.line = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    return run;
}

QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << name.toStdString();
    }
    return file.fileName();
}

QByteArray randomBytes(qsizetype count, std::mt19937& random) {
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = char(random() & 0xFF);
    }
    return bytes;
}

// A text spectrum of `lineCount` lines: valid rows "wavelength intensity" with garbage lines between.
QByteArray textWithGarbage(int lineCount) {
    static const char* const garbage[] = {"garbage here", "1.0", "x y",         "nan-ish 4",
                                          "#comment",     "--",  "1e999999x 3", ",,,"};
    QByteArray text;
    text.reserve(qsizetype(lineCount) * 16);
    for (int i = 0; i < lineCount; ++i) {
        if (i % 2 == 0) {
            text += QByteArray::number(4000 + i / 2) + ' ' + QByteArray::number(i % 97) + '\n';
        } else {
            text += garbage[(i / 2) % 8];
            text += '\n';
        }
    }
    return text;
}

// Many small gzip members in a row that expand to more than 5 GiB of zero bytes, after a FITS
// header that claims that many samples: a small file that would fill the memory if decompressed whole.
QByteArray gzipBomb() {
    QByteArray header = fitstest::header(fitstest::primaryCards(-32, 1500000000));
    QByteArray bomb = gziptest::gzipCompressed(header, 9);
    const QByteArray zeros = gziptest::gzipCompressed(QByteArray(64 << 20, '\0'), 9);
    for (int i = 0; i < 84; ++i) {
        bomb += zeros;
    }
    return bomb;
}

QString errorOf(const InfoRun& run) {
    return run.line.value(QStringLiteral("error")).toString();
}

TEST(HostileFiles, EachGivesItsMessageWithinBoundedMemory) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::mt19937 random(20261216);
    using fitstest::valueCard;
    const QString shorter = QStringLiteral("FITS data is shorter than expected.");

    struct Case {
        const char* label;
        QString fileName;
        QByteArray bytes;
        QString expectedError; ///< empty when the file loads
        int expectedPoints = 0;
    };
    std::vector<Case> cases{
        {"primary NAXIS1 near 2^63", QStringLiteral("huge-naxis1.fits"),
         fitstest::header(fitstest::primaryCards(-64, 9223372036854775807LL)) + QByteArray(2880, '\0'),
         shorter},
        {"image extension NAXIS1 near 2^63", QStringLiteral("huge-image.fits"),
         fitstest::emptyPrimary() +
             fitstest::header({valueCard("XTENSION", "'IMAGE   '"), valueCard("BITPIX", "-32"),
                               valueCard("NAXIS", "1"), valueCard("NAXIS1", "9223372036854775807"),
                               valueCard("PCOUNT", "0"), valueCard("GCOUNT", "1")}),
         shorter},
        {"binary table NAXIS2 and PCOUNT near 2^63", QStringLiteral("huge-table.fits"),
         fitstest::emptyPrimary() +
             fitstest::header(
                 {valueCard("XTENSION", "'BINTABLE'"), valueCard("BITPIX", "8"), valueCard("NAXIS", "2"),
                  valueCard("NAXIS1", "16"), valueCard("NAXIS2", "9223372036854775807"),
                  valueCard("PCOUNT", "9223372036854775807"), valueCard("GCOUNT", "1"),
                  valueCard("TFIELDS", "2"), valueCard("TTYPE1", "'WAVE'"), valueCard("TFORM1", "'D'"),
                  valueCard("TTYPE2", "'FLUX'"), valueCard("TFORM2", "'D'")}),
         shorter},
        {"other extension PCOUNT and GCOUNT near 2^63", QStringLiteral("huge-pcount.fits"),
         fitstest::emptyPrimary() +
             fitstest::header({valueCard("XTENSION", "'TABLE   '"), valueCard("BITPIX", "8"),
                               valueCard("NAXIS", "0"), valueCard("PCOUNT", "9223372036854775807"),
                               valueCard("GCOUNT", "9223372036854775807")}),
         shorter},
        {"999 axes of 2^62 each", QStringLiteral("many-axes.fits"),
         [] {
             std::vector<QByteArray> cards{valueCard("SIMPLE", "T"), valueCard("BITPIX", "8"),
                                           valueCard("NAXIS", "999")};
             for (int axis = 1; axis <= 999; ++axis) {
                 cards.push_back(valueCard("NAXIS" + std::to_string(axis), "4611686018427387904"));
             }
             return fitstest::header(cards);
         }(),
         QStringLiteral("Only 1D FITS profiles are supported.")},
        {"3000 extensions without a spectrum", QStringLiteral("many-extensions.fits"),
         [] {
             QByteArray bytes = fitstest::emptyPrimary();
             const QByteArray extension = fitstest::header(
                 {valueCard("XTENSION", "'IMAGE   '"), valueCard("BITPIX", "8"), valueCard("NAXIS", "2"),
                  valueCard("NAXIS1", "0"), valueCard("NAXIS2", "0"), valueCard("PCOUNT", "0"),
                  valueCard("GCOUNT", "1")});
             for (int i = 0; i < 3000; ++i) {
                 bytes += extension;
             }
             return bytes;
         }(),
         QStringLiteral("Only 1D FITS profiles are supported.")},
        {"1,000,000 text lines, half of them garbage", QStringLiteral("garbage-between.txt"),
         textWithGarbage(1000000), QString(), 500000},
        {"a 10 MB single line of numbers", QStringLiteral("one-line.txt"),
         [] {
             QByteArray line = "5000 1";
             while (line.size() < 10000000) {
                 line += " 7";
             }
             return line;
         }(),
         QString(), 1},
        {"a 10 MB single line of letters", QStringLiteral("letters.txt"), QByteArray(10000000, 'x'),
         QStringLiteral("No valid spectrum data points were found.")},
        {"binary junk named .fits", QStringLiteral("junk.fits"), randomBytes(1 << 20, random),
         QStringLiteral("FITS header contains non-ASCII data.")},
        {"binary junk named .fits.gz", QStringLiteral("junk.fits.gz"), randomBytes(1 << 20, random),
         QStringLiteral("FITS header contains non-ASCII data.")},
        {"binary junk with a gzip signature named .fits.gz", QStringLiteral("junk-signed.fits.gz"),
         QByteArray("\x1F\x8B\x08\x00", 4) + randomBytes(1 << 20, random),
         QStringLiteral("The compressed FITS file is damaged: its gzip data could not be decompressed.")},
        {"binary junk named .txt", QStringLiteral("junk.txt"), randomBytes(1 << 20, random),
         QStringLiteral(
             "The file \u201Cjunk.txt\u201D could not be read because it is not valid UTF-8 text.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const InfoRun run = runInfo(writeFile(folder, c.fileName, c.bytes));
        if (c.expectedError.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
            EXPECT_EQ(run.line.value(QStringLiteral("points")).toInt(), c.expectedPoints);
        } else {
            EXPECT_EQ(run.exitCode, 1) << run.errorOutput.toStdString();
            EXPECT_EQ(errorOf(run), c.expectedError);
        }
    }
}

TEST(HostileFiles, AGzipBombIsRefusedWithoutFillingTheMemory) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray bomb = gzipBomb();
    ASSERT_LT(bomb.size(), 8 << 20) << "the bomb should be small";
    const InfoRun run = runInfo(writeFile(folder, QStringLiteral("bomb.fits.gz"), bomb));
    EXPECT_EQ(run.exitCode, 1) << run.errorOutput.toStdString();
    const QString error = errorOf(run);
    EXPECT_TRUE(
        error == QStringLiteral("There is not enough memory to decompress the compressed FITS file.") ||
        error ==
            QStringLiteral("The compressed FITS file expands to more than 4 GiB, more than can be opened."))
        << error.toStdString();
}

TEST(HostileFiles, AFileThatVanishedOrIsNotReadableIsReportedByName) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString gone = folder.filePath(QStringLiteral("gone.fits"));
    const InfoRun vanished = runInfo(gone);
    EXPECT_EQ(errorOf(vanished),
              QStringLiteral("The file \u201Cgone.fits\u201D could not be read: No such file or directory."));

    // Root reads any file: the program then runs as another user, from a folder that user may enter
    // (the build folder may sit where it cannot), so that only the file itself keeps it out.
    std::optional<OtherUserStage> stage;
    if (whyNoOtherUser().isEmpty()) {
        Result<OtherUserStage, QString> prepared = OtherUserStage::prepare(QStringLiteral(HALVANE_BINARY));
        ASSERT_TRUE(prepared) << prepared.error().toStdString();
        stage.emplace(std::move(prepared).value());
    }
    const QByteArray lockedBytes = fitstest::spectrumFile(16, {1, 2, 3});
    QString locked;
    if (stage) {
        const Result<Done, QString> written = stage->writeFile(QStringLiteral("locked.fits"), lockedBytes);
        ASSERT_TRUE(written) << written.error().toStdString();
        locked = stage->filePath(QStringLiteral("locked.fits"));
    } else {
        locked = writeFile(folder, QStringLiteral("locked.fits"), lockedBytes);
    }
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const InfoRun denied = runInfo(locked, stage ? &*stage : nullptr);
    EXPECT_EQ(errorOf(denied),
              QStringLiteral("The file \u201Clocked.fits\u201D could not be read: Permission denied."));
}

} // namespace
} // namespace halvane
