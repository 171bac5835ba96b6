/*
 * Tests the key functions that routing compares. folderKey turns an absolute file path into its
 * folder, with links resolved and the path put into a standard form. targetKey trims and
 * lower-cases a target name. windowFolderKeys and windowTargetKeys collect those keys over a
 * window's series. Paths and names that give no usable key yield no value, and such entries add
 * nothing to a window's sets.
 */
#include "windows/OpenFileKeys.h"

#include "WindowTestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace halvane;

namespace {

TEST(FolderKey, StandardisesResolvesLinksAndDropsTheFileName) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The temporary folder may itself lie behind a link; every key is in resolved form.
    const QString real = QFileInfo(root.path()).canonicalFilePath();
    ASSERT_FALSE(windowtest::writeFile(root, QStringLiteral("spectra/a.fits"), "x").isEmpty());
    ASSERT_FALSE(windowtest::writeFile(root, QStringLiteral("other/b.fits"), "x").isEmpty());
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("spectra")), root.filePath(QStringLiteral("linked"))));
    // b-link.fits sits in spectra but points into other, so its key follows the link's target, not
    // the folder where the link lies.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("other/b.fits")),
                            root.filePath(QStringLiteral("spectra/b-link.fits"))));

    struct Case {
        const char* name;
        QString path;
        std::optional<QString> expected;
    };
    const QString spectra = real + QStringLiteral("/spectra");
    // For missing files, the existing part of the path is still resolved through links, and
    // missing folders below it are kept by name: linked/x/y/gone.fits gives spectra/x/y. A file at
    // the root gives "/", while the root itself, relative paths and an empty string give no key.
    const Case cases[] = {
        {"plain file", root.filePath(QStringLiteral("spectra/a.fits")), spectra},
        {"dot components", root.path() + QStringLiteral("/other/../spectra/./a.fits"), spectra},
        {"doubled separators", root.path() + QStringLiteral("//spectra///a.fits"), spectra},
        {"through a linked folder", root.filePath(QStringLiteral("linked/a.fits")), spectra},
        {"a linked file counts in its target's folder", root.filePath(QStringLiteral("spectra/b-link.fits")),
         real + QStringLiteral("/other")},
        {"missing file in a linked folder", root.filePath(QStringLiteral("linked/gone.fits")), spectra},
        {"missing folders below a linked folder", root.filePath(QStringLiteral("linked/x/y/gone.fits")),
         spectra + QStringLiteral("/x/y")},
        {"file at the root", QStringLiteral("/a.fits"), QStringLiteral("/")},
        {"the root itself", QStringLiteral("/"), std::nullopt},
        {"relative path", QStringLiteral("spectra/a.fits"), std::nullopt},
        {"bare file name", QStringLiteral("a.fits"), std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(folderKey(each.path), each.expected) << each.path.toStdString();
    }
}

TEST(TargetKey, TrimsAndLowerCases) {
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> expected;
    };
    // Leading and trailing whitespace, including tabs, line breaks and no-break spaces, is removed
    // while inner spacing is kept. Text that is empty after trimming gives no key.
    const Case cases[] = {
        {"padded with spaces", QStringLiteral("  Vega   "), QStringLiteral("vega")},
        {"capitals", QStringLiteral("VEGA"), QStringLiteral("vega")},
        {"tabs and line breaks", QStringLiteral("\t HD 1234\r\n"), QStringLiteral("hd 1234")},
        {"inner spaces stay", QStringLiteral("NGC  7027"), QStringLiteral("ngc  7027")},
        {"no-break space", QStringLiteral("\u00a0Deneb\u00a0"), QStringLiteral("deneb")},
        {"accented capitals", QStringLiteral("ÉTOILE"), QStringLiteral("étoile")},
        {"empty", QString(), std::nullopt},
        {"white space only", QStringLiteral(" \t\n "), std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(targetKey(each.text), each.expected);
    }
}

// Builds an entry with only the three fields the key functions read.
SeriesEntry shownSeries(std::optional<QString> sourceFilePath, std::optional<QString> targetName,
                        bool isVisible) {
    SeriesEntry entry;
    entry.sourceFilePath = std::move(sourceFilePath);
    entry.targetName = std::move(targetName);
    entry.isVisible = isVisible;
    return entry;
}

TEST(WindowKeys, CollectEveryShownFileHiddenOnesIncluded) {
    // The hidden entry still counts. c.txt adds night1 again, which the set keeps once, and adds
    // no target. The entry without a path adds "VEGA", which folds into "vega". The relative path
    // gives no folder and its blank target gives no key. The paths lie under a folder that does
    // not exist, yet they still give keys.
    const std::vector<SeriesEntry> series{
        shownSeries(QStringLiteral("/halvane-absent/night1/a.fits"), QStringLiteral(" Vega"), true),
        shownSeries(QStringLiteral("/halvane-absent/night2/b.fits"), QStringLiteral("Deneb "), false),
        shownSeries(QStringLiteral("/halvane-absent/night1/c.txt"), std::nullopt, true),
        shownSeries(std::nullopt, QStringLiteral("VEGA"), true),
        shownSeries(QStringLiteral("relative.fits"), QStringLiteral("   "), true),
    };
    EXPECT_EQ(windowFolderKeys(series), (QSet<QString>{QStringLiteral("/halvane-absent/night1"),
                                                       QStringLiteral("/halvane-absent/night2")}));
    EXPECT_EQ(windowTargetKeys(series), (QSet<QString>{QStringLiteral("vega"), QStringLiteral("deneb")}));
    EXPECT_TRUE(windowFolderKeys({}).isEmpty());
    EXPECT_TRUE(windowTargetKeys({}).isEmpty());
}

} // namespace
