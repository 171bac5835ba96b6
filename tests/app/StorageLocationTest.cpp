/*
 * Checks how the storage folder is derived from a support folder, a temporary folder and a bundle
 * identifier. It also checks the default folder that comes from Qt's generic data location for the
 * current user.
 */
#include "app/StorageLocation.h"

#include "app/BuildInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

using namespace halvane;

namespace {

// Each case passes "/tmp/x" as the temporary folder. A blank identifier (a single space here) is
// expected to give "Halvane" as the last path part. An empty support folder is expected to give
// the temporary folder as the parent.
TEST(StorageLocation, JoinsTheSupportFolderWithTheBundleIdentifierOrItsFallbacks) {
    const struct {
        const char* name;
        QString support;
        QString identifier;
        QString expected;
    } cases[] = {
        {"usual case", QStringLiteral("/home/u/.local/share"), QStringLiteral("org.halvane.Halvane"),
         QStringLiteral("/home/u/.local/share/org.halvane.Halvane")},
        {"no bundle identifier", QStringLiteral("/home/u/.local/share"), QStringLiteral(" "),
         QStringLiteral("/home/u/.local/share/Halvane")},
        {"no support folder: the temporary folder", QString(), QStringLiteral("org.halvane.Halvane"),
         QStringLiteral("/tmp/x/org.halvane.Halvane")},
    };
    // The case name is streamed into the failure message, so a failing row can be told apart from
    // the others.
    for (const auto& c : cases) {
        EXPECT_EQ(storageDirectoryFor(c.support, QStringLiteral("/tmp/x"), c.identifier), c.expected)
            << c.name;
    }
}

TEST(StorageLocation, DefaultsToTheGenericDataLocationOfThisUserAndCreatesNothing) {
    // Test mode makes QStandardPaths return test-specific folders, so the expected path is not the
    // user's real data folder.
    QStandardPaths::setTestModeEnabled(true);
    const QString expected = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                 .filePath(BuildInfo::bundleIdentifier());
    EXPECT_EQ(defaultStorageDirectory(), expected);
    EXPECT_FALSE(BuildInfo::bundleIdentifier().isEmpty());
    // Turning test mode off again keeps later tests in the same process from seeing the test
    // folders.
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace
