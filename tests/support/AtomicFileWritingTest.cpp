#include "support/AtomicFileWriting.h"

#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

} // namespace
