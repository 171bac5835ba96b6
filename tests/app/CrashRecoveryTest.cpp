// Crash recovery in the viewer, driven by real key presses and clicks: a change reaches the recovery
// file, quitting removes it, and a start that finds one asks once whether to restore it.
#include "app/CrashRecovery.h"
#include "app/HalvaneApplication.h"
#include "app/OpenWindowsSession.h"
#include "app/RecoveryQuestion.h"
#include "app/SessionController.h"
#include "recovery/RecoveryFile.h"
#include "session/SessionJson.h"
#include "support/AtomicFileWriting.h"
#include "support/WaitUntil.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace halvane {
namespace {

// An unreadable or missing file gives an empty array, which readSessionJson then has to reject.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A session of two frames, with two tabs in the first, told apart by their chart titles.
SessionDocument twoFrameSession() {
    // Frames and tabs are pushed in order, so reading them back gives Vega, Deneb, then
    // "<b>Altair</b>", which is compared character for character.
    SessionDocument document;
    for (const QStringList& titles : {QStringList{QStringLiteral("Vega"), QStringLiteral("Deneb")},
                                      QStringList{QStringLiteral("<b>Altair</b>")}}) {
        SessionFrame frame;
        for (const QString& title : titles) {
            SessionTab tab;
            tab.customChartTitle = title;
            frame.tabs.push_back(tab);
        }
        document.frames.push_back(frame);
    }
    return document;
}

// Walks frames, then tabs, in capture order; when the capture returns nothing the list is empty.
QStringList chartTitlesOf(HalvaneApplication& viewer) {
    QStringList titles;
    const std::optional<SessionDocument> open = captureOpenWindows(viewer, QDir());
    for (const SessionFrame& frame : open ? open->frames : std::vector<SessionFrame>{}) {
        for (const SessionTab& tab : frame.tabs) {
            titles.append(tab.customChartTitle);
        }
    }
    return titles;
}

class CrashRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // Points user-scope INI settings into the temporary folder before the viewer is built, so
        // a test never touches real settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           m_folder.filePath(QStringLiteral("config")));
        m_viewer = std::make_unique<HalvaneApplication>(
            m_storage, std::make_unique<QSettings>(m_folder.filePath(QStringLiteral("settings.ini")),
                                                   QSettings::IniFormat));
        // The capture callback reads the windows relative to the storage folder and goes through
        // m_viewer, so the viewer must outlive this object.
        m_recovery = std::make_unique<CrashRecovery>(
            m_storage, [this] { return captureOpenWindows(*m_viewer, QDir(m_storage)); });
        // The first CrashRecovery on a storage folder owns recovery; the test with a second
        // instance shows that a later one on the same folder does not.
        ASSERT_TRUE(m_recovery->ownsRecovery());
        // Every change to the open windows notes a change, and autosave() is the context object,
        // so the connection ends when that object goes away.
        QObject::connect(m_viewer.get(), &HalvaneApplication::openWindowsChanged, m_recovery->autosave(),
                         [this] { m_recovery->noteChange(); });
    }

    void TearDown() override {
        // Recovery is reset before the viewer because its capture callback uses m_viewer.
        m_recovery.reset();
        m_viewer.reset();
    }

    /// Answers the next recovery question by clicking `buttonName`, or pressing Escape when empty.
    /// Armed before the question is asked, since it runs its own event loop.
    void answerNextQuestion(const QString& buttonName) {
        // The timer is parented to the viewer and polls every 20 ms for a visible modal
        // QMessageBox. It stops and deletes itself at the first one it finds, so each call answers
        // exactly one question.
        auto* poll = new QTimer(m_viewer.get());
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, buttonName] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (question == nullptr || !question->isVisible()) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            ++m_questionsSeen;
            EXPECT_EQ(question->text(), QStringLiteral("Restore the windows from your last session?"));
            if (buttonName.isEmpty()) {
                // In these tests Escape leads to a restore, as the answer table below expects.
                QTest::keyClick(question, Qt::Key_Escape);
                return;
            }
            // Buttons are found by object name, such as "restore" or "discard", not by their
            // visible text.
            auto* button = question->findChild<QPushButton*>(buttonName);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        poll->start();
    }

    void writeRecoveryFile(const SessionDocument& document) {
        ASSERT_TRUE(
            writeFileAtomically(m_path, writeSessionJson(document), MissingFolders::create).hasValue());
    }

    QTemporaryDir m_folder;
    // These initialisers rely on m_folder being declared first, so it already exists when they
    // run.
    QString m_storage = m_folder.filePath(QStringLiteral("storage"));
    QString m_path = recoveryFilePath(m_storage);
    std::unique_ptr<HalvaneApplication> m_viewer;
    std::unique_ptr<CrashRecovery> m_recovery;
    int m_questionsSeen = 0;
};

