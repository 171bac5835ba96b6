#pragma once

#include "RecoveryQuestion.h"

#include "platform/ExclusiveFileLock.h"
#include "recovery/RecoveryAutosave.h"
#include "support/Result.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace halvane {

/// Opens the windows of a session, as opening a saved session does.
using SessionOpening = std::function<void(const SessionDocument& document)>;

/// The viewer's crash recovery: the recovery session in the storage folder, kept by the autosave
/// while anything is open, offered back at the next start when the viewer did not quit cleanly,
/// and removed by a clean quit. One viewer per user owns it (a lock in the storage folder), so a
/// second process that could not hand its files to the first neither asks nor writes.
class CrashRecovery {
public:
    /// Keeps "recovery.halvane" in `storageDirectory`, captured by `capture` on the schedule of
    /// `timing`. Takes the ownership lock at once.
    CrashRecovery(const QString& storageDirectory, RecoveryCapture capture, AutosaveTiming timing = {});
    ~CrashRecovery();

    /// Whether this process keeps the recovery session.
    bool ownsRecovery() const { return m_autosave != nullptr; }

    /// At start, before the first window: when this process owns recovery and a recovery session
    /// exists, asks `ask` once; Restore reads the session and hands it to `open`, Discard removes
    /// it. Returns the choice, absent when nothing was asked, or the user's message when the session
    /// cannot be read.
    Result<std::optional<RecoveryChoice>, QString> offerRestore(const std::function<RecoveryChoice()>& ask,
                                                                const SessionOpening& open);

    /// A window changed, opened, closed or moved between frames.
    void noteChange();

    /// A clean quit: the recovery session is removed, after any write under way.
    void endCleanly();

    /// The autosave; null when another process owns recovery.
    RecoveryAutosave* autosave() const { return m_autosave.get(); }

private:
    ExclusiveFileLock m_lock;
    std::unique_ptr<RecoveryAutosave> m_autosave;
};

} // namespace halvane
