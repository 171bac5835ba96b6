/*
 * Tests the coordinator that routes opened files to a window's queue or leaves them unassigned.
 * The fixture writes FITS files into a temporary folder tree and registers four windows with the
 * folder and target keys of what they load. Each test then sets an active window and hands paths
 * to handleOpenedFiles or handleOpenedURL. It waits with settle for the background reads, then
 * checks queues, the unassigned list and the delivery version. The routing order checked is target
 * key, then folder key, then active window, else unassigned; waiting files are routed again from
 * the reading made when they were first opened.
 */
#include "windows/OpenFileCoordinator.h"
#include "windows/OpenFileKeys.h"

#include "WindowTestFiles.h"

#include "data/SeriesStore.h"
#include "io/SpectrumFileLoader.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <semaphore>
#include <string>

using namespace halvane;
using windowtest::fitsSpectrum;

namespace {

// Files are read on a worker and routed from the event loop: lets every request made so far through.
void settle(OpenFileCoordinator& coordinator) {
    // WAIT_UNTIL polls until the read queue is idle. Requests return before any file is read or
    // routed, as the slow-file test shows, so every check on queues must come after this.
    WAIT_UNTIL(coordinator.reads().isIdle());
}

// Four windows over a folder tree:
//   A shows stars/vega1.fits (OBJNAME "VEGA")
//   B shows shared/deneb1.fits (OBJNAME "Deneb")
//   C shows other/altair1.fits (OBJNAME "Altair")
//   D shows other2/altair2.fits (OBJNAME "ALTAIR") and shared/plain.fits (no OBJNAME)
// registered in that order, with linkToShared a symbolic link to shared.
class OpenFileCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        // QFile::link makes a link whose target does not exist yet; it resolves once show('B', …)
        // writes the first file into shared.
        ASSERT_TRUE(QFile::link(m_root.filePath(QStringLiteral("shared")),
                                m_root.filePath(QStringLiteral("linkToShared"))))
            << "the link is made before the folder exists";
        // Registration order matters: when two windows show the same target, the one registered
        // first wins, so C is preferred to D for "altair".
        show('A', {file("stars/vega1.fits", fitsSpectrum("VEGA"))});
        show('B', {file("shared/deneb1.fits", fitsSpectrum("Deneb"))});
        show('C', {file("other/altair1.fits", fitsSpectrum("Altair"))});
        show('D', {file("other2/altair2.fits", fitsSpectrum("ALTAIR")),
                   file("shared/plain.fits", fitsSpectrum())});
        // Taken after registration, so tests count deliveries from their own requests only.
        m_versionBefore = m_coordinator.deliveryVersion();
    }

    QString file(const char* relativePath, const QByteArray& bytes) {
        const QString path = windowtest::writeFile(m_root, QString::fromUtf8(relativePath), bytes);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void; an empty path marks a failed write but the test goes on.
        EXPECT_FALSE(path.isEmpty()) << relativePath;
        return path;
    }
    // Builds the path without writing anything; used to make a file that does not exist.
    QString pathOf(const char* relativePath) const {
        return m_root.filePath(QString::fromUtf8(relativePath));
    }

    // Registers a window the way a window does: the keys of the series it loaded.
    void show(char window, const QStringList& paths) {
        // A fresh id for each call, so showing the same letter twice would replace that window's
        // id.
        m_ids[window] = QUuid::createUuid();
        SeriesStore store;
        for (const QString& path : paths) {
            // Inside this void helper, a failed ASSERT only returns from show, not from the
            // calling SetUp.
            ASSERT_TRUE(store.loadSeries(path)) << path.toStdString();
        }
        // Folder keys come from the series' source paths and target keys from their target names,
        // as OpenFileKeysTest shows.
        m_coordinator.registerWindowFiles(m_ids[window], windowFolderKeys(store.series()),
                                          windowTargetKeys(store.series()));
    }

    std::optional<QUuid> idOf(char window) const {
        // Letter 0 means no window and clears the active window; an unknown letter makes at()
        // throw.
        return window == 0 ? std::nullopt : std::optional<QUuid>(m_ids.at(window));
    }

    // The window letter whose queue holds exactly `path`, 'U' when it is unassigned, '-' when it is
    // nowhere; '?' when it is in more than one place.
    char whereIs(const QString& path) const {
        char found = '-';
        // The first hit records its place and any later hit turns the result into '?', so a file
        // queued in two places fails every equality check.
        const auto note = [&](char place) { found = found == '-' ? place : '?'; };
        for (const auto& [letter, id] : m_ids) {
            // queuedFiles is called on a const coordinator here, so looking does not take files
            // out of a queue the way takeQueuedFiles does.
            if (m_coordinator.queuedFiles(id).contains(path)) {
                note(letter);
            }
        }
        if (m_coordinator.unassignedFiles().contains(path)) {
            note('U');
        }
        return found;
    }

    QTemporaryDir m_root;
    OpenFileCoordinator m_coordinator;
    std::map<char, QUuid> m_ids;
    long long m_versionBefore = 0;
};

