// The annotation files survive a writer killed at any moment: each kill leaves both files readable
// with a whole generation, never older than before, and no temporary files pile up in the folder.
#include "AnnotationWriterGenerations.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

namespace halvane {
namespace {

constexpr int killCount = 200;

std::string folderEntries(const QString& path) {
    return QDir(path)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
        .join(u' ')
        .toStdString();
}

TEST(AnnotationKillTest, FilesHoldTheOldOrTheNewContentAfterEveryKill) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Mostly short delays: the writer starts writing at once, so kills land early and late in a write.
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);

    AnnotationFileStore reader(folder.path());
    int linesGeneration = 0;
    int listsGeneration = 0;
    int killedWhileWriting = 0;
    for (int attempt = 0; attempt < killCount; ++attempt) {
        SCOPED_TRACE(testing::Message() << "kill " << attempt);
        QProcess writer;
        writer.start(QStringLiteral(HALVANE_ANNOTATION_WRITER_HELPER), {folder.path()});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().toStdString();
        ASSERT_EQ(writer.readLine().trimmed(), "ready");
        // Every fourth writer is killed only after it saved once, however slow the build is, so
        // that the files move on; the others die wherever the delay leaves them.
        if (attempt % 4 == 0) {
            while (!writer.canReadLine()) {
                ASSERT_TRUE(writer.waitForReadyRead(30000));
            }
        }
        QThread::usleep(delayMicroseconds(random));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(30000));
        if (writer.exitStatus() == QProcess::CrashExit) {
            ++killedWhileWriting;
        }

        const std::optional<int> lines = customLinesGeneration(reader);
        const std::optional<int> lists = annotationListsGeneration(reader);
        ASSERT_TRUE(lines.has_value()) << "the custom lines file is damaged";
        ASSERT_TRUE(lists.has_value()) << "the lists file is damaged";
        EXPECT_GE(*lines, linesGeneration);
        EXPECT_GE(*lists, listsGeneration);
        // Temporaries never pile up: at most the last writer's one per file.
        EXPECT_LE(QDir(folder.path()).count(), 2 + 2 + 2) << folderEntries(folder.path());
        linesGeneration = *lines;
        listsGeneration = *lists;
    }
    EXPECT_EQ(killedWhileWriting, killCount) << "the writer stopped by itself";
    EXPECT_GT(linesGeneration, 0) << "no kill landed after a complete write";

    // A killed writer leaves at most its one temporary per file, which the next save removes.
    ASSERT_TRUE(reader.saveCustomLineRecords(customLineRecordsOfGeneration(linesGeneration + 1)).isDone);
    ASSERT_TRUE(reader.saveAnnotationLists(annotationListsOfGeneration(listsGeneration + 1)).isDone);
    EXPECT_EQ(folderEntries(folder.path()), "annotation-lists.json custom-spectral-lines.json");
}

} // namespace
} // namespace halvane
