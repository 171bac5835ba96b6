#include "ExclusiveFileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace halvane {

ExclusiveFileLock::ExclusiveFileLock(QString path)
    : m_path(std::move(path)) {}

ExclusiveFileLock::~ExclusiveFileLock() {
    unlock();
}

ExclusiveFileLock::Outcome ExclusiveFileLock::tryLock() {
    m_errorMessage.clear();
    if (isLocked()) {
        return Outcome::locked;
    }
    const int descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
        // Closing the only descriptor of the open file releases its lock.
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

} // namespace halvane