TEST_F(OpenFileCoordinatorTest, RoutesAnOpenRequestByTargetThenFolderThenActiveWindow) {
    struct Case {
        const char* name;
        const char* relativePath;
        QByteArray bytes;
        char activeWindow; // 0: none
        char expected;     // window letter, 'U' unassigned, '-' declined
    };
    // Worked case: "  Vega  " becomes target key "vega", which A registered from "VEGA", so A wins
    // although B is active and shows the shared folder. The shared folder is shown by both B and
    // D: D wins only when active, otherwise B, which registered first. A truncated or missing file
    // yields no target, so it goes by folder even if it names a shown target.
    const Case cases[] = {
        {"padded target in capitals beats the active window's folder", "shared/vega-new.fits",
         fitsSpectrum("  Vega  "), 'B', 'A'},
        {"no OBJNAME goes by folder", "shared/unnamed.fits", fitsSpectrum(), 'A', 'B'},
        {"unknown target goes by folder", "shared/sirius.fits", fitsSpectrum("Sirius"), 'C', 'B'},
        {"the active window's folder comes first", "shared/unnamed-d.fits", fitsSpectrum(), 'D', 'D'},
        {"nothing matches: the active window", "elsewhere/sirius.fits", fitsSpectrum("Sirius"), 'C', 'C'},
        {"nothing matches and no window is active", "elsewhere/sirius2.fits", fitsSpectrum("Sirius"), 0, 'U'},
        {"corrupt file naming a shown target goes by folder", "shared/corrupt.fits",
         windowtest::truncatedFitsWithTarget("VEGA"), 'C', 'B'},
        {"missing file goes by folder", "shared/missing.fits", QByteArray(), 'C', 'B'},
        {"through a linked folder", "linkToShared/unnamed2.fits", fitsSpectrum(), 'A', 'B'},
        {"dot components", "stars/../shared/unnamed3.fits", fitsSpectrum(), 'A', 'B'},
        {"the active window's target comes first", "elsewhere/altair-new.fits", fitsSpectrum("altair"), 'D',
         'D'},
        {"target shown by two other windows: the earlier one", "elsewhere/altair-new2.fits",
         fitsSpectrum("altair"), 'A', 'C'},
        {"upper-case extension is FITS", "shared/VEGA2.FITS", fitsSpectrum("vega"), 'B', 'A'},
        {"fit extension is FITS", "elsewhere/deneb.fit", fitsSpectrum("Deneb"), 'C', 'B'},
        {"a text file is declined", "stars/spectrum.txt", QByteArray("5000 1\n5001 2\n"), 'A', '-'},
    };
    // All cases run in one fixture, so files routed by earlier cases stay queued; each case checks
    // only its own path.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString path =
            each.bytes.isEmpty() ? pathOf(each.relativePath) : file(each.relativePath, each.bytes);
        m_coordinator.setActiveWindowID(idOf(each.activeWindow));
        // The baseline is taken per case: an accepted request adds exactly one delivery and a
        // declined one adds none.
        const long long versionBefore = m_coordinator.deliveryVersion();

        // The return value is known at once, before the file is read; only where it ends up waits
        // for settle.
        const bool accepted = m_coordinator.handleOpenedFiles({path});
        settle(m_coordinator);

        EXPECT_EQ(accepted, each.expected != '-');
        EXPECT_EQ(whereIs(path), each.expected);
        EXPECT_EQ(m_coordinator.deliveryVersion(), versionBefore + (accepted ? 1 : 0));
    }
}

