/*
 * Ties the recovery autosave to a lock in the storage folder. The constructor creates the folder,
 * tries the lock, and builds the autosave only when the lock is taken. Without it, offerRestore
 * reports nothing asked and the other methods do nothing. offerRestore runs at start, noteChange
 * on each change, and endCleanly at a clean quit.
 */
#include "CrashRecovery.h"

#include "recovery/RecoveryFile.h"
#include "session/SessionJson.h"

#include <QDir>
#include <QFile>

namespace halvane {

CrashRecovery::CrashRecovery(const QString& storageDirectory, RecoveryCapture capture, AutosaveTiming timing)
    : m_lock(QDir(storageDirectory).filePath(QStringLiteral("recovery.lock"))) {
    // The lock file lives in this folder, so the folder is created before tryLock.
    QDir().mkpath(storageDirectory);
    if (m_lock.tryLock() == ExclusiveFileLock::Outcome::locked) {
        m_autosave = std::make_unique<RecoveryAutosave>(recoveryFilePath(storageDirectory),
                                                        std::move(capture), writeSessionJson, timing);
    }
}

CrashRecovery::~CrashRecovery() = default;

Result<std::optional<RecoveryChoice>, QString>
CrashRecovery::offerRestore(const std::function<RecoveryChoice()>& ask, const SessionOpening& open) {
    if (!m_autosave || !QFile::exists(m_autosave->filePath())) {
        return std::optional<RecoveryChoice>();
    }
    // Restore goes on to read the session. A read or parse failure returns before anything removes
    // the file.
    const RecoveryChoice choice = ask();
    if (choice == RecoveryChoice::discard) {
        m_autosave->removeFile();
        return std::optional<RecoveryChoice>(choice);
    }
    QFile file(m_autosave->filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("The last session could not be read: %1").arg(file.errorString());
    }
    const Result<SessionDocument, QString> document = readSessionJson(file.readAll());
    if (!document) {
        return document.error();
    }
    open(*document);
    return std::optional<RecoveryChoice>(choice);
}

void CrashRecovery::noteChange() {
    if (m_autosave) {
        m_autosave->noteChange();
    }
}

void CrashRecovery::endCleanly() {
    if (m_autosave) {
        m_autosave->removeFile();
    }
}

} // namespace halvane
