// Reading whole files: regular files are read to their end, anything else a name may stand for is
// refused at once without reading from it.

#include "support/FileReading.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace halvane;

namespace {

QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << name.toStdString();
    }
    return file.fileName();
}

QString makeFifo(const QTemporaryDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
        ADD_FAILURE() << "mkfifo failed: " << std::strerror(errno);
    }
    return path;
}

// A socket bound to a name in the folder, kept open while the test runs.
class BoundSocket {
public:
    explicit BoundSocket(const QString& path)
        : m_descriptor(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        if (m_descriptor < 0 || std::size_t(encoded.size()) >= sizeof(address.sun_path)) {
            ADD_FAILURE() << "cannot make a socket at " << path.toStdString();
            return;
        }
        std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
        if (::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ADD_FAILURE() << "bind failed: " << std::strerror(errno);
        }
    }
    ~BoundSocket() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

private:
    int m_descriptor = -1;
};

// readWholeFile on another thread, so that a read that blocks on a named pipe fails the test
// instead of hanging it: after five seconds `release` runs, which must end any blocked open or read.
Result<QByteArray, FileReadError> readUnlessBlocked(const QString& path, bool& blocked,
                                                    const std::function<void()>& release) {
    std::optional<Result<QByteArray, FileReadError>> result;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        result.emplace(readWholeFile(path));
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    blocked = !done;
    if (blocked) {
        release();
    }
    reader.join();
    return std::move(*result);
}

// Opening a pipe's write end and closing it again ends a reader's wait, once no other writer is left.
void openAndCloseWriter(const QString& fifo) {
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        ::close(writer);
    }
}

TEST(FileReading, RegularFilesAreReadToTheirEnd) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray large(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i) {
        large[i] = char(i * 7 + i / 4099);
    }
    struct Case {
        const char* label;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"a few bytes", QByteArray("6563 1\n")},
        {"several megabytes", large},
    };
    for (const Case& c : cases) {
        const Result<QByteArray, FileReadError> read =
            readWholeFile(writeFile(folder, QString::fromUtf8(c.label), c.bytes));
        ASSERT_TRUE(read) << c.label << ": " << read.error().reason.toStdString();
        EXPECT_EQ(*read, c.bytes) << c.label;
    }
    // Files of the system that report a size of 0 still have their content read.
    const Result<QByteArray, FileReadError> status = readWholeFile(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status) << status.error().reason.toStdString();
    EXPECT_TRUE(status->startsWith("Name:")) << status->left(40).toStdString();
}

TEST(FileReading, AnythingButARegularFileIsRefusedAtOnceInTheSystemsWords) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fifo = makeFifo(folder, QStringLiteral("pipe.fits"));
    const QString fifoWithWriter = makeFifo(folder, QStringLiteral("written-pipe.fits"));
    const QString linkToFifo = folder.filePath(QStringLiteral("link.fits"));
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    const QString socketPath = folder.filePath(QStringLiteral("s.sock"));
    const BoundSocket socket(socketPath);
    // A writer that holds the pipe open and never writes: a plain read would wait for it for ever.
    const int readEnd = ::open(QFile::encodeName(fifoWithWriter).constData(), O_RDONLY | O_NONBLOCK);
    const int idleWriter = ::open(QFile::encodeName(fifoWithWriter).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(idleWriter, 0) << std::strerror(errno);
    const auto release = [&] {
        ::close(idleWriter);
        openAndCloseWriter(fifo);
        openAndCloseWriter(fifoWithWriter);
    };

    using Kind = FileReadError::Kind;
    struct Case {
        const char* label;
        QString path;
        FileReadError expected;
    };
    const Case cases[] = {
        {"a named pipe without a writer", fifo, {Kind::notRegularFile, QStringLiteral("Is a named pipe")}},
        {"a named pipe whose writer is silent",
         fifoWithWriter,
         {Kind::notRegularFile, QStringLiteral("Is a named pipe")}},
        {"a link to a named pipe", linkToFifo, {Kind::notRegularFile, QStringLiteral("Is a named pipe")}},
        {"a character device",
         QStringLiteral("/dev/null"),
         {Kind::notRegularFile, QStringLiteral("Is a device")}},
        {"a socket", socketPath, {Kind::notRegularFile, QStringLiteral("Is a socket")}},
        {"a folder", folder.path(), {Kind::isFolder, QStringLiteral("Is a directory")}},
        {"a missing file",
         folder.filePath(QStringLiteral("none.fits")),
         {Kind::openFailed, QStringLiteral("No such file or directory")}},
    };
    for (const Case& c : cases) {
        bool blocked = false;
        const Result<QByteArray, FileReadError> read = readUnlessBlocked(c.path, blocked, release);
        ASSERT_FALSE(blocked) << c.label;
        ASSERT_FALSE(read) << c.label << ": read " << read->size() << " bytes";
        EXPECT_EQ(read.error().kind, c.expected.kind) << c.label;
        EXPECT_EQ(read.error().reason, c.expected.reason) << c.label;
    }
    ::close(idleWriter);
    ::close(readEnd);
}

} // namespace