TEST_F(OpenFileCoordinatorTest, OneRequestRoutesOnlyItsFirstFitsFile) {
    const QString text = file("shared/notes.txt", "5000 1\n");
    const QString first = file("shared/one.fits", fitsSpectrum());
    const QString second = file("stars/two.fits", fitsSpectrum("Vega"));
    const QString third = file("other/three.fits", fitsSpectrum("Altair"));
    m_coordinator.setActiveWindowID(idOf('A'));

    // The text file is skipped and the first FITS file, which has no target, goes by folder to B
    // although A is active. Two and three would match A and C but are never queued.
    EXPECT_TRUE(m_coordinator.handleOpenedFiles({text, first, second, third}));
    settle(m_coordinator);
    EXPECT_EQ(whereIs(first), 'B');
    EXPECT_EQ(whereIs(text), '-');
    EXPECT_EQ(whereIs(second), '-');
    EXPECT_EQ(whereIs(third), '-');
    EXPECT_EQ(m_coordinator.deliveryVersion(), m_versionBefore + 1);

    // A request with no FITS file, or with no files at all, is declined and delivers nothing.
    EXPECT_FALSE(m_coordinator.handleOpenedFiles({text}));
    EXPECT_FALSE(m_coordinator.handleOpenedFiles({}));
    settle(m_coordinator);
    EXPECT_EQ(m_coordinator.deliveryVersion(), m_versionBefore + 1);
}

TEST_F(OpenFileCoordinatorTest, AFileHandedToOneWindow) {
    // An id never registered can still receive a file and hold a queue.
    const QUuid emptyWindow = QUuid::createUuid(); // shows nothing, never registered
    struct Case {
        const char* name;
        const char* relativePath;
        QByteArray bytes;
        char activeWindow;
        std::optional<QUuid> receiver;
        bool expectedSentElsewhere;
        std::optional<QUuid> expectedQueue; // absent: queued nowhere
    };
    // With receiver emptyWindow, vega-drop.fits matches A's target and moves there, with the
    // callback told true. drop.fits routes to B, which is the receiver, so it stays. nowhere.fits
    // matches nothing and no window is active, yet it stays with the receiver rather than becoming
    // unassigned.
    const Case cases[] = {
        {"a text file is ignored", "shared/drop.txt", QByteArray("5000 1\n"), 'A', idOf('B'), false,
         std::nullopt},
        {"a target shown elsewhere goes there", "elsewhere/vega-drop.fits", fitsSpectrum("Vega"), 'B',
         emptyWindow, true, idOf('A')},
        {"a file that routes to the receiver stays", "shared/drop.fits", fitsSpectrum(), 'A', idOf('B'),
         false, idOf('B')},
        {"a file that routes nowhere stays, even with no active window", "elsewhere/nowhere.fits",
         fitsSpectrum("Sirius"), 0, emptyWindow, false, emptyWindow},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString path = file(each.relativePath, each.bytes);
        m_coordinator.setActiveWindowID(idOf(each.activeWindow));
        const long long versionBefore = m_coordinator.deliveryVersion();

        std::optional<bool> sentElsewhere;
        const bool accepted = m_coordinator.handleOpenedURL(
            path, *each.receiver, [&sentElsewhere](bool elsewhere) { sentElsewhere = elsewhere; });
        settle(m_coordinator);
        EXPECT_EQ(accepted, each.expectedQueue.has_value());
        EXPECT_EQ(sentElsewhere.value_or(false), each.expectedSentElsewhere);
        // The callback runs exactly when the file is accepted; a declined text file never triggers
        // it.
        EXPECT_EQ(sentElsewhere.has_value(), accepted) << "told once the file is routed";

        // A file handed to a window never ends up unassigned.
        EXPECT_TRUE(m_coordinator.unassignedFiles().isEmpty());
        if (each.expectedQueue) {
            // takeQueuedFiles empties the queue, so later cases find no file left over from this
            // one.
            EXPECT_EQ(pathsOf(m_coordinator.takeQueuedFiles(*each.expectedQueue)), QStringList{path});
            EXPECT_EQ(m_coordinator.deliveryVersion(), versionBefore + 1);
        } else {
            EXPECT_EQ(whereIs(path), '-');
            EXPECT_EQ(m_coordinator.deliveryVersion(), versionBefore);
        }
    }
}

