/*
 * Tests SingleInstance. The first launch on a folder becomes primary and listens on a local socket
 * there. Later launches send their file arguments to it as OpenRequestMessage messages and report
 * forwarded. The primary emits filesReceived once per accepted request, with absolute paths. The
 * tests drive it in three ways: in-process instances, raw QLocalSocket clients that write
 * hand-made bytes, and the helper program started through QProcess for the cross-process,
 * killed-primary and other-user cases. Each test works in a fresh QTemporaryDir.
 */
#include "platform/SingleInstance.h"

#include "platform/OpenRequestMessage.h"
#include "support/OtherUser.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <unistd.h>

namespace halvane {
namespace {

using namespace std::chrono_literals;

// Frames bytes the way encode does, so tests can send payloads that encode would refuse to
// produce.
QByteArray framed(const QByteArray& payload) {
    QByteArray message(OpenRequestMessage::tag, 8);
    char length[4];
    qToBigEndian(quint32(payload.size()), length);
    message.append(length, 4);
    return message + payload;
}

// The first instance of every test listens in its own private folder, never the user's real one.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // The permission tests rely on the test folder starting out unreadable to group and
        // others.
        ASSERT_EQ(QFileInfo(m_folder.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                  QFile::Permissions());
    }

    QString folder() const { return m_folder.path(); }

    // Starts the helper program in `mode`; for "primary", waits until it listens.
    std::unique_ptr<QProcess> startHelper(const QString& mode, const QStringList& paths = {},
                                          const QString& workingDirectory = QString()) {
        auto process = std::make_unique<QProcess>();
        if (!workingDirectory.isEmpty()) {
            process->setWorkingDirectory(workingDirectory);
        }
        // The helper's arguments are the mode, the folder and then the paths, in the order its
        // main reads them.
        process->start(QStringLiteral(HALVANE_SINGLE_INSTANCE_HELPER), QStringList{mode, folder()} + paths);
        EXPECT_TRUE(process->waitForStarted());
        // Only primary mode prints a line, after start has returned primary, so waiting for it
        // ensures the socket is there before the test connects.
        if (mode == u"primary") {
            EXPECT_TRUE(waitForLine(*process, "primary"));
        }
        return process;
    }

    // Gathers all output so far and splits it on newlines on every pass, so a line that arrives
    // over several reads still matches. The line must match whole, and the wait fails after 5
    // seconds with no new output.
    static bool waitForLine(QProcess& process, const QByteArray& line) {
        QByteArray seen;
        while (!seen.split('\n').contains(line)) {
            if (!process.waitForReadyRead(5000)) {
                return false;
            }
            seen += process.readAllStandardOutput();
        }
        return true;
    }

