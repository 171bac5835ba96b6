#include "ExclusiveFileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace halvane {

ExclusiveFileLock::ExclusiveFileLock(QString path)
    : m_path(std::move(path)) {}

ExclusiveFileLock::~ExclusiveFileLock() {
    unlock();
}

namespace {

// A releasing holder removes the file while it still holds the lock; whoever opened the file just
// before may then lock that removed file, so a lock counts only on the file the path names now.
// Each retry follows a release, so a few are plenty.
constexpr int maximumAttempts = 8;

bool namesTheSameFile(int descriptor, const QByteArray& encodedPath) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(encodedPath.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

ExclusiveFileLock::Outcome ExclusiveFileLock::tryLock() {
    m_errorMessage.clear();
    if (isLocked()) {
        return Outcome::locked;
    }
    const QByteArray encodedPath = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < maximumAttempts; ++attempt) {
        const Outcome outcome = tryLockOnce(encodedPath);
        if (outcome != Outcome::locked) {
            return outcome;
        }
        if (namesTheSameFile(m_descriptor, encodedPath)) {
            return Outcome::locked;
        }
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    return Outcome::heldElsewhere;
}

ExclusiveFileLock::Outcome ExclusiveFileLock::tryLockOnce(const QByteArray& encodedPath) {
    const int descriptor = ::open(encodedPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        m_errorMessage = qt_error_string(errno);
        return Outcome::failed;
    }
    int result = 0;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int lockError = errno;
        ::close(descriptor);
        if (lockError == EWOULDBLOCK) {
            return Outcome::heldElsewhere;
        }
        m_errorMessage = qt_error_string(lockError);
        return Outcome::failed;
    }
    m_descriptor = descriptor;
    return Outcome::locked;
}

void ExclusiveFileLock::unlock() {
    if (m_descriptor >= 0) {
        // Removed while still held, so nobody can lock it between the removal and the release;
        // closing the only descriptor of the open file releases the lock.
        ::unlink(QFile::encodeName(m_path).constData());
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

} // namespace halvane