TEST_F(OpenFileCoordinatorTest, ACorruptFileFailsToLoadInTheWindowItWasRoutedTo) {
    const QString corrupt = file("shared/broken.fits", windowtest::truncatedFitsWithTarget("VEGA"));
    m_coordinator.setActiveWindowID(idOf('C'));
    ASSERT_TRUE(m_coordinator.handleOpenedFiles({corrupt}));
    settle(m_coordinator);

    // The truncated file names VEGA but fails to read, so it went by folder to B rather than by
    // target to A.
    std::vector<OpenedFile> delivered = m_coordinator.takeQueuedFiles(*idOf('B'));
    ASSERT_EQ(pathsOf(delivered), QStringList{corrupt});
    SeriesStore windowSeries;
    // The window loads the reading stored with the file rather than opening the path again.
    const auto loaded = windowSeries.addReadSeries(delivered.front().takeReading(), corrupt);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().kind, SpectrumLoadError::Kind::invalidSpectrum);
    // The error equals what a direct load returns, so the routing read keeps the loader's error as
    // it is.
    EXPECT_EQ(loaded.error(), loadSpectrumFile(corrupt).error()) << "the reader's own message";
    EXPECT_FALSE(loaded.error().description().isEmpty());
}

// The reading made for routing is the one the window loads: a file changed or removed after it was
// routed is loaded as it was then, and a waiting file is routed again by that reading.
TEST_F(OpenFileCoordinatorTest, AFileIsReadOnceWhenRoutedAndTheWindowLoadsThatReading) {
    const QString path = file("stars/vega2.fits", fitsSpectrum("Vega"));
    // An independent reading, made before routing, used as the reference for what the window
    // should get.
    const Result<ParsedData, SpectrumLoadError> asRouted = loadSpectrumFile(path);
    ASSERT_TRUE(asRouted);
    ASSERT_TRUE(m_coordinator.handleOpenedFiles({path}));
    settle(m_coordinator);
    ASSERT_EQ(whereIs(path), 'A');
    // Overwrites the routed file with invalid content; the delivered reading must still match
    // asRouted.
    file("stars/vega2.fits", "SIMPLE  = garbage written after routing");

    std::vector<OpenedFile> delivered = m_coordinator.takeQueuedFiles(*idOf('A'));
    ASSERT_EQ(pathsOf(delivered), QStringList{path});
    SeriesStore windowSeries;
    ASSERT_TRUE(windowSeries.addReadSeries(delivered.front().takeReading(), path));
    EXPECT_EQ(windowSeries.series().front().points->size(), asRouted->points.size());
    EXPECT_EQ(windowSeries.series().front().range, asRouted->range);
    EXPECT_EQ(windowSeries.series().front().targetName, std::optional<QString>(QStringLiteral("Vega")));
}

TEST(OpenFileCoordinatorStart, AWaitingFileIsRoutedAgainByItsFirstReading) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString path = windowtest::writeFile(root, QStringLiteral("night/vega.fits"), fitsSpectrum("Vega"));
    OpenFileCoordinator coordinator;
    ASSERT_TRUE(coordinator.handleOpenedFiles({path}));
    settle(coordinator);
    // With no windows and no active window, the file waits unassigned.
    ASSERT_EQ(coordinator.unassignedFiles(), QStringList{path});
    ASSERT_TRUE(QFile::remove(path));

    // Only the target leads to this window (it shows nothing of the file's folder); a reading made
    // now would fail and fall through to the folder.
    const QUuid vegaWindow = QUuid::createUuid();
    // No folder keys, so only the target stored in the first reading can lead here; the file
    // itself was removed above.
    coordinator.registerWindowFiles(vegaWindow, {}, {QStringLiteral("vega")});
    coordinator.assignUnassignedFiles();
    std::vector<OpenedFile> delivered = coordinator.takeQueuedFiles(vegaWindow);
    ASSERT_EQ(pathsOf(delivered), QStringList{path});
    EXPECT_TRUE(delivered.front().takeReading()) << "loaded from the reading, not from the removed file";
}

TEST_F(OpenFileCoordinatorTest, RegisteringReplacesAWindowsKeys) {
    const QString path = file("shared/later.fits", fitsSpectrum());
    // Empty key sets clear what B and D showed, so nothing owns the shared folder any more and,
    // with no active window set, the file routes nowhere.
    m_coordinator.registerWindowFiles(*idOf('B'), {}, {});
    m_coordinator.registerWindowFiles(*idOf('D'), {}, {});
    EXPECT_EQ(m_coordinator.routeTarget(path), std::nullopt);

    // Registering again with the file's folder key is enough to make D the route.
    m_coordinator.registerWindowFiles(*idOf('D'), {*folderKey(path)}, {});
    EXPECT_EQ(m_coordinator.routeTarget(path), idOf('D'));
}

