#pragma once

#include "AutosaveSchedule.h"
#include "LatestJobRunner.h"

#include "session/SessionDocument.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace halvane {

/// Takes the open windows as a session, on the user-interface thread (cheap: values only); absent
/// when nothing is open.
using RecoveryCapture = std::function<std::optional<SessionDocument>()>;
/// Turns a captured session into the recovery file's bytes; runs on the worker.
using RecoverySerialiser = std::function<QByteArray(const SessionDocument&)>;

/// Keeps the recovery file in step with the open windows: after each change it captures the session
/// at the time the schedule sets (see AutosaveSchedule.h) and writes it atomically on a worker, the
/// newest capture winning over one not yet written; with nothing open it removes the file.
class RecoveryAutosave : public QObject {
    Q_OBJECT
public:
    /// Keeps the session in `filePath` (its folder is created when missing).
    RecoveryAutosave(QString filePath, RecoveryCapture capture, RecoverySerialiser serialise,
                     AutosaveTiming timing = {}, QObject* parent = nullptr);
    /// Waits for the write under way; a pending change is not written.
    ~RecoveryAutosave() override;

    /// A window changed, opened, closed or moved: the file is rewritten by the schedule's due time.
    void noteChange();

    /// Captures now and hands the write to the worker, without waiting for it.
    void saveNow();

    /// The clean end of a session: forgets pending changes, removes the file after any write under
    /// way, and returns once it is gone. Later changes write it again.
    void removeFile();

    /// Blocks until the worker has written or removed everything handed to it.
    void waitUntilIdle() { m_runner.waitUntilIdle(); }

    /// Replaces the clock the schedule reads (a steady clock by default), for tests.
    void setClock(std::function<AutosaveTime()> clock) { m_clock = std::move(clock); }

    const QString& filePath() const { return m_filePath; }
    /// How many captures were handed to the worker so far (the number of the newest).
    quint64 capturesTaken() const { return m_captureCount; }
    bool hasPendingChanges() const { return m_pending.has_value(); }

Q_SIGNALS:
    /// On the user-interface thread, after the worker wrote capture number `captureNumber` (counted
    /// from 1 by saveNow and the timer) or removed the file for it.
    void captureStored(quint64 captureNumber);
    /// The worker could not write or remove the file; `message` says why.
    void storeFailed(const QString& message);

private:
    void store(std::optional<SessionDocument> document, quint64 captureNumber);

    QString m_filePath;
    RecoveryCapture m_capture;
    RecoverySerialiser m_serialise;
    AutosaveTiming m_timing;
    std::function<AutosaveTime()> m_clock;
    std::optional<PendingChanges> m_pending;
    QTimer m_timer;
    quint64 m_captureCount = 0;
    LatestJobRunner m_runner;
};

} // namespace halvane
