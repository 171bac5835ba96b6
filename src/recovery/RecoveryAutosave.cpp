/*
 * Drives the recovery file from the user-interface thread: noteChange folds each change into the
 * pending span and restarts a single-shot timer at the schedule's due time, whose timeout calls
 * saveNow. saveNow and removeFile number each capture and pass it to store, whose job writes or
 * removes the file on the runner's worker and posts the outcome back as a signal.
 */
#include "RecoveryAutosave.h"

#include "support/AtomicFileWriting.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace halvane {

namespace {

AutosaveTime steadyNow() {
    return std::chrono::duration_cast<AutosaveTime>(std::chrono::steady_clock::now().time_since_epoch());
}

QString messageOf(const FileWriteError& error) {
    if (error.kind == FileWriteError::Kind::folderNotCreated) {
        return QStringLiteral("The folder %1 could not be created.").arg(error.folder);
    }
    return error.reason;
}

} // namespace

RecoveryAutosave::RecoveryAutosave(QString filePath, RecoveryCapture capture, RecoverySerialiser serialise,
                                   AutosaveTiming timing, QObject* parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
    , m_capture(std::move(capture))
    , m_serialise(std::move(serialise))
    , m_timing(timing)
    , m_clock(steadyNow) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryAutosave::saveNow);
}

RecoveryAutosave::~RecoveryAutosave() {
    // The jobs refer to this object only through a guarded pointer; the file itself is left as it
    // is, since an unclean end is what it is for.
    m_runner.waitUntilIdle();
}

void RecoveryAutosave::noteChange() {
    const AutosaveTime now = m_clock();
    m_pending = pendingAfterChange(m_pending, now);
    // A due time already past, for example once the ceiling is reached, clamps to zero so the
    // timer fires at once.
    const AutosaveTime delay = std::max(AutosaveTime{0}, autosaveDueTime(*m_pending, m_timing) - now);
    m_timer.start(delay);
}

void RecoveryAutosave::saveNow() {
    m_timer.stop();
    m_pending.reset();
    store(m_capture(), ++m_captureCount);
}

void RecoveryAutosave::removeFile() {
    m_timer.stop();
    m_pending.reset();
    // An absent document makes the job remove the file; waiting afterwards means the removal has
    // finished on return.
    store(std::nullopt, ++m_captureCount);
    m_runner.waitUntilIdle();
}

void RecoveryAutosave::store(std::optional<SessionDocument> document, quint64 captureNumber) {
    QPointer<RecoveryAutosave> self(this);
    m_runner.submit(
        [self, path = m_filePath, serialise = m_serialise, document = std::move(document), captureNumber] {
            QString failure;
            if (document) {
                const auto written = writeFileAtomically(path, serialise(*document), MissingFolders::create);
                if (!written) {
                    failure = messageOf(written.error());
                }
            } else if (QFile::exists(path) && !QFile::remove(path)) {
                failure = QStringLiteral("The file %1 could not be removed.").arg(path);
            }
            // Back on the object's thread; the guard drops the report when the object is gone.
            QMetaObject::invokeMethod(
                self,
                [self, failure, captureNumber] {
                    // The object may have been destroyed between posting and this call, which
                    // leaves the guard null.
                    if (!self) {
                        return;
                    }
                    if (failure.isEmpty()) {
                        Q_EMIT self->captureStored(captureNumber);
                    } else {
                        Q_EMIT self->storeFailed(failure);
                    }
                },
                Qt::QueuedConnection);
        });
}

} // namespace halvane
