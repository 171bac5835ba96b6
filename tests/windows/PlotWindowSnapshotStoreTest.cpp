/*
 * Exercises handing a snapshot from one plot window to a new tab through PlotWindowSnapshotStore.
 * openInNewTab stores the snapshot under a fresh seed and then calls the given opener. Here the
 * opener builds an OpenedWindow, whose PlotWindowSeeding takes the snapshot through applyOnce. The
 * tests expect each snapshot to be taken at most once. A second window for the same seed, and a
 * window with no seed, both start empty, while an unclaimed snapshot stays waiting in the store.
 */
#include "windows/PlotWindowSnapshotStore.h"
#include "windows/PlotWindowSeeding.h"

#include "WindowStateFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

using namespace halvane;
using windowtest::runEventLoop;

namespace {

// A plot window as the user interface builds one: a state and the seed it was opened with.
struct OpenedWindow {
    // Held through a pointer, so the state keeps one address as windows are added.
    std::unique_ptr<PlotWindowState> state;
    PlotWindowSeeding seeding;
    // Set from applyOnce: true only when this window found and applied a stored snapshot.
    bool tookSnapshot = false;
};

class PlotWindowSnapshotStoreTest : public windowtest::WindowStateFixture {
protected:
    // Opens a window for `seed` at once (as Qt creates a tab synchronously) and lets it take its
    // snapshot when it starts.
    OpenedWindow& openWindow(const std::optional<PlotWindowSeed>& seed) {
        m_windows.push_back(OpenedWindow{makeState(), PlotWindowSeeding(seed)});
        OpenedWindow& window = m_windows.back();
        // Applies the seed at once, before any event loop run. The result tells whether the store
        // still held the snapshot.
        window.tookSnapshot = window.seeding.applyOnce(m_store, *window.state);
        return window;
    }

    PlotWindowSnapshotStore m_store;
    // A deque keeps existing elements in place on push_back, so references returned by openWindow
    // stay valid across later calls.
    std::deque<OpenedWindow> m_windows;
};

TEST_F(PlotWindowSnapshotStoreTest, OpenInNewTabHandsTheSnapshotToTheWindowItOpens) {
    const auto source = makeState();
    load(*source, 2);
    source->setXAxisMode(PlotXAxisMode::velocity(6562.801, Interval{-200.0, 200.0}));

    std::vector<PlotWindowSeed> openedFor;
    const PlotWindowSeed seed =
        m_store.openInNewTab(source->makeSnapshot(), [&](const PlotWindowSeed& given) {
            openedFor.push_back(given);
            openWindow(given);
        });
    ASSERT_EQ(openedFor, std::vector<PlotWindowSeed>{seed});
    ASSERT_EQ(m_windows.size(), 1U);
    EXPECT_TRUE(m_windows[0].tookSnapshot);
    EXPECT_EQ(m_windows[0].state->seriesStore().series().size(), 2U);
    EXPECT_EQ(m_windows[0].state->xAxisMode(), source->xAxisMode());
    // After the window has taken it, the store no longer reports the snapshot under that seed.
    EXPECT_FALSE(m_store.hasSnapshot(seed.id)) << "the window took it";
}

TEST_F(PlotWindowSnapshotStoreTest, EveryTabGetsAFreshSeed) {
    const auto source = makeState();
    // An empty opener is allowed; the snapshot then waits in the store under its seed.
    const PlotWindowSeed first = m_store.openInNewTab(source->makeSnapshot(), {});
    const PlotWindowSeed second = m_store.openInNewTab(source->makeSnapshot(), {});
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.id.isNull());
    EXPECT_TRUE(m_store.hasSnapshot(first.id));
    EXPECT_TRUE(m_store.hasSnapshot(second.id));
}

TEST_F(PlotWindowSnapshotStoreTest, ASnapshotIsTakenOnceOnly) {
    const auto source = makeState();
    load(*source, 1);
    const PlotWindowSeed seed = m_store.openInNewTab(source->makeSnapshot(), {});

    // An unknown id yields nothing and leaves the stored snapshot untouched.
    EXPECT_FALSE(m_store.takeSnapshot(QUuid::createUuid()));
    const std::optional<PlotWindowSnapshot> taken = m_store.takeSnapshot(seed.id);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->series.series.size(), 1U);
    // A second take under the same id finds nothing.
    EXPECT_FALSE(m_store.takeSnapshot(seed.id));
}

TEST_F(PlotWindowSnapshotStoreTest, TwoWindowsForOneSeedOnlyTheFirstGetsTheSnapshot) {
    const auto source = makeState();
    load(*source, 2);
    source->setIsSeriesSidebarPresented(false);
    const PlotWindowSeed seed = m_store.openInNewTab(source->makeSnapshot(), {});

    OpenedWindow& first = openWindow(seed);
    OpenedWindow& second = openWindow(seed);
    // Running the loop afterward gives the second window nothing. It keeps the initial sidebar
    // flag, no series and no loaded flag.
    runEventLoop();
    EXPECT_TRUE(first.tookSnapshot);
    EXPECT_EQ(first.state->seriesStore().series().size(), 2U);
    EXPECT_FALSE(first.state->isSeriesSidebarPresented());

    EXPECT_FALSE(second.tookSnapshot);
    EXPECT_TRUE(second.state->seriesStore().series().empty());
    EXPECT_TRUE(second.state->isSeriesSidebarPresented());
    EXPECT_FALSE(second.state->hasLoadedSeries());
}

TEST_F(PlotWindowSnapshotStoreTest, AWindowWithoutASeedStartsEmptyAndLeavesWaitingSnapshotsAlone) {
    const auto source = makeState();
    load(*source, 1);
    const PlotWindowSeed seed = m_store.openInNewTab(source->makeSnapshot(), {});

    // A window without a seed takes nothing and leaves the waiting snapshot for the window that
    // carries its seed.
    OpenedWindow& unseeded = openWindow(std::nullopt);
    EXPECT_FALSE(unseeded.tookSnapshot);
    EXPECT_TRUE(unseeded.state->seriesStore().series().empty());
    EXPECT_TRUE(m_store.hasSnapshot(seed.id));

    OpenedWindow& seeded = openWindow(seed);
    EXPECT_TRUE(seeded.tookSnapshot);
    EXPECT_EQ(seeded.state->seriesStore().series().size(), 1U);
}

} // namespace
