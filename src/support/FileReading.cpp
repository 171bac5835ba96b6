#include "FileReading.h"

#include "HugePageAdvice.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace halvane {

namespace {

constexpr qsizetype growthChunkBytes = qsizetype(1) << 16;

QString isDirectoryReason() {
    return QStringLiteral("Is a directory");
}

// The system's style of wording for a file that is not a regular one; absent for a regular file.
std::optional<FileReadError> refusalOfFileType(mode_t mode) {
    if (S_ISREG(mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(mode)) {
        return FileReadError{FileReadError::Kind::isFolder, isDirectoryReason()};
    }
    QString reason = QStringLiteral("Is not a regular file");
    if (S_ISFIFO(mode)) {
        reason = QStringLiteral("Is a named pipe");
    } else if (S_ISCHR(mode) || S_ISBLK(mode)) {
        reason = QStringLiteral("Is a device");
    } else if (S_ISSOCK(mode)) {
        reason = QStringLiteral("Is a socket");
    }
    return FileReadError{FileReadError::Kind::notRegularFile, reason};
}

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor)
        : m_descriptor(descriptor) {}
    ~FileDescriptor() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor = -1;
};

// Reads until `sizeBytes` bytes are in `data` or the file ends: the bytes read, or -1 with errno set.
qsizetype readInto(int descriptor, char* data, qsizetype sizeBytes) {
    qsizetype total = 0;
    while (total < sizeBytes) {
        const auto wanted = std::size_t(std::min<qsizetype>(sizeBytes - total, qsizetype(1) << 30));
        const ssize_t got = ::read(descriptor, data + total, wanted);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        total += qsizetype(got);
    }
    return total;
}

// Qt resources live in the program itself, where only QFile reaches them.
Result<QByteArray, FileReadError> readResource(const QString& path) {
    if (QFileInfo(path).isDir()) {
        return FileReadError{FileReadError::Kind::isFolder, isDirectoryReason()};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return FileReadError{FileReadError::Kind::openFailed, file.errorString()};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return FileReadError{FileReadError::Kind::readFailed, file.errorString()};
    }
    return bytes;
}

} // namespace

Result<QByteArray, FileReadError> readWholeFile(const QString& path) {
    if (path.startsWith(u':')) {
        return readResource(path);
    }
    // Opening without blocking and judging the opened descriptor, not the name: a named pipe
    // without a writer would block a plain open for ever, and a check of the name before opening
    // could be answered by a different file than the one then opened.
    const QByteArray encodedPath = QFile::encodeName(path);
    const FileDescriptor file(::open(encodedPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int openError = errno;
        // A socket cannot be opened at all; its type, looked up only for the wording, says why.
        struct stat status {};
        if (openError == ENXIO && ::stat(encodedPath.constData(), &status) == 0) {
            if (std::optional<FileReadError> refusal = refusalOfFileType(status.st_mode)) {
                return *refusal;
            }
        }
        return FileReadError{FileReadError::Kind::openFailed, qt_error_string(openError)};
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return FileReadError{FileReadError::Kind::openFailed, qt_error_string(errno)};
    }
    if (std::optional<FileReadError> refusal = refusalOfFileType(status.st_mode)) {
        return *refusal;
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return FileReadError{FileReadError::Kind::openFailed, qt_error_string(errno)};
    }

    // Fresh 4 KiB pages for tens of megabytes cost thousands of first-touch page faults, more than
    // parsing the samples; a buffer of the file's size advised for huge pages avoids them.
    QByteArray bytes;
    if (status.st_size > 0) {
        bytes = QByteArray(qsizetype(status.st_size), Qt::Uninitialized);
        adviseHugePages(bytes.constData(), std::size_t(bytes.size()));
        const qsizetype got = readInto(file.get(), bytes.data(), bytes.size());
        if (got < 0) {
            return FileReadError{FileReadError::Kind::readFailed, qt_error_string(errno)};
        }
        bytes.truncate(got);
        if (got < qsizetype(status.st_size)) {
            return bytes; // the file ended early (it shrank since it was opened)
        }
    }
    // Whatever the file holds beyond its size at opening (files under /proc report a size of 0).
    QByteArray chunk(growthChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qsizetype got = readInto(file.get(), chunk.data(), chunk.size());
        if (got < 0) {
            return FileReadError{FileReadError::Kind::readFailed, qt_error_string(errno)};
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk.constData(), got);
    }
    return bytes;
}

} // namespace halvane
