#pragma once

#include <QByteArray>
#include <QString>

namespace halvane {

/// An advisory lock on a file (POSIX flock), held by one open file at a time in the whole system,
/// and released by the kernel when its holder closes it or dies: a lock left by a killed process
/// is never stale. Unlike QLockFile it writes nothing into the file, so taking it costs no
/// synchronous write to the disk. The file is created when missing and removed when the lock is
/// released (a killed holder leaves it behind, empty and free); a lock is only taken on the file
/// the path names at that moment, never on one just removed by a releasing holder.
class ExclusiveFileLock {
public:
    /// What a try to take the lock found.
    enum class Outcome {
        locked,        ///< this object holds the lock now (or already held it)
        heldElsewhere, ///< another open file holds it, in this process or another
        failed,        ///< the file could not be opened or locked; see errorMessage()
    };

    /// A lock on the file at `path`, not taken yet.
    explicit ExclusiveFileLock(QString path);
    /// Releases the lock if it is held.
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    /// Tries once to take the lock, without waiting.
    Outcome tryLock();
    /// Releases the lock if it is held, removing the file.
    void unlock();
    /// Whether this object holds the lock.
    bool isLocked() const { return m_descriptor >= 0; }
    /// The system's description of the last failure, empty when the last try did not fail.
    QString errorMessage() const { return m_errorMessage; }

private:
    Outcome tryLockOnce(const QByteArray& encodedPath);

    QString m_path;
    int m_descriptor = -1;
    QString m_errorMessage;
};

} // namespace halvane