TEST_F(OpenFileCoordinatorTest, AClosingWindowDropsItsQueueAndItsActiveRole) {
    const QString queued = file("stars/queued.fits", fitsSpectrum("Vega"));
    m_coordinator.setActiveWindowID(idOf('A'));
    ASSERT_TRUE(m_coordinator.handleOpenedFiles({queued}));
    settle(m_coordinator);
    ASSERT_EQ(whereIs(queued), 'A');

    // Removing a window that is not active leaves the active window as it is.
    m_coordinator.removeWindow(*idOf('C'));
    EXPECT_EQ(m_coordinator.activeWindowID(), idOf('A')) << "another window closing leaves it";

    m_coordinator.removeWindow(*idOf('A'));
    EXPECT_EQ(m_coordinator.activeWindowID(), std::nullopt);
    EXPECT_TRUE(m_coordinator.takeQueuedFiles(*idOf('A')).empty());
    // Its keys are gone too: the same target now waits for a window.
    const QString next = file("stars/next.fits", fitsSpectrum("Vega"));
    ASSERT_TRUE(m_coordinator.handleOpenedFiles({next}));
    settle(m_coordinator);
    // With A removed, no window shows "vega" or the stars folder and none is active, so the file
    // waits.
    EXPECT_EQ(whereIs(next), 'U');
}

TEST(OpenFileCoordinatorStart, FilesOpenedBeforeAnyWindowAreLoadedByTheFirstWindow) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString first = windowtest::writeFile(root, QStringLiteral("a/first.fits"), fitsSpectrum("Vega"));
    const QString second = windowtest::writeFile(root, QStringLiteral("b/second.fits"), fitsSpectrum());
    const QString third = windowtest::writeFile(root, QStringLiteral("c/third.fits"), fitsSpectrum("Deneb"));
    OpenFileCoordinator coordinator;

    // A launch with three files: one request each.
    for (const QString& path : {first, second, third}) {
        EXPECT_TRUE(coordinator.handleOpenedFiles({path}));
    }
    settle(coordinator);
    EXPECT_EQ(coordinator.unassignedFiles(), (QStringList{first, second, third}));
    // Each accepted request counts as one delivery even though it only joins the unassigned list.
    EXPECT_EQ(coordinator.deliveryVersion(), 3);

    // The first window appears: it shows nothing yet, so nothing routes to it by key, but as the
    // active window it takes every waiting file, in order.
    const QUuid window = QUuid::createUuid();
    coordinator.registerWindowFiles(window, {}, {});
    // A keyless window with no active window matches nothing, so assigning moves no file and
    // delivers nothing.
    coordinator.assignUnassignedFiles();
    EXPECT_EQ(coordinator.deliveryVersion(), 3);
    const QUuid otherWindow = QUuid::createUuid();
    EXPECT_TRUE(coordinator.takeQueuedFiles(otherWindow).empty()) << "only the active window takes them";
    // Only after the window becomes active does takeQueuedFiles hand it the waiting files, in
    // request order.
    coordinator.setActiveWindowID(window);
    EXPECT_EQ(pathsOf(coordinator.takeQueuedFiles(window)), (QStringList{first, second, third}));
    EXPECT_TRUE(coordinator.unassignedFiles().isEmpty());
    EXPECT_TRUE(coordinator.takeQueuedFiles(window).empty());
    EXPECT_EQ(coordinator.deliveryVersion(), 3) << "taking files is no delivery";
}

