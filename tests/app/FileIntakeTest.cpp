#include "app/FileIntake.h"
#include "support/WaitUntil.h"
#include "windows/OpenFileCoordinator.h"

#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

using namespace halvane;

namespace {

// Files are only routed by name here: none of these paths exists, so the coordinator cannot read a
// target and routes by folder or to the active window.
class FileIntakeTest : public ::testing::Test {
protected:
    FileIntake makeIntake() {
        return FileIntake(m_coordinator, [this](const QStringList& files, OpenRequestID requestID) {
            if (!m_hasActiveWindow) {
                return false;
            }
            m_loaded.append(files);
            m_loadedRequestIDs.append(requestID);
            return true;
        });
    }

    /// FITS files are read on a worker before the coordinator routes them.
    void settle() { WAIT_UNTIL(m_coordinator.reads().isIdle()); }

    OpenFileCoordinator m_coordinator;
    bool m_hasActiveWindow = false;
    QStringList m_loaded;
    QList<OpenRequestID> m_loadedRequestIDs;
};

TEST_F(FileIntakeTest, EveryFitsFileIsARequestOfItsOwnAndTextWaitsForAWindow) {
    FileIntake intake = makeIntake();
    intake.receive({QStringLiteral("/data/a.fits"), QStringLiteral("/data/notes.txt"),
                    QStringLiteral("/data/b.FIT"), QStringLiteral("/data/c.fits.gz"),
                    QStringLiteral("/data/-style")});
    settle();

    // No window yet: all three FITS files wait at the coordinator, the rest here, in order.
    EXPECT_EQ(m_coordinator.unassignedFiles(),
              (QStringList{QStringLiteral("/data/a.fits"), QStringLiteral("/data/b.FIT"),
                           QStringLiteral("/data/c.fits.gz")}));
    EXPECT_EQ(intake.waitingFiles(),
              (QStringList{QStringLiteral("/data/notes.txt"), QStringLiteral("/data/-style")}));
    EXPECT_TRUE(m_loaded.isEmpty());

    // The first window appears and takes everything.
    const QUuid window = QUuid::createUuid();
    m_coordinator.setActiveWindowID(window);
    const std::vector<OpenedFile> routed = m_coordinator.takeQueuedFiles(window);
    EXPECT_EQ(routed.size(), 3U);
    m_hasActiveWindow = true;
    intake.deliverWaitingFiles();
    EXPECT_EQ(m_loaded, (QStringList{QStringLiteral("/data/notes.txt"), QStringLiteral("/data/-style")}));
    EXPECT_TRUE(intake.waitingFiles().isEmpty());
    // One launch, one request: its FITS and text files are reported together.
    for (const OpenedFile& file : routed) {
        EXPECT_EQ(file.requestID, m_loadedRequestIDs.value(0)) << file.path.toStdString();
    }
    EXPECT_NE(m_loadedRequestIDs.value(0), 0U);

    // With an active window, FITS files are queued for it and text loads at once.
    m_loaded.clear();
    const OpenRequestID later =
        intake.receive({QStringLiteral("/data/d.fits"), QStringLiteral("/data/e.csv")});
    settle();
    EXPECT_EQ(m_coordinator.queuedFiles(window), QStringList{QStringLiteral("/data/d.fits")});
    EXPECT_EQ(m_loaded, QStringList{QStringLiteral("/data/e.csv")});
    EXPECT_EQ(m_loadedRequestIDs.value(1), later);
    EXPECT_NE(later, routed.front().requestID) << "another launch is another request";
}

TEST_F(FileIntakeTest, EmptyNamesAreSkippedAndNothingIsDeliveredTwice) {
    FileIntake intake = makeIntake();
    m_hasActiveWindow = true;
    intake.receive({QString(), QStringLiteral("/data/a.txt")});
    intake.deliverWaitingFiles();
    settle();
    EXPECT_EQ(m_loaded, QStringList{QStringLiteral("/data/a.txt")});
    EXPECT_TRUE(m_coordinator.unassignedFiles().isEmpty());
}

} // namespace
