// The autosave against the real event loop, worker and file system: changes reach the file within
// the ceiling even while they keep coming, the newest capture is what lands, nothing open removes
// the file, and a clean end removes it after any write under way.
#include "recovery/RecoveryAutosave.h"
#include "recovery/RecoveryFile.h"
#include "session/SessionJson.h"

#include "support/WaitUntil.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace halvane {
namespace {

using std::chrono::milliseconds;

/// A session whose one tab carries `title`, so captures are told apart by their bytes.
SessionDocument sessionTitled(const QString& title) {
    SessionTab tab;
    tab.customChartTitle = title;
    SessionFrame frame;
    frame.tabs.push_back(tab);
    return SessionDocument{{frame}};
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RecoveryAutosaveTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
    QString m_path = recoveryFilePath(m_folder.filePath(QStringLiteral("storage")));
    std::optional<SessionDocument> m_open = sessionTitled(QStringLiteral("first"));
    RecoveryCapture m_capture = [this] { return m_open; };
};

TEST_F(RecoveryAutosaveTest, RecoveryFileLivesInTheStorageFolder) {
    EXPECT_EQ(recoveryFilePath(QStringLiteral("/home/a/.local/share/org.halvane")),
              QStringLiteral("/home/a/.local/share/org.halvane/recovery.halvane"));
}

TEST_F(RecoveryAutosaveTest, ChangesThatNeverPauseStillReachTheFile) {
    // The quiet period never passes while a change arrives every 100 ms: only the ceiling writes.
    RecoveryAutosave autosave(m_path, m_capture, writeSessionJson,
                              AutosaveTiming{milliseconds(500), milliseconds(2000)});
    int changeNumber = 0;
    QTimer changes;
    QObject::connect(&changes, &QTimer::timeout, [&] {
        m_open = sessionTitled(QStringLiteral("change %1").arg(++changeNumber));
        autosave.noteChange();
    });
    changes.start(100);
    WAIT_UNTIL_FOR(QFile::exists(m_path), 10000);
    changes.stop();
    const Result<SessionDocument, QString> saved = readSessionJson(contentsOf(m_path));
    ASSERT_TRUE(saved.hasValue()) << saved.error().toStdString();
    EXPECT_TRUE(saved->frames.front().tabs.front().customChartTitle.startsWith(u"change "));
}

TEST_F(RecoveryAutosaveTest, NewestCaptureLandsAndNothingOpenRemovesTheFile) {
    RecoveryAutosave autosave(m_path, m_capture, writeSessionJson,
                              AutosaveTiming{milliseconds(50), milliseconds(200)});
    QSignalSpy stored(&autosave, &RecoveryAutosave::captureStored);
    autosave.noteChange();
    m_open = sessionTitled(QStringLiteral("second"));
    autosave.noteChange();
    WAIT_UNTIL(QFile::exists(m_path));
    autosave.waitUntilIdle();
    EXPECT_EQ(contentsOf(m_path), writeSessionJson(sessionTitled(QStringLiteral("second"))));
    EXPECT_FALSE(autosave.hasPendingChanges());

    // The last window closed.
    m_open.reset();
    autosave.noteChange();
    WAIT_UNTIL(!QFile::exists(m_path));
    WAIT_UNTIL_EQ(stored.count(), 2);
    EXPECT_EQ(stored.at(1).at(0).toULongLong(), 2u);
}

TEST_F(RecoveryAutosaveTest, CleanEndRemovesTheFileAfterTheWriteUnderWay) {
    QSemaphore serialising;
    QSemaphore mayFinish;
    std::atomic<bool> holdWrites{false};
    const RecoverySerialiser slowSerialiser = [&](const SessionDocument& document) {
        if (holdWrites) {
            serialising.release();
            mayFinish.acquire();
        }
        return writeSessionJson(document);
    };
    RecoveryAutosave autosave(m_path, m_capture, slowSerialiser);
    autosave.saveNow();
    autosave.waitUntilIdle();
    ASSERT_TRUE(QFile::exists(m_path));

    // A write is under way when the viewer quits; it must not bring the file back after removal.
    holdWrites = true;
    m_open = sessionTitled(QStringLiteral("late"));
    autosave.saveNow();
    // The write has started (a waiting one would simply be replaced by the removal); it may end
    // once the removal is usually queued behind it, and either way the file must end up gone.
    serialising.acquire();
    std::thread releaser([&] { mayFinish.release(); });
    autosave.removeFile();
    releaser.join();
    EXPECT_FALSE(QFile::exists(m_path));
    autosave.waitUntilIdle();
    EXPECT_FALSE(QFile::exists(m_path));
    // Only the recovery file was in its folder: no temporary is left behind.
    EXPECT_TRUE(QDir(QFileInfo(m_path).path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RecoveryAutosaveTest, FolderThatCannotBeMadeIsReported) {
    // A regular file where the storage folder should be.
    const QString blocker = m_folder.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RecoveryAutosave autosave(recoveryFilePath(blocker), m_capture, writeSessionJson);
    QSignalSpy failed(&autosave, &RecoveryAutosave::storeFailed);
    autosave.saveNow();
    WAIT_UNTIL_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(blocker))
        << failed.at(0).at(0).toString().toStdString();
}

} // namespace
} // namespace halvane
