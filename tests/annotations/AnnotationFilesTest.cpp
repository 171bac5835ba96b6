/*
 * Tests the annotation file helpers on real temporary folders. Writing creates missing folders and
 * replaces the file whole. A write that fails leaves the previous file and no temporary file
 * behind. Reads report missing files, folders and named pipes as text. Unreadable files are moved
 * aside under a name built from the UTC time and a counter, and the move skips counters whose
 * names already exist. Each helper returns a Result whose error() holds the description a user
 * sees.
 */
#include "annotations/AnnotationFiles.h"

#include "support/FileSizeLimit.h"

#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sys/stat.h>

using namespace halvane;

namespace {

using annotationtest::folderEntries;
using annotationtest::readFile;
using annotationtest::writeFile;

const QDateTime fixedTime = QDateTime(QDate(2026, 12, 16), QTime(10, 15, 0), QTimeZone::utc());

TEST(AnnotationFiles, WriteCreatesMissingFoldersAndReplacesTheFileWhole) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a/b/c/file.json"));
    // The second write is shorter, so a leftover tail of the first would show in the content.
    // Afterwards the folder must hold only the final file, so no temporary file remains.
    ASSERT_TRUE(writeAnnotationFile(path, "first version, longer"));
    ASSERT_TRUE(writeAnnotationFile(path, "second"));
    EXPECT_EQ(readFile(path), QByteArray("second"));
    EXPECT_EQ(folderEntries(folder.filePath(QStringLiteral("a/b/c"))),
              QStringList{QStringLiteral("file.json")});
}

TEST(AnnotationFiles, AFailedWriteLeavesThePreviousFileIntactAndNoTemporaryFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file.json"));
    const QByteArray previous = "[\"previous content\"]";
    ASSERT_TRUE(writeAnnotationFile(path, previous));
    const QByteArray larger(64 * 1024, 'x');
    Result<Done, QString> result = Done{};
    {
        // The limit lives only inside this block, so only this one write runs under it, and it is
        // gone again before the checks read the file back.
        FileSizeLimit limit(1024);
        result = writeAnnotationFile(path, larger);
    }
    ASSERT_FALSE(result) << "the file size limit must make the write fail";
    EXPECT_TRUE(result.error().startsWith(QStringLiteral("The file “file.json” could not be written")))
        << result.error().toStdString();
    EXPECT_EQ(readFile(path), previous);
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("file.json")});
}

TEST(AnnotationFiles, WritingOntoAFolderFailsWithADescription) {
    QTemporaryDir folder;
    // A folder stands where the file should go, which makes the write fail. Afterwards the folder
    // must still be there, untouched.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("file.json")));
    const auto result = writeAnnotationFile(folder.filePath(QStringLiteral("file.json")), "[]");
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("file.json"))).isDir());
}

TEST(AnnotationFiles, ReadingDescribesMissingFilesAndFolders) {
    QTemporaryDir folder;
    const auto missing = readAnnotationFile(folder.filePath(QStringLiteral("none.json")));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().contains(QStringLiteral("none.json"))) << missing.error().toStdString();
    const auto isFolder = readAnnotationFile(folder.path());
    ASSERT_FALSE(isFolder);
    EXPECT_TRUE(isFolder.error().contains(QStringLiteral("is a folder"))) << isFolder.error().toStdString();
}

TEST(AnnotationFiles, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("custom-spectral-lines.json"));
    // mkfifo creates a named pipe. Opening a pipe for reading normally blocks until a writer
    // appears, so the test would hang if the reader opened it instead of refusing it up front.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const auto result = readAnnotationFile(path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              QStringLiteral("The file “custom-spectral-lines.json” could not be opened (Is a named pipe)."));
}

TEST(AnnotationFiles, NamesTheKeptFileAfterTheUtcTime) {
    // A count of 1 adds no suffix, while a count of 3 appends "-3" after the time.
    EXPECT_EQ(unreadableFileName(QStringLiteral("custom-spectral-lines.json"), fixedTime, 1),
              QStringLiteral("custom-spectral-lines.json.unreadable-20261216T101500Z"));
    EXPECT_EQ(unreadableFileName(QStringLiteral("annotation-lists.json"), fixedTime, 3),
              QStringLiteral("annotation-lists.json.unreadable-20261216T101500Z-3"));
    // The time is given in a zone one hour ahead of UTC and is converted first, so 11:15 local
    // time gives the same name as 10:15 UTC.
    const QDateTime berlin(QDate(2026, 12, 16), QTime(11, 15, 0), QTimeZone(3600));
    EXPECT_EQ(unreadableFileName(QStringLiteral("f"), berlin, 1),
              QStringLiteral("f.unreadable-20261216T101500Z"));
}

TEST(AnnotationFiles, MovingAsideNeverReplacesAnEarlierKeptFile) {
    QTemporaryDir folder;
    const QString name = QStringLiteral("custom-spectral-lines.json");
    const QString first = folder.filePath(unreadableFileName(name, fixedTime, 1));
    const QString second = folder.filePath(unreadableFileName(name, fixedTime, 2));
    writeFile(first, "kept earlier");
    writeFile(second, "kept earlier too");
    writeFile(folder.filePath(name), "garbage");

    // Counters 1 and 2 are already taken, so the moved file must land under counter 3 and leave
    // both earlier kept files unchanged.
    const auto moved = moveFileAside(folder.path(), name, fixedTime);
    ASSERT_TRUE(moved) << moved.error().toStdString();
    EXPECT_EQ(moved->path, folder.filePath(unreadableFileName(name, fixedTime, 3)));
    EXPECT_EQ(readFile(moved->path), QByteArray("garbage"));
    EXPECT_EQ(readFile(first), QByteArray("kept earlier"));
    EXPECT_EQ(readFile(second), QByteArray("kept earlier too"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(name)));

    // The first move removed the file, so a second call must report an error rather than success.
    const auto nothingThere = moveFileAside(folder.path(), name, fixedTime);
    EXPECT_FALSE(nothingThere) << "a missing file cannot be moved";
}

} // namespace
