#include "platform/ExclusiveFileLock.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace halvane {
namespace {

// Two locks on one file exclude each other even inside one process (each is its own open file),
// and the lock passes on as soon as its holder is gone; the file is never written, and it goes
// with the last release.
TEST(ExclusiveFileLockTest, OneHolderAtATimeAndTheNextTakesOverWhenItIsGone) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("instance.lock"));

    auto first = std::make_unique<ExclusiveFileLock>(path);
    ExclusiveFileLock second(path);
    ASSERT_EQ(first->tryLock(), ExclusiveFileLock::Outcome::locked);
    EXPECT_TRUE(first->isLocked());
    EXPECT_EQ(first->tryLock(), ExclusiveFileLock::Outcome::locked) << "a holder asking again";
    EXPECT_EQ(second.tryLock(), ExclusiveFileLock::Outcome::heldElsewhere);
    EXPECT_FALSE(second.isLocked());
    EXPECT_TRUE(second.errorMessage().isEmpty());

    first->unlock();
    EXPECT_FALSE(first->isLocked());
    ASSERT_EQ(second.tryLock(), ExclusiveFileLock::Outcome::locked);
    EXPECT_EQ(first->tryLock(), ExclusiveFileLock::Outcome::heldElsewhere);

    // Destruction releases as unlock does.
    {
        ExclusiveFileLock third(path);
        second.unlock();
        ASSERT_EQ(third.tryLock(), ExclusiveFileLock::Outcome::locked);
    }
    EXPECT_EQ(first->tryLock(), ExclusiveFileLock::Outcome::locked);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(ExclusiveFileLockTest, AFileThatCannotBeMadeFailsWithTheSystemsReason) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ExclusiveFileLock lock(folder.filePath(QStringLiteral("missing/instance.lock")));
    EXPECT_EQ(lock.tryLock(), ExclusiveFileLock::Outcome::failed);
    EXPECT_FALSE(lock.isLocked());
    EXPECT_EQ(lock.errorMessage(), QStringLiteral("No such file or directory"));
}

} // namespace
} // namespace halvane