    QTemporaryDir m_folder;
};

TEST_F(SingleInstanceTest, ASecondInstanceHandsItsFilesToTheFirst) {
    SingleInstance first(folder());
    ASSERT_EQ(first.start({}), SingleInstance::Outcome::primary) << first.errorMessage().toStdString();
    EXPECT_TRUE(first.isPrimary());
    QSignalSpy received(&first, &SingleInstance::filesReceived);

    SingleInstance second(folder());
    // The empty argument is expected to vanish, and the relative and option-like names are
    // expected to be resolved against this process's current folder, which the sender and the
    // receiver share here.
    const QStringList named{QStringLiteral("/data/m31.fits"), QStringLiteral("rel/star.fit"),
                            QStringLiteral("-platform"), QString(), QStringLiteral("--export")};
    EXPECT_EQ(second.start(named), SingleInstance::Outcome::forwarded);
    EXPECT_FALSE(second.isPrimary());

    // Delivery goes through the event loop, so the test waits for the signal instead of checking
    // at once.
    WAIT_UNTIL_EQ(received.count(), 1);
    const QDir here = QDir::current();
    // Relative names and names that look like options arrive as absolute file paths.
    EXPECT_EQ(
        received.first().first().toStringList(),
        (QStringList{QStringLiteral("/data/m31.fits"), here.absoluteFilePath(QStringLiteral("rel/star.fit")),
                     here.absoluteFilePath(QStringLiteral("-platform")),
                     here.absoluteFilePath(QStringLiteral("--export"))}));
}

TEST_F(SingleInstanceTest, ALaunchWithoutFilesIsAnnouncedAsAnEmptyList) {
    SingleInstance first(folder());
    ASSERT_EQ(first.start({}), SingleInstance::Outcome::primary);
    QSignalSpy received(&first, &SingleInstance::filesReceived);
    SingleInstance second(folder());
    EXPECT_EQ(second.start({}), SingleInstance::Outcome::forwarded);
    WAIT_UNTIL_EQ(received.count(), 1);
    // A launch with no files still produces one signal, carrying an empty list.
    EXPECT_TRUE(received.first().first().toStringList().isEmpty());
}

// The path a second process gives is made absolute against its own working folder, not the receiver's.
TEST_F(SingleInstanceTest, ASecondProcessForwardsPathsFromItsWorkingFolder) {
    SingleInstance first(folder());
    ASSERT_EQ(first.start({}), SingleInstance::Outcome::primary);
    QSignalSpy received(&first, &SingleInstance::filesReceived);

    QTemporaryDir workingFolder;
    ASSERT_TRUE(workingFolder.isValid());
    // The helper runs in a different working folder, so the expected paths are resolved against
    // that folder.
    auto second = startHelper(QStringLiteral("forward"),
                              {QStringLiteral("star.fits"), QStringLiteral("-style")}, workingFolder.path());
    WAIT_UNTIL_EQ(received.count(), 1);
    WAIT_UNTIL_EQ(second->state(), QProcess::NotRunning);
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    // Exit code 0 is the helper's report that the paths were forwarded.
    EXPECT_EQ(second->exitCode(), 0);
    const QDir base(workingFolder.path());
    EXPECT_EQ(received.first().first().toStringList(),
              (QStringList{base.absoluteFilePath(QStringLiteral("star.fits")),
                           base.absoluteFilePath(QStringLiteral("-style"))}));
}

// A running primary in another process receives; after it is killed, its socket and lock are stale and
// the next launch takes them over.
TEST_F(SingleInstanceTest, ALivePrimaryReceivesAndAKilledOneIsTakenOver) {
    auto primary = startHelper(QStringLiteral("primary"));
    {
        SingleInstance second(folder());
        EXPECT_EQ(second.start({QStringLiteral("/x/a.fits")}), SingleInstance::Outcome::forwarded);
        // The helper prints the received paths joined by '|'; one path gives exactly this line.
        EXPECT_TRUE(waitForLine(*primary, "received /x/a.fits"));
    }
    primary->kill();
    ASSERT_TRUE(primary->waitForFinished());
    SingleInstance probe(folder());
    // The socket file left by the killed process is what the successor has to recognise as stale
    // and take over.
    ASSERT_TRUE(QFileInfo::exists(probe.socketPath())) << "the killed process left its socket behind";

    SingleInstance successor(folder());
    ASSERT_EQ(successor.start({}, 500ms), SingleInstance::Outcome::primary)
        << successor.errorMessage().toStdString();
    QSignalSpy received(&successor, &SingleInstance::filesReceived);
    SingleInstance third(folder());
    EXPECT_EQ(third.start({QStringLiteral("/x/b.fits")}), SingleInstance::Outcome::forwarded);
    WAIT_UNTIL_EQ(received.count(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList{QStringLiteral("/x/b.fits")});
}

// Whatever a client sends that is not one well-formed message is dropped: nothing is announced, the
// connection is closed, and the next well-formed message still arrives.
TEST_F(SingleInstanceTest, MalformedAndOversizedMessagesAreDroppedWithoutHarm) {
    SingleInstance first(folder());
    // The short timeout closes the "cut short" connection quickly; that client waits for bytes
    // that never come.
    first.setReceiveTimeout(300ms);
    ASSERT_EQ(first.start({}), SingleInstance::Outcome::primary);
    QSignalSpy received(&first, &SingleInstance::filesReceived);

    QByteArray oversized(OpenRequestMessage::tag, 8);
    char length[4];
    qToBigEndian(quint32(OpenRequestMessage::maxPayloadBytes + 1), length);
    oversized.append(length, 4);
    // The header alone announces more than maxPayloadBytes; the 256 KiB that follow are there to
    // be refused.
    oversized.append(QByteArray(256 * 1024, '/'));
    QByteArray tooManyPaths;
    for (int index = 0; index <= OpenRequestMessage::maxPathCount; ++index) {
        tooManyPaths += "/p" + QByteArray::number(index) + '\0';
    }

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not our tag", QByteArray("GET / HTTP/1.1\r\n\r\n")},
        {"oversized", oversized},
        {"too many paths", framed(tooManyPaths)},
        {"option-like text", framed(QByteArray("-platform\0", 10))},
        {"invalid UTF-8", framed(QByteArray("/a\xff.fits\0", 9))},
        {"bytes after the message", framed(QByteArray("/a.fits\0", 8)) + "/b.fits"},
        {"cut short", framed(QByteArray("/a.fits\0", 8)).chopped(3)},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QLocalSocket client;
        client.connectToServer(first.socketPath());
        ASSERT_TRUE(client.waitForConnected(2000));
        client.write(testCase.bytes);
        client.flush();
        // In every case the server, not the client, ends the connection, and no signal has been
        // emitted.
        WAIT_UNTIL_EQ(client.state(), QLocalSocket::UnconnectedState);
        EXPECT_EQ(received.count(), 0);
    }

    // After all the drops the primary still serves a well-formed request.
    SingleInstance second(folder());
    EXPECT_EQ(second.start({QStringLiteral("/ok.fits")}), SingleInstance::Outcome::forwarded);
    WAIT_UNTIL_EQ(received.count(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList{QStringLiteral("/ok.fits")});
}

// Only this user reaches the socket: its file allows no one else, and a process of another user
// that gets to it anyway (the folder and the file opened up, as root could) is refused on the
// peer's credentials, while this user's next launch is served.
TEST_F(SingleInstanceTest, OnlyAProcessOfThisUserIsServed) {
    SingleInstance first(folder());
    ASSERT_EQ(first.start({}), SingleInstance::Outcome::primary);
    QSignalSpy received(&first, &SingleInstance::filesReceived);
    const QFileInfo socket(first.socketPath());
    // The socket file belongs to this user and grants nothing to group or others.
    EXPECT_EQ(socket.ownerId(), ::getuid());
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    // whyNoOtherUser gives a reason when no other user can be used here; the test then stops as
    // skipped.
    if (const QString why = whyNoOtherUser(); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    // Opens the folder to others for entry only, and the socket file to them for reading and
    // writing, so the only thing left to refuse the stranger is the credential check.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(first.socketPath(), QFile::ReadOwner | QFile::WriteOwner |
                                                              QFile::ReadOther | QFile::WriteOther));
    // Connecting takes write permission on the socket file, and every folder above it entered.
    const Result<Done, QString> reachable = otherUserMay(W_OK, first.socketPath());
    ASSERT_TRUE(reachable) << reachable.error().toStdString();
    // The stranger runs a copy of the helper: the build folder may sit where it cannot go.
    const Result<OtherUserStage, QString> stage =
        OtherUserStage::prepare(QStringLiteral(HALVANE_SINGLE_INSTANCE_HELPER));
    ASSERT_TRUE(stage) << stage.error().toStdString();
    QProcess stranger;
    // The modifier runs in the child before the program starts. Exit code 97 means the switch of
    // user failed, and it cannot be mistaken for the helper's own codes 0 and 2 to 5.
    stranger.setChildProcessModifier([] {
        if (!becomeOtherUser()) {
            ::_exit(97);
        }
    });
    stranger.start(stage->program(), {QStringLiteral("forward"), folder(), QStringLiteral("/stranger.fits")});
    ASSERT_TRUE(stranger.waitForStarted())
        << "cannot start " << stage->program().toStdString() << ": " << stranger.errorString().toStdString();
    ASSERT_TRUE(stranger.waitForFinished(10000));
    EXPECT_NE(stranger.exitCode(), 97) << "could not become another user";
    // Exit code 3 would mean the stranger became primary on this folder.
    EXPECT_NE(stranger.exitCode(), 3) << "the stranger must not take over";

    SingleInstance second(folder());
    EXPECT_EQ(second.start({QStringLiteral("/own.fits")}), SingleInstance::Outcome::forwarded);
    // Only this user's path arrives, so the stranger's request was never announced.
    WAIT_UNTIL_EQ(received.count(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList{QStringLiteral("/own.fits")});
}

TEST_F(SingleInstanceTest, AMessageArrivingInPiecesIsAssembled) {
    SingleInstance first(folder());
    ASSERT_EQ(first.start({}), SingleInstance::Outcome::primary);
    QSignalSpy received(&first, &SingleInstance::filesReceived);

    const QByteArray message = OpenRequestMessage::encode({QStringLiteral("/pieces/a.fits")}).first();
    QLocalSocket client;
    client.connectToServer(first.socketPath());
    ASSERT_TRUE(client.waitForConnected(2000));
    // Sends 5-byte pieces, so even the 8-byte tag arrives split, and the receiver has to buffer
    // across reads.
    for (qsizetype offset = 0; offset < message.size(); offset += 5) {
        client.write(message.mid(offset, 5));
        ASSERT_TRUE(client.waitForBytesWritten(2000));
        // Let the receiver read each piece before the next one is sent.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    WAIT_UNTIL_EQ(received.count(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList{QStringLiteral("/pieces/a.fits")});
}

// A client that connects and never writes is closed after the receive timeout, and meanwhile other
// launches are served.
TEST_F(SingleInstanceTest, ASilentClientBlocksNothing) {
    SingleInstance first(folder());
    // The timeout is long enough that the second launch is served while the silent client is still
    // connected.
    first.setReceiveTimeout(1500ms);
    ASSERT_EQ(first.start({}), SingleInstance::Outcome::primary);
    QSignalSpy received(&first, &SingleInstance::filesReceived);

    QLocalSocket silent;
    silent.connectToServer(first.socketPath());
    ASSERT_TRUE(silent.waitForConnected(2000));

    SingleInstance second(folder());
    EXPECT_EQ(second.start({QStringLiteral("/busy/a.fits")}), SingleInstance::Outcome::forwarded);
    WAIT_UNTIL_EQ(received.count(), 1);
    // The silent connection is still open when the other request is served, so one idle client
    // does not hold up the others.
    EXPECT_EQ(silent.state(), QLocalSocket::ConnectedState) << "served only after the silent client left";

    // The wait allows up to 5000 ms, well beyond the 1500 ms receive timeout.
    WAIT_UNTIL_EQ_FOR(silent.state(), QLocalSocket::UnconnectedState, 5000);
    // The silent client's closing announces nothing.
    EXPECT_EQ(received.count(), 1);
}

// A flood of idle connections is capped; the connections beyond the cap are closed at once.
TEST_F(SingleInstanceTest, IdleConnectionsBeyondTheCapAreClosed) {
    SingleInstance first(folder());
    // The long timeout keeps idle clients from being closed by the timeout, so any closing seen
    // here comes from the cap.
    first.setReceiveTimeout(10s);
    ASSERT_EQ(first.start({}), SingleInstance::Outcome::primary);

    std::vector<std::unique_ptr<QLocalSocket>> clients;
    // Every connect succeeds at the socket level, including the three beyond the cap.
    for (int index = 0; index < SingleInstance::maxOpenConnections + 3; ++index) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(first.socketPath());
        ASSERT_TRUE(clients.back()->waitForConnected(2000));
    }
    const auto closedCount = [&] {
        return std::count_if(clients.begin(), clients.end(), [](const auto& client) {
            return client->state() == QLocalSocket::UnconnectedState;
        });
    };
    // Exactly three are closed: the connections within maxOpenConnections stay open.
    WAIT_UNTIL_EQ(closedCount(), 3);
}

// absolutePaths is static, so the path rule is tested here without any socket.
TEST(SingleInstancePaths, EveryFileArgumentBecomesAnAbsolutePathInTheWorkingFolder) {
    struct Case {
        const char* label;
        QString workingDirectory;
        QStringList arguments;
        QStringList expected;
    };
    // Absolute paths are kept without cleaning "..", empty arguments are dropped, and a leading
    // ':' (Qt's form for resource paths) is joined to the working folder like any relative name.
    // The root case gives "/a.fits", not "//a.fits".
    const Case cases[] = {
        {"relative names and options-like names",
         QStringLiteral("/home/ada/work dir"),
         {QStringLiteral("star.fits"), QStringLiteral("-style"), QStringLiteral("sub/b.txt")},
         {QStringLiteral("/home/ada/work dir/star.fits"), QStringLiteral("/home/ada/work dir/-style"),
          QStringLiteral("/home/ada/work dir/sub/b.txt")}},
        {"absolute paths kept as written",
         QStringLiteral("/w"),
         {QStringLiteral("/data/../a.fits"), QStringLiteral("/")},
         {QStringLiteral("/data/../a.fits"), QStringLiteral("/")}},
        {"empty arguments name no file",
         QStringLiteral("/w"),
         {QString(), QStringLiteral("a"), QString()},
         {QStringLiteral("/w/a")}},
        {"names that look like Qt resources are files",
         QStringLiteral("/home/ada"),
         {QStringLiteral(":star.fits"), QStringLiteral(":/SpectralLines.csv"), QStringLiteral(":")},
         {QStringLiteral("/home/ada/:star.fits"), QStringLiteral("/home/ada/:/SpectralLines.csv"),
          QStringLiteral("/home/ada/:")}},
        {"the root folder",
         QStringLiteral("/"),
         {QStringLiteral("a.fits"), QStringLiteral(":b.fits")},
         {QStringLiteral("/a.fits"), QStringLiteral("/:b.fits")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QStringList absolute = SingleInstance::absolutePaths(c.arguments, c.workingDirectory);
        EXPECT_EQ(absolute, c.expected);
        // What the running viewer reads back from the message is exactly these paths.
        const QList<QByteArray> messages = OpenRequestMessage::encode(absolute);
        ASSERT_EQ(messages.size(), 1);
        const OpenRequestMessage::Decoded decoded = OpenRequestMessage::decode(messages.front());
        EXPECT_TRUE(decoded.isValid);
        EXPECT_EQ(decoded.paths, c.expected);
    }
}

} // namespace
} // namespace halvane