TEST_F(CrashRecoveryTest, QuestionHasItsTextAndNamedButtons) {
    const std::unique_ptr<QMessageBox> question = makeRecoveryQuestion();
    EXPECT_EQ(question->text(), QStringLiteral("Restore the windows from your last session?"));
    EXPECT_EQ(question->accessibleName(), question->text());
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    QStringList names;
    for (QAbstractButton* button : question->buttons()) {
        // Each button's accessible name must equal its visible text with the mnemonic '&' removed.
        EXPECT_EQ(button->accessibleName(), button->text().remove(u'&'));
        names.append(button->accessibleName());
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Discard"), QStringLiteral("Restore")}));
    EXPECT_EQ(question->defaultButton()->accessibleName(), QStringLiteral("Restore"));
}

TEST_F(CrashRecoveryTest, ChangeReachesTheFileAndQuitRemovesIt) {
    m_viewer->start({});
    PlotFrame* frame = m_viewer->frames().front();
    frame->show();
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    WAIT_UNTIL(QApplication::activeWindow() == frame);

    // A new tab through its shortcut: the file follows with both tabs (within the 2 s ceiling; the
    // bound here only keeps a broken build from hanging).
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
    // The Ctrl+T shortcut must have added the tab synchronously, before the file is checked.
    ASSERT_EQ(frame->tabCount(), 2);
    // Yields 0 when the file is missing, cannot be parsed, or holds anything other than one frame,
    // so only a saved two-tab frame ends the wait.
    const auto tabsInFile = [this] {
        const Result<SessionDocument, QString> saved = readSessionJson(contentsOf(m_path));
        return saved && saved->frames.size() == 1 ? static_cast<int>(saved->frames.front().tabs.size()) : 0;
    };
    WAIT_UNTIL_EQ_FOR(tabsInFile(), 2, 5000);

    // Quit closes every window; nothing open means no recovery file.
    QTest::keyClick(frame, Qt::Key_Q, Qt::ControlModifier);
    WAIT_UNTIL(m_viewer->frames().isEmpty());
    // The file disappears once the windows have closed, before endCleanly is called; endCleanly
    // then leaves it absent.
    WAIT_UNTIL(!QFile::exists(m_path));
    m_recovery->endCleanly();
    EXPECT_FALSE(QFile::exists(m_path));
}

TEST_F(CrashRecoveryTest, StartWithRecoveryFileAsksOnce) {
    struct Answer {
        const char* name;
        QString button;
        bool restores;
    };
    for (const Answer& answer : {Answer{"Restore reopens every window", QStringLiteral("restore"), true},
                                 Answer{"Escape restores too", QString(), true},
                                 Answer{"Discard deletes the file", QStringLiteral("discard"), false}}) {
        SCOPED_TRACE(answer.name);
        // A fresh folder, viewer and recovery for each answer; this also replaces the fixture's
        // own SetUp, whose state the first iteration discards.
        TearDown();
        SetUp();
        m_questionsSeen = 0;
        writeRecoveryFile(twoFrameSession());
        // Armed before offerRestore, because askAboutRecovery blocks in its own event loop until
        // the question is answered.
        answerNextQuestion(answer.button);
        const auto offered =
            m_recovery->offerRestore(askAboutRecovery, [this](const SessionDocument& document) {
                openSessionWindows(*m_viewer, document, QDir(m_storage));
            });
        ASSERT_TRUE(offered.hasValue()) << offered.error().toStdString();
        // The outer result reports a read failure; the inner optional holds the choice and is
        // empty when no question was asked, as the second-viewer test shows.
        ASSERT_TRUE(offered->has_value());
        EXPECT_EQ(**offered, answer.restores ? RecoveryChoice::restore : RecoveryChoice::discard);
        EXPECT_EQ(m_questionsSeen, 1);
        m_viewer->start({});
        if (answer.restores) {
            // As the viewer's start does: the empty frame steps aside for the restored ones.
            m_viewer->sessions().replaceWhenOpened(m_viewer->frames().front());
            WAIT_UNTIL_EQ(m_viewer->frames().size(), 2);
            EXPECT_EQ(chartTitlesOf(*m_viewer), (QStringList{QStringLiteral("Vega"), QStringLiteral("Deneb"),
                                                             QStringLiteral("<b>Altair</b>")}));
        } else {
            EXPECT_FALSE(QFile::exists(m_path));
            // The start opens its usual empty window.
            EXPECT_EQ(m_viewer->frames().size(), 1);
            // One frame holding one tab whose chart title is empty.
            EXPECT_EQ(chartTitlesOf(*m_viewer), QStringList{QString()});
        }
    }
}

TEST_F(CrashRecoveryTest, OnlyTheFirstViewerAsksAndWrites) {
    writeRecoveryFile(twoFrameSession());
    // A second CrashRecovery on the same storage folder, whose capture always yields an empty
    // document.
    CrashRecovery second(m_storage, [] { return std::optional<SessionDocument>(SessionDocument{}); });
    EXPECT_FALSE(second.ownsRecovery());
    bool asked = false;
    const auto offered = second.offerRestore(
        [&asked] {
            asked = true;
            return RecoveryChoice::discard;
        },
        [](const SessionDocument&) {});
    ASSERT_TRUE(offered.hasValue());
    // A non-owner returns no choice, never calls the question callback, and leaves the owner's
    // file in place when it ends.
    EXPECT_FALSE(offered->has_value());
    EXPECT_FALSE(asked);
    second.endCleanly();
    EXPECT_TRUE(QFile::exists(m_path)) << "the second viewer removed the first one's file";
}

TEST_F(CrashRecoveryTest, UnreadableFileIsReportedNotOpened) {
    // Truncated JSON, written through the same atomic writer as a real recovery file.
    ASSERT_TRUE(
        writeFileAtomically(m_path, QByteArrayLiteral("{\"format\": "), MissingFolders::create).hasValue());
    bool opened = false;
    const auto offered = m_recovery->offerRestore([] { return RecoveryChoice::restore; },
                                                  [&opened](const SessionDocument&) { opened = true; });
    // A file that cannot be parsed gives an error result, and the open callback is never called,
    // even with a restore answer.
    ASSERT_FALSE(offered.hasValue());
    EXPECT_FALSE(offered.error().isEmpty());
    EXPECT_FALSE(opened);
}

} // namespace
} // namespace halvane
