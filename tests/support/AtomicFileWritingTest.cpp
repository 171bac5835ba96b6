#include "support/AtomicFileWriting.h"

#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace halvane;

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Every caller (the annotation files, the PNG export) relies on this: a write cut short by a full
// disk must not replace the good file with a truncated one. 4 KiB fit in Qt's write buffer, so
// write() reports success and only flush() reveals that the bytes did not reach the disk.
TEST(AtomicFileWriting, AShortWriteIsAFailureAndKeepsThePreviousFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    const QByteArray previous = "previous content";
    ASSERT_TRUE(writeFileAtomically(path, previous, MissingFolders::fail));
    Result<Done, FileWriteError> result = Done{};
    {
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.isActive());
        result = writeFileAtomically(path, QByteArray(4 * 1024, 'x'), MissingFolders::fail);
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, FileWriteError::Kind::writeFailed);
    EXPECT_FALSE(result.error().reason.isEmpty());
    EXPECT_EQ(contentOf(path), previous);
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("picture.png")})
        << "no temporary file left";
}

TEST(AtomicFileWriting, MissingFoldersAreCreatedOnlyWhenAsked) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a/b/file.json"));

    const auto refused = writeFileAtomically(path, "[]", MissingFolders::fail);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, FileWriteError::Kind::writeFailed);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("a"))));

    ASSERT_TRUE(writeFileAtomically(path, "[]", MissingFolders::create));
    EXPECT_EQ(contentOf(path), QByteArray("[]"));

    // A file where a folder should be: the folder cannot be created, and the error names it.
    const QString blocked = folder.filePath(QStringLiteral("a/b/file.json/inner.json"));
    const auto notCreated = writeFileAtomically(blocked, "[]", MissingFolders::create);
    ASSERT_FALSE(notCreated);
    EXPECT_EQ(notCreated.error().kind, FileWriteError::Kind::folderNotCreated);
    EXPECT_EQ(notCreated.error().folder, folder.filePath(QStringLiteral("a/b/file.json")));
    EXPECT_EQ(contentOf(path), QByteArray("[]"));
}

// A writer killed part way leaves its temporary file behind; the next write of the same target
// removes it, so killed writers never fill the folder. A temporary of a writer still running in
// another process stays: removing it would make that writer fail.
TEST(AtomicFileWriting, TheNextWriteRemovesTemporariesOfDeadWritersOnly) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lists.json"));
    QProcess finished;
    finished.start(QStringLiteral("true"));
    ASSERT_TRUE(finished.waitForStarted());
    const qint64 deadProcessId = finished.processId();
    ASSERT_TRUE(finished.waitForFinished());
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    const QString dead = path + u'.' + QString::number(deadProcessId) + QStringLiteral(".saving");
    const QString live = path + u'.' + QString::number(running.processId()) + QStringLiteral(".saving");
    const QString other = folder.filePath(QStringLiteral("other.json.1.saving"));
    for (const QString& leftover : {dead, live, other}) {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half written");
    }

    ASSERT_TRUE(writeFileAtomically(path, "[]", MissingFolders::fail));
    EXPECT_EQ(contentOf(path), QByteArray("[]"));
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(other)) << "only the target's own temporaries are touched";
    running.kill();
    running.waitForFinished();
}

} // namespace