TEST(OpenFileCoordinatorStart, WaitingFilesGoToAWindowWhoseKeysMatchThemEachExactlyOnce) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString first = windowtest::writeFile(root, QStringLiteral("night/first.fits"), fitsSpectrum());
    const QString stray = windowtest::writeFile(root, QStringLiteral("elsewhere/stray.fits"), fitsSpectrum());
    const QString third = windowtest::writeFile(root, QStringLiteral("night/third.fits"), fitsSpectrum());

    // The same scenario runs twice with a fresh coordinator, so that only the active role differs.
    for (const bool windowIsActive : {false, true}) {
        SCOPED_TRACE(windowIsActive ? "the matching window is active" : "the matching window is not active");
        OpenFileCoordinator coordinator;
        for (const QString& path : {first, stray, third}) {
            // Acceptance is not checked here; the other tests cover it.
            coordinator.handleOpenedFiles({path});
        }
        settle(coordinator);
        // The window takes its files from inside the delivery, as windows do.
        const QUuid window = QUuid::createUuid();
        QStringList loaded;
        // Connected after settle, so only deliveries from assignment reach the handler. Taking
        // inside the handler must not hand a file out twice.
        QObject::connect(&coordinator, &OpenFileCoordinator::deliveryVersionChanged,
                         [&] { loaded += pathsOf(coordinator.takeQueuedFiles(window)); });
        if (windowIsActive) {
            coordinator.setActiveWindowID(window);
        }
        coordinator.registerWindowFiles(window, {*folderKey(first)}, {});
        coordinator.assignUnassignedFiles();

        // The two files in the night folder raise the version by 2 in both modes. When the window
        // is active it also takes the stray, but taking is no delivery, so the count stays the
        // same.
        EXPECT_EQ(coordinator.deliveryVersion(), 3 + 2);
        if (windowIsActive) {
            EXPECT_EQ(loaded, (QStringList{first, stray, third}));
            EXPECT_TRUE(coordinator.unassignedFiles().isEmpty());
        } else {
            EXPECT_EQ(loaded, (QStringList{first, third}));
            EXPECT_EQ(coordinator.unassignedFiles(), QStringList{stray});
        }
    }
}

// Routing needs a FITS file's reading, so a file read late holds back the requests made after it:
// they are routed, each read once, in the order they were made.
TEST(OpenFileCoordinatorStart, ASlowFirstFileIsRoutedBeforeFasterFilesRequestedAfterIt) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString slow = windowtest::writeFile(root, QStringLiteral("a/slow.fits"), fitsSpectrum("Vega"));
    const QString fast = windowtest::writeFile(root, QStringLiteral("b/fast.fits"), fitsSpectrum("Deneb"));
    const QString faster = windowtest::writeFile(root, QStringLiteral("c/faster.fits"), fitsSpectrum());
    std::mutex mutex;
    QStringList readOrder;
    // The slow read waits until both other files have been read, which forces it to finish last.
    // This only works if reads run at the same time, which is also why readOrder is guarded by the
    // mutex.
    std::counting_semaphore<2> othersRead{0};
    // The constructor takes the reader used for each file. It gets the path and a stop token and
    // returns the reading the coordinator keeps.
    OpenFileCoordinator coordinator([&](const QString& path, std::stop_token stop) {
        if (path == slow) {
            EXPECT_TRUE(othersRead.try_acquire_for(std::chrono::seconds(10)));
            EXPECT_TRUE(othersRead.try_acquire_for(std::chrono::seconds(10)));
        }
        // Reads with the default bucket and point limits and passes on the stop token.
        auto reading = loadSpectrumFile(path, defaultBucketCount, defaultMaxDisplayPoints, stop);
        {
            const std::lock_guard lock(mutex);
            readOrder.append(QFileInfo(path).fileName());
        }
        if (path != slow) {
            othersRead.release();
        }
        return reading;
    });
    QStringList routedOrder;
    QObject::connect(&coordinator, &OpenFileCoordinator::deliveryVersionChanged,
                     [&] { routedOrder = coordinator.unassignedFiles(); });

    for (const QString& path : {slow, fast, faster}) {
        ASSERT_TRUE(coordinator.handleOpenedFiles({path}));
    }
    // Checked before settle: requests return at once and no file joins the list before its reading
    // exists.
    EXPECT_TRUE(coordinator.unassignedFiles().isEmpty()) << "nothing is routed before its reading";
    settle(coordinator);

    EXPECT_EQ(readOrder.size(), 3);
    EXPECT_EQ(readOrder.back(), QStringLiteral("slow.fits")) << "the slow file really was read last";
    // Although slow.fits was read last, the files were routed in the order they were requested.
    EXPECT_EQ(routedOrder, (QStringList{slow, fast, faster}));
    // Each waiting file keeps the reading it was routed with: its target still leads to its window.
    const QUuid vegaWindow = QUuid::createUuid();
    coordinator.registerWindowFiles(vegaWindow, {}, {QStringLiteral("vega")});
    coordinator.assignUnassignedFiles();
    EXPECT_EQ(pathsOf(coordinator.takeQueuedFiles(vegaWindow)), QStringList{slow});
    // Routing again uses the stored readings, so the reader is not called a fourth time.
    EXPECT_EQ(readOrder.size(), 3) << "routing again reads nothing";
}

} // namespace
