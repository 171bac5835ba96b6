#include "platform/PrivateRuntimeDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace halvane {
namespace {

const QString applicationId = QStringLiteral("org.halvane.Test");

// Uses lstat rather than stat, so a symbolic link reports its own mode and not its target's. The
// mask keeps the permission and special bits, so the file-type bits never take part in a
// comparison.
mode_t modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

// A failing ASSERT inside a void helper marks the test as failed but returns only from this
// helper; the test itself carries on.
void setMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

class PrivateRuntimeDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_runtime = m_root.filePath(QStringLiteral("runtime"));
        m_temp = m_root.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(m_runtime));
        ASSERT_TRUE(QDir().mkpath(m_temp));
        setMode(m_runtime, 0700);
        // 01777 gives the temporary folder the shape of a shared one: anyone may create entries in
        // it, and the sticky bit is set.
        setMode(m_temp, 01777);
    }
    QString fallbackFolder() const {
        // The expected fallback name is the application id, a dash and the numeric uid, for
        // example "org.halvane.Test-1000" for uid 1000.
        return QDir(m_temp).filePath(applicationId + u'-' + QString::number(::getuid()));
    }

    QTemporaryDir m_root;
    QString m_runtime;
    QString m_temp;
};

TEST_F(PrivateRuntimeDirectoryTest, UsesAPrivateXdgRuntimeDirectory) {
    const PrivateRuntimeDirectory folder = privateRuntimeDirectory(applicationId, m_runtime, m_temp);
    ASSERT_TRUE(folder.isValid()) << folder.errorMessage.toStdString();
    // A private, absolute runtime folder is used directly: the result is runtime/applicationId,
    // created with mode 0700.
    EXPECT_EQ(folder.path, QDir(m_runtime).filePath(applicationId));
    EXPECT_EQ(modeOf(folder.path), mode_t(0700));
}

// An unset, relative or shared runtime folder is not trusted: the per-user folder in the temporary
// folder is used instead, created private.
TEST_F(PrivateRuntimeDirectoryTest, FallsBackToAPerUserFolderInTheTemporaryFolder) {
    struct Case {
        const char* name;
        QString runtime;
        mode_t runtimeMode;
    };
    for (const Case& testCase :
         {Case{"unset", QString(), 0700}, Case{"relative", QStringLiteral("runtime"), 0700},
          Case{"open to others", m_runtime, 0755}, Case{"missing", m_runtime + u"-gone", 0700}}) {
        SCOPED_TRACE(testCase.name);
        // Resets the runtime folder's mode in every case, so the 0755 of "open to others" does not
        // carry into "missing".
        setMode(m_runtime, testCase.runtimeMode);
        const PrivateRuntimeDirectory folder =
            privateRuntimeDirectory(applicationId, testCase.runtime, m_temp);
        ASSERT_TRUE(folder.isValid()) << folder.errorMessage.toStdString();
        // Every case lands on the same fallback. The first case creates it, and the later cases
        // find it already there at 0700 and accept it.
        EXPECT_EQ(folder.path, fallbackFolder());
        EXPECT_EQ(modeOf(folder.path), mode_t(0700));
    }
}

// A folder that already exists under the expected name but is not private may have been planted or
// opened up: it is refused rather than repaired.
TEST_F(PrivateRuntimeDirectoryTest, RefusesAnExistingFolderThatIsNotPrivate) {
    ASSERT_TRUE(QDir().mkpath(fallbackFolder()));
    setMode(fallbackFolder(), 0777);
    PrivateRuntimeDirectory folder = privateRuntimeDirectory(applicationId, QString(), m_temp);
    EXPECT_FALSE(folder.isValid());
    EXPECT_FALSE(folder.errorMessage.isEmpty());
    // The mode is still 0777: a refused folder is left as found and is not chmod-ed.
    EXPECT_EQ(modeOf(fallbackFolder()), mode_t(0777));

    ASSERT_TRUE(QDir(fallbackFolder()).removeRecursively());
    const QString elsewhere = m_root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    setMode(elsewhere, 0700);
    // The link's target is a private 0700 folder, so the call can fail only by rejecting the link
    // itself.
    ASSERT_TRUE(QFile::link(elsewhere, fallbackFolder()));
    folder = privateRuntimeDirectory(applicationId, QString(), m_temp);
    EXPECT_FALSE(folder.isValid()) << "a symbolic link is followed";
}

TEST_F(PrivateRuntimeDirectoryTest, ReusesItsOwnPrivateFolder) {
    // The second call meets the folder the first one made and accepts it, because it is private.
    const PrivateRuntimeDirectory first = privateRuntimeDirectory(applicationId, QString(), m_temp);
    const PrivateRuntimeDirectory second = privateRuntimeDirectory(applicationId, QString(), m_temp);
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(second.path, first.path);
}

} // namespace
} // namespace halvane
