/*
 * Checks the helpers that decide whether a path names a session file, add the session extension
 * when saving, and split a list of opened paths into session files and others. Each table row runs
 * under SCOPED_TRACE so a failure names its path. The saving test feeds every result back into
 * isSessionFilePath, so the two helpers must agree.
 */
#include "windows/SessionFileNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace halvane;

// Only a ".halvane" after the last dot of the final component counts, in any letter case. A name
// that is only ".halvane", a dotted folder name, an inner extension and the empty path all fail.
TEST(SessionFileNames, OnlyTheLastComponentsExtensionMakesASessionFile) {
    const struct {
        const char* path;
        bool isSession;
    } cases[] = {
        {"/data/night.halvane", true},
        {"/data/NIGHT.HALVANE", true},
        {"/data/night.Halvane", true},
        {"night.halvane", true},
        {"/data/night.halvane.fits", false},
        {"/data/night.halvane.bak", false},
        {"/data.halvane/night.txt", false},
        {"/data/halvane", false},
        {"/data/.halvane", false},
        {"/data/nighthalvane", false},
        {"", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        EXPECT_EQ(isSessionFilePath(QString::fromUtf8(testCase.path)), testCase.isSession);
    }
}

// An existing session extension in any case is kept as typed, and any other extension gets
// ".halvane" appended rather than replaced. A trailing dot is not doubled, and a dot in a folder
// name is ignored.
TEST(SessionFileNames, SavingAlwaysGivesASessionFileName) {
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/data/night", "/data/night.halvane"},         {"/data/night.halvane", "/data/night.halvane"},
        {"/data/Night.HALVANE", "/data/Night.HALVANE"}, {"/data/night.json", "/data/night.json.halvane"},
        {"/data/night.", "/data/night.halvane"},        {"/data/v1.2/night", "/data/v1.2/night.halvane"},
        {"/data/.hidden", "/data/.hidden.halvane"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.chosen);
        const QString saved = withSessionExtension(QString::fromUtf8(testCase.chosen));
        EXPECT_EQ(saved, QString::fromUtf8(testCase.saved));
        EXPECT_TRUE(isSessionFilePath(saved));
    }
}

TEST(SessionFileNames, SeparatingKeepsTheOrderOfEachKind) {
    const QStringList files{QStringLiteral("/a/one.fits"), QStringLiteral("/a/first.halvane"),
                            QStringLiteral("/a/two.txt"), QStringLiteral("/a/second.HALVANE"),
                            QStringLiteral("/a/three.fits.gz")};
    const SessionAndOtherFiles expected{
        {QStringLiteral("/a/first.halvane"), QStringLiteral("/a/second.HALVANE")},
        {QStringLiteral("/a/one.fits"), QStringLiteral("/a/two.txt"), QStringLiteral("/a/three.fits.gz")}};
    EXPECT_EQ(separateSessionFiles(files), expected);
}
