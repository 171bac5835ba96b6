// Compressed FITS files that expand to 8 GiB, through the real program (`halvane --info`): each
// gives its message or its points while the program's resident memory stays far below what the
// file expands to, because it decompresses only what the FITS headers say the reader needs.

#include "io/FitsTestFiles.h"
#include "io/GzipTestFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace halvane {
namespace {

constexpr qint64 bombZeroBytes = qint64(8) << 30;
constexpr long peakResidentLimitKiB = 512L * 1024;

struct MeasuredRun {
    int exitCode = -1;
    QJsonObject line;          ///< the one line of standard output
    long peakResidentKiB = -1; ///< the child's own peak resident memory
};

// `halvane --info path`, waited for with wait4 so that the peak resident memory is the child's
// own, not the largest of every child this test program has had.
MeasuredRun runInfoMeasured(const QString& path, const QString& outputPath) {
    const std::string program = HALVANE_BINARY;
    const std::string option = "--info";
    const std::string file = QFile::encodeName(path).toStdString();
    const std::string output = QFile::encodeName(outputPath).toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>(option.c_str()),
                                 const_cast<char*>(file.c_str()), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    MeasuredRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start halvane: " << spawned;
        return run;
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
        ADD_FAILURE() << "halvane did not exit normally (status " << status << ")";
        return run;
    }
    run.exitCode = WEXITSTATUS(status);
    run.peakResidentKiB = usage.ru_maxrss; // kibibytes on Linux
    QFile printed(outputPath);
    if (printed.open(QIODevice::ReadOnly)) {
        run.line = QJsonDocument::fromJson(printed.readAll()).object();
    }
    return run;
}

TEST(GzipBomb, FilesExpandingTo8GiBAreReadWithinBoundedMemory) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    using fitstest::header;
    using fitstest::primaryCards;
    struct Case {
        const char* label;
        QByteArray head;       ///< what precedes the 8 GiB of zero bytes
        QString expectedError; ///< empty when the file loads
        int expectedPoints = 0;
    };
    const std::vector<Case> cases{
        {"nothing but zeros", QByteArray(), QStringLiteral("FITS header missing END card.")},
        {"a header declaring 8 GiB of samples", header(primaryCards(-32, 2147483648LL)),
         QStringLiteral("The compressed FITS file expands to more than 4 GiB, more than can be opened.")},
        {"a primary header without data", fitstest::emptyPrimary(),
         QStringLiteral("Only 1D FITS profiles are supported.")},
        {"a small image", fitstest::spectrumFile(16, {10, 20, 30}), QString(), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray bomb = gziptest::gzipOfHeadThenZeros(c.head, bombZeroBytes);
        ASSERT_FALSE(bomb.isEmpty());
        ASSERT_LT(bomb.size(), 16 << 20) << "the bomb should be small";
        const QString path = folder.filePath(QStringLiteral("bomb.fits.gz"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bomb) == bomb.size());
        file.close();

        const MeasuredRun run = runInfoMeasured(path, folder.filePath(QStringLiteral("info.json")));
        if (c.expectedError.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.line.value(QStringLiteral("points")).toInt(), c.expectedPoints);
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.line.value(QStringLiteral("error")).toString(), c.expectedError);
        }
        EXPECT_GT(run.peakResidentKiB, 0);
        EXPECT_LT(run.peakResidentKiB, peakResidentLimitKiB);
    }
}

} // namespace
} // namespace halvane
