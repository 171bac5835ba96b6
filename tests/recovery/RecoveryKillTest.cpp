// 200 kills at random moments while a viewer's windows keep changing (RecoveryKillDriver): each time
// the recovery file left behind must parse, must be the state before the last logged change or the
// one after it, never a mix, and must open again as a session.
#include "app/HalvaneApplication.h"
#include "app/OpenWindowsSession.h"
#include "recovery/RecoveryFile.h"
#include "session/SessionJson.h"
#include "support/WaitUntil.h"
#include "ui/PlotFrame.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

namespace halvane {
namespace {

/// The states the driver logged, in order; a line the kill cut short is left out (its change had
/// not been made yet).
std::vector<QByteArray> loggedStates(const QString& logPath) {
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The piece after the last line break is empty or a line the kill cut short.
    QList<QByteArray> lines = log.readAll().split('\n');
    lines.removeLast();
    std::vector<QByteArray> states;
    for (const QByteArray& line : lines) {
        states.push_back(QByteArray::fromBase64(line.mid(line.indexOf(' ') + 1)));
    }
    return states;
}

qsizetype completeLineCount(const QString& logPath) {
    QFile log(logPath);
    return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
}

TEST(RecoveryKillTest, EveryKillLeavesTheStateBeforeOrAfterTheLastChange) {
    std::mt19937 random(17122026);
    std::uniform_int_distribution<int> killDelayMs(0, 250);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The restored sessions open here, beside each other's leftovers closed in between.
    HalvaneApplication viewer(
        folder.filePath(QStringLiteral("viewer")),
        std::make_unique<QSettings>(folder.filePath(QStringLiteral("viewer.ini")), QSettings::IniFormat));
    int newerStates = 0;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const QString storage = folder.filePath(QStringLiteral("run%1").arg(kill));
        const QString logPath = folder.filePath(QStringLiteral("run%1.log").arg(kill));
        QProcess driver;
        driver.setProcessChannelMode(QProcess::MergedChannels);
        driver.start(QStringLiteral(HALVANE_KILL_DRIVER), {storage, logPath, QString::number(random())});
        ASSERT_TRUE(driver.waitForStarted());
        // The first state is stored once the second is logged; from there on the kill may come
        // at any moment.
        WAIT_UNTIL_FOR(completeLineCount(logPath) >= 2 || driver.state() == QProcess::NotRunning, 60000);
        ASSERT_EQ(driver.state(), QProcess::Running)
            << "the driver ended by itself: " << driver.readAll().right(2000).toStdString();
        QTest::qWait(killDelayMs(random));
        ASSERT_EQ(::kill(static_cast<pid_t>(driver.processId()), SIGKILL), 0);
        ASSERT_TRUE(driver.waitForFinished());
        ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit)
            << "the driver ended before the kill: " << driver.readAll().right(2000).toStdString();

        const std::vector<QByteArray> states = loggedStates(logPath);
        ASSERT_GE(states.size(), 2u);
        QFile file(recoveryFilePath(storage));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly))
            << "no recovery file after " << states.size() << " states";
        const Result<SessionDocument, QString> recovered = readSessionJson(file.readAll());
        ASSERT_TRUE(recovered.hasValue()) << recovered.error().toStdString();
        const SessionDocument after = *readSessionJson(states.back());
        const SessionDocument before = *readSessionJson(states[states.size() - 2]);
        EXPECT_TRUE(*recovered == after || *recovered == before)
            << "the recovery file is neither of the last two of " << states.size() << " states";
        newerStates += *recovered == after ? 1 : 0;

        // It opens again as a session, with every window it holds.
        const qsizetype framesBefore = viewer.frames().size();
        openSessionWindows(viewer, *recovered, QDir(storage));
        WAIT_UNTIL_EQ(viewer.frames().size(),
                      framesBefore + static_cast<qsizetype>(recovered->frames.size()));
        for (PlotFrame* frame : viewer.frames()) {
            delete frame;
        }
    }
    // Kills land both while a change waits to be stored and after it was.
    EXPECT_GT(newerStates, 0);
    EXPECT_LT(newerStates, 200);
}

} // namespace
} // namespace halvane
