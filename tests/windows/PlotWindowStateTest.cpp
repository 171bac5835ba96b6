/*
 * Tests PlotWindowState, which holds a window's series store, chart settings, zoom and view
 * history, x-axis mode, velocity overlays and presentation flags. The derived flags
 * hasLoadedSeries and hasVisibleSeries, and the reset after losing the last series, arrive only
 * when the event loop runs. Most tests therefore call runEventLoop between a change and its check.
 * Snapshots copy a state's values, and applying one to another state is how duplicate and
 * selection tabs are built. The fixture supplies makeState, load and the storage paths.
 */
#include "windows/PlotWindowState.h"

#include "WindowStateFixture.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

using namespace halvane;
using windowtest::runEventLoop;

namespace {

// A velocity mode that differs from the initial wavelength mode, used both to decorate states and
// to compare against them.
const PlotXAxisMode velocityMode = PlotXAxisMode::velocity(6562.801, Interval{-500.0, 500.0});

std::vector<VelocityOverlayEntry> twoOverlays() {
    // Each call makes fresh ids, so overlay lists from two calls are never the same entries; tests
    // compare a copy with its source instead.
    return {VelocityOverlayEntry{QUuid::createUuid(), QStringLiteral("H-alpha"), 6562.801, {-500.0, 500.0}},
            VelocityOverlayEntry{QUuid::createUuid(), QStringLiteral("H-beta"), 4861.363, {-300.0, 300.0}}};
}

// Puts a window into a state far from the initial one in every field a reset touches.
void decorate(PlotWindowState& state) {
    // Every value here differs from the initial one checked by expectPlotStateReset, so a check
    // can tell a reset field from a surviving one.
    state.chartSettingsStore().setCustomChartTitle(QStringLiteral("My star"));
    state.chartSettingsStore().setYAxisLabelOption(YAxisLabelOption::flux);
    state.setZoomDomain(Interval{5000.5, 5001.5});
    state.setYZoomDomain(Interval{0.25, 0.75});
    state.setXAxisMode(velocityMode);
    state.setVelocityOverlays(twoOverlays());
    state.setNormaliseVelocityOverlays(false);
    state.setVelocityOverlayYShift(0.75);
}

// Covers the plot fields a reset restores. The custom title and y-label option live in the chart
// settings store and are checked separately, since after clearAll they change only on the event
// loop.
void expectPlotStateReset(const PlotWindowState& state) {
    EXPECT_EQ(state.zoomDomain(), std::nullopt);
    EXPECT_EQ(state.yZoomDomain(), std::nullopt);
    EXPECT_FALSE(state.viewHistory().canGoBack());
    EXPECT_FALSE(state.viewHistory().canGoForward());
    EXPECT_EQ(state.xAxisMode(), PlotXAxisMode::wavelength());
    EXPECT_TRUE(state.velocityOverlays().empty());
    EXPECT_TRUE(state.normaliseVelocityOverlays());
    EXPECT_EQ(state.velocityOverlayYShift(), 0.0);
}

// Mirrors decorate field by field. Overlays are checked only by count, since their ids are random.
void expectDecorated(const PlotWindowState& state) {
    EXPECT_EQ(state.chartSettingsStore().customChartTitle(), QStringLiteral("My star"));
    EXPECT_EQ(state.chartSettingsStore().yAxisLabelOption(), YAxisLabelOption::flux);
    EXPECT_EQ(state.zoomDomain(), (Interval{5000.5, 5001.5}));
    EXPECT_EQ(state.yZoomDomain(), (Interval{0.25, 0.75}));
    EXPECT_EQ(state.xAxisMode(), velocityMode);
    EXPECT_EQ(state.velocityOverlays().size(), 2U);
    EXPECT_FALSE(state.normaliseVelocityOverlays());
    EXPECT_EQ(state.velocityOverlayYShift(), 0.75);
}

// Collects ids in store order, so series lists can be compared without relying on SeriesEntry
// equality.
std::vector<QUuid> idsOf(const std::vector<SeriesEntry>& series) {
    std::vector<QUuid> ids;
    for (const SeriesEntry& entry : series) {
        ids.push_back(entry.id);
    }
    return ids;
}

using PlotWindowStateTest = windowtest::WindowStateFixture;

TEST_F(PlotWindowStateTest, NewWindowStartsWithTheInitialValues) {
    const auto state = makeState();
    const auto other = makeState();
    runEventLoop();
    // Each state gets its own non-null window id.
    EXPECT_FALSE(state->windowID().isNull());
    EXPECT_NE(state->windowID(), other->windowID());
    EXPECT_EQ(state->hostWindow(), nullptr);
    EXPECT_FALSE(state->exportPNGAction());
    EXPECT_FALSE(state->openSampleFITSAction());
    EXPECT_TRUE(state->seriesStore().series().empty());
    EXPECT_TRUE(state->isSeriesSidebarPresented());
    EXPECT_FALSE(state->isFileImporterPresented());
    expectPlotStateReset(*state);
    EXPECT_EQ(state->exportErrorMessage(), std::nullopt);
    EXPECT_FALSE(state->hasLoadedSeries());
    EXPECT_FALSE(state->hasVisibleSeries());
    // The chart settings store uses the fixture's storage directory and starts with two spectral
    // lines.
    EXPECT_EQ(state->chartSettingsStore().storageDirectory(), storageDirectory());
    EXPECT_EQ(state->chartSettingsStore().spectralLines().size(), 2U);
}

TEST_F(PlotWindowStateTest, HostWindowIsHeldWeakly) {
    const auto state = makeState();
    auto frame = std::make_unique<QObject>();
    state->setHostWindow(frame.get());
    EXPECT_EQ(state->hostWindow(), frame.get());
    // Destroying the host makes hostWindow report null, so the state neither keeps the host alive
    // nor dangles on it.
    frame.reset();
    EXPECT_EQ(state->hostWindow(), nullptr);
}

TEST_F(PlotWindowStateTest, DerivedFlagsArriveOnlyOnTheEventLoop) {
    const auto state = makeState();
    int loadedSignals = 0;
    QObject::connect(state.get(), &PlotWindowState::hasLoadedSeriesChanged, [&] { ++loadedSignals; });

    // load changes the series store at once, but the derived flags and their signal wait for the
    // loop.
    const std::vector<QUuid> ids = load(*state, 2);
    EXPECT_FALSE(state->hasLoadedSeries());
    EXPECT_FALSE(state->hasVisibleSeries());
    EXPECT_EQ(loadedSignals, 0);

    runEventLoop();
    EXPECT_TRUE(state->hasLoadedSeries());
    EXPECT_TRUE(state->hasVisibleSeries());
    // One loop run gives exactly one change signal, even though two series were loaded.
    EXPECT_EQ(loadedSignals, 1);

    state->seriesStore().setVisibility(ids[0], false);
    runEventLoop();
    EXPECT_TRUE(state->hasVisibleSeries()) << "one series is still visible";
}

TEST_F(PlotWindowStateTest, HidingEverySeriesKeepsThePlotState) {
    const auto state = makeState();
    const std::vector<QUuid> ids = load(*state, 2);
    runEventLoop();
    decorate(*state);

    // Hidden series still count as loaded, so hiding them all triggers no reset.
    for (const QUuid& id : ids) {
        state->seriesStore().setVisibility(id, false);
    }
    runEventLoop();
    EXPECT_TRUE(state->hasLoadedSeries());
    EXPECT_FALSE(state->hasVisibleSeries());
    expectDecorated(*state);
}

TEST_F(PlotWindowStateTest, LosingTheLastSeriesResetsThePlot) {
    const auto state = makeState();
    const std::vector<QUuid> ids = load(*state, 2);
    runEventLoop();
    decorate(*state);

    // Removing one of two series leaves one, so the decoration survives the delivery.
    state->seriesStore().removeSeries({ids[0]});
    runEventLoop();
    expectDecorated(*state);

    state->seriesStore().removeSeries({ids[1]});
    expectDecorated(*state); // not before the delivery runs
    // Once delivered, losing the last series resets the plot fields and also clears the custom
    // title and the y-label option.
    runEventLoop();
    EXPECT_FALSE(state->hasLoadedSeries());
    EXPECT_FALSE(state->hasVisibleSeries());
    expectPlotStateReset(*state);
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QString());
    EXPECT_EQ(state->chartSettingsStore().yAxisLabelOption(), YAxisLabelOption::relativeIntensity);
}

TEST_F(PlotWindowStateTest, SeriesLoadedAndRemovedBeforeTheLoopRunsStillCountAsLost) {
    // Every value of the list is delivered, not just the last one.
    const auto state = makeState();
    runEventLoop();
    decorate(*state);
    // The series is loaded and removed within one loop turn. The list went non-empty and back to
    // empty, and the reset still follows because each intermediate list is delivered.
    const std::vector<QUuid> ids = load(*state, 1);
    state->seriesStore().removeSeries({ids[0]});
    runEventLoop();
    EXPECT_FALSE(state->hasLoadedSeries());
    expectPlotStateReset(*state);
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QString());
}

TEST_F(PlotWindowStateTest, AWindowThatNeverHadSeriesIsNeverReset) {
    const auto state = makeState();
    decorate(*state);
    runEventLoop(); // the delivery of the starting list
    expectDecorated(*state);

    state->seriesStore().removeSeries({QUuid::createUuid()}); // a change that leaves the list empty
    runEventLoop();
    // Without an earlier non-empty list, an empty list does not trigger the reset, so the
    // decoration made before any series survives.
    EXPECT_FALSE(state->hasLoadedSeries());
    expectDecorated(*state);
}

TEST_F(PlotWindowStateTest, ADestroyedStateIgnoresItsPendingDelivery) {
    // The state lives in storage we own, so that after its destruction the bytes can be filled with
    // a pattern: a delivery that reached the dead state would change them (or crash on them).
    struct alignas(PlotWindowState) Storage {
        std::byte bytes[sizeof(PlotWindowState)];
    };
    const auto storage = std::make_unique<Storage>();
    // Placement new into owned storage lets the test end the state's lifetime explicitly and then
    // inspect its bytes.
    auto* state = new (storage->bytes) PlotWindowState(storageDirectory(), cataloguePath());
    load(*state, 1);
    // Queues a visibility delivery for this state that is still pending when it is destroyed.
    state->seriesStore().setVisibility(state->seriesStore().series().front().id, false);
    // Explicit destructor call. The memory belongs to the unique_ptr holding Storage and is freed
    // with it, not by deleting the state.
    state->~PlotWindowState();
    std::memset(storage->bytes, 0xA5, sizeof(storage->bytes));

    // A live window's deliveries still run on the same loop.
    const auto survivor = makeState();
    load(*survivor, 1);
    // This one loop run would carry both the dead state's pending delivery and the survivor's.
    runEventLoop();
    EXPECT_TRUE(survivor->hasLoadedSeries());

    // Every byte still holding the fill pattern shows that nothing wrote into the dead state's
    // storage.
    const bool untouched = std::all_of(std::begin(storage->bytes), std::end(storage->bytes),
                                       [](std::byte value) { return value == std::byte{0xA5}; });
    EXPECT_TRUE(untouched);
}

TEST_F(PlotWindowStateTest, ClearAllRestartsColorsAndCountsOneChange) {
    const auto state = makeState();
    load(*state, 3);
    runEventLoop();
    decorate(*state);
    state->setIsSeriesSidebarPresented(false);
    state->setExportErrorMessage(QStringLiteral("Disk full"));
    // Recorded so the number of changes clearAll makes can be checked exactly.
    const long long versionBefore = state->seriesStore().dataVersion();

    state->clearAll();
    EXPECT_TRUE(state->seriesStore().series().empty());
    EXPECT_EQ(state->seriesStore().colorIndex(), 0);
    // Removing three series counts as a single data change, and the colour index restarts at 0.
    EXPECT_EQ(state->seriesStore().dataVersion(), versionBefore + 1);
    EXPECT_EQ(state->exportErrorMessage(), std::nullopt);
    expectPlotStateReset(*state);
    // clearAll leaves the sidebar flag as it was.
    EXPECT_FALSE(state->isSeriesSidebarPresented());
    // The title and y label are the reset's, on the event loop.
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QStringLiteral("My star"));
    runEventLoop();
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QString());
    EXPECT_EQ(state->chartSettingsStore().yAxisLabelOption(), YAxisLabelOption::relativeIntensity);
    EXPECT_FALSE(state->isSeriesSidebarPresented());

    load(*state, 1);
    // With the colour index back at 0, the next series gets the first colour again.
    EXPECT_EQ(state->seriesStore().series().front().color, seriesColorForIndex(0));
}

TEST_F(PlotWindowStateTest, ObserversHearEachChangedFieldOncePerOperation) {
    const auto state = makeState();
    runEventLoop();
    std::vector<std::string> heard;
    // Records each signal's name as it fires, so each case's expected list fixes both the order
    // and the count of emissions.
    const auto listen = [&](void (PlotWindowState::*signal)(), const char* name) {
        QObject::connect(state.get(), signal, [&heard, name] { heard.emplace_back(name); });
    };
    listen(&PlotWindowState::isSeriesSidebarPresentedChanged, "sidebar");
    listen(&PlotWindowState::isFileImporterPresentedChanged, "importer");
    listen(&PlotWindowState::zoomDomainChanged, "zoom");
    listen(&PlotWindowState::yZoomDomainChanged, "yzoom");
    listen(&PlotWindowState::viewHistoryChanged, "history");
    listen(&PlotWindowState::xAxisModeChanged, "mode");
    listen(&PlotWindowState::velocityOverlaysChanged, "overlays");
    listen(&PlotWindowState::normaliseVelocityOverlaysChanged, "normalise");
    listen(&PlotWindowState::velocityOverlayYShiftChanged, "shift");
    listen(&PlotWindowState::exportErrorMessageChanged, "export");
    listen(&PlotWindowState::changed, "changed");

    struct Case {
        const char* name;
        std::function<void()> operation;
        std::vector<std::string> expected;
    };
    // Cases run in order on one shared state, each starting where the previous one left off. The
    // second zoom set repeats the first and emits nothing. One back exhausts the history, which
    // shows setZoomDomain does not add history entries. clearAll then emits no yzoom, because
    // going back already emptied the y zoom.
    const Case cases[] = {
        {"set a field",
         [&] {
             state->setZoomDomain(Interval{1.0, 2.0});
         },
         {"zoom", "changed"}},
        {"set the same value",
         [&] {
             state->setZoomDomain(Interval{1.0, 2.0});
         },
         {}},
        {"same velocity mode", [&] { state->setXAxisMode(PlotXAxisMode::wavelength()); }, {}},
        {"importer request", [&] { state->setIsFileImporterPresented(true); }, {"importer", "changed"}},
        {"export error", [&] { state->setExportErrorMessage(QStringLiteral("x")); }, {"export", "changed"}},
        {"navigate in x and y",
         [&] {
             state->navigateTo(PlotView{Interval{1.5, 2.0}, Interval{0.0, 1.0}}, ViewChangeKind::step);
         },
         {"zoom", "yzoom", "history", "changed"}},
        {"navigate to the same view", [&] { state->navigateTo(state->view(), ViewChangeKind::step); }, {}},
        {"back", [&] { state->goBack(); }, {"zoom", "yzoom", "history", "changed"}},
        {"back with nowhere to go", [&] { state->goBack(); }, {}},
        {"clear all", [&] { state->clearAll(); }, {"zoom", "export", "history", "changed"}},
        {"apply a snapshot",
         [&] {
             PlotWindowSnapshot snapshot = state->makeSnapshot();
             snapshot.isSeriesSidebarPresented = false;
             snapshot.xAxisMode = velocityMode;
             snapshot.velocityOverlays = twoOverlays();
             snapshot.velocityOverlayYShift = 2.0;
             // Applying the snapshot emits for the sidebar, the importer flag it clears, the mode,
             // overlays and shift. Zoom, export and normalise already match, so they stay silent.
             state->applySnapshot(snapshot);
         },
         {"sidebar", "importer", "mode", "overlays", "shift", "changed"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        heard.clear();
        each.operation();
        EXPECT_EQ(heard, each.expected);
    }
}

TEST_F(PlotWindowStateTest, SnapshotIsACopyTheSourceCannotChange) {
    const auto source = makeState();
    load(*source, 2);
    runEventLoop();
    decorate(*source);
    source->setIsSeriesSidebarPresented(false);

    const PlotWindowSnapshot snapshot = source->makeSnapshot();
    EXPECT_EQ(idsOf(snapshot.series.series), idsOf(source->seriesStore().series()));
    EXPECT_EQ(snapshot.series.dataVersion, source->seriesStore().dataVersion());
    // Two series loaded means two colours handed out, so the colour index is 2.
    EXPECT_EQ(snapshot.series.colorIndex, 2);
    EXPECT_EQ(snapshot.chartSettings.customChartTitle, QStringLiteral("My star"));
    EXPECT_FALSE(snapshot.isSeriesSidebarPresented);
    EXPECT_EQ(snapshot.xAxisMode, velocityMode);

    // Changing the source after the snapshot leaves the captured shifts, series count and zoom
    // intact.
    source->seriesStore().setShifts({snapshot.series.series[0].id}, 3.0, 4.0);
    source->clearAll();
    EXPECT_EQ(snapshot.series.series.size(), 2U);
    EXPECT_EQ(snapshot.series.series[0].xShift, 0.0);
    EXPECT_EQ(snapshot.zoomDomain, (Interval{5000.5, 5001.5}));
}

TEST_F(PlotWindowStateTest, DuplicateOfAVelocityPlotKeepsItsModeOverlaysZoomAndSidebar) {
    const auto source = makeState();
    load(*source, 2);
    runEventLoop();
    decorate(*source);
    source->setIsSeriesSidebarPresented(false);

    const auto copy = makeState();
    // The copy's own importer request and export error are set first so the test can show that
    // applySnapshot clears both.
    copy->setIsFileImporterPresented(true);
    copy->setExportErrorMessage(QStringLiteral("old failure"));
    copy->applySnapshot(source->makeSnapshot());
    runEventLoop();

    expectDecorated(*copy); // survives the derived-flag delivery: the copy has series
    EXPECT_EQ(copy->velocityOverlays(), source->velocityOverlays());
    EXPECT_FALSE(copy->isSeriesSidebarPresented());
    EXPECT_FALSE(copy->isFileImporterPresented());
    EXPECT_EQ(copy->exportErrorMessage(), std::nullopt);
    EXPECT_EQ(idsOf(copy->seriesStore().series()), idsOf(source->seriesStore().series()));
    EXPECT_EQ(copy->seriesStore().dataVersion(), source->seriesStore().dataVersion());
    EXPECT_TRUE(copy->hasLoadedSeries());
    EXPECT_TRUE(copy->hasVisibleSeries());
    // The window id is not carried over, so the copy stays a distinct window.
    EXPECT_NE(copy->windowID(), source->windowID());
}

TEST_F(PlotWindowStateTest, OpenSelectionGivesAWavelengthPlotZoomedToTheSelection) {
    const auto source = makeState();
    load(*source, 2);
    runEventLoop();
    decorate(*source);
    source->setNormaliseVelocityOverlays(true);
    source->setVelocityOverlayYShift(1.5);
    source->setIsSeriesSidebarPresented(false);

    // A selection snapshot keeps the series, chart settings and sidebar flag. It switches to a
    // wavelength plot zoomed to the interval, drops the overlays, turns normalise off and sets the
    // y shift to 0.
    const PlotWindowSnapshot snapshot = source->makeSelectionSnapshot(Interval{5000.25, 5001.75});
    EXPECT_EQ(snapshot.zoomDomain, (Interval{5000.25, 5001.75}));
    EXPECT_EQ(snapshot.xAxisMode, PlotXAxisMode::wavelength());
    EXPECT_TRUE(snapshot.velocityOverlays.empty());
    EXPECT_FALSE(snapshot.normaliseVelocityOverlays);
    EXPECT_EQ(snapshot.velocityOverlayYShift, 0.0);
    EXPECT_FALSE(snapshot.isSeriesSidebarPresented);
    EXPECT_EQ(snapshot.chartSettings.customChartTitle, QStringLiteral("My star"));
    EXPECT_EQ(snapshot.chartSettings.yAxisLabelOption, YAxisLabelOption::flux);
    EXPECT_EQ(idsOf(snapshot.series.series), idsOf(source->seriesStore().series()));
    // The source window is left as it was.
    EXPECT_EQ(source->xAxisMode(), velocityMode);

    const auto tab = makeState();
    tab->applySnapshot(snapshot);
    runEventLoop();
    EXPECT_EQ(tab->zoomDomain(), (Interval{5000.25, 5001.75}));
    // normalise is false here, unlike a fresh state's true, so the tab took the value from the
    // snapshot.
    EXPECT_FALSE(tab->normaliseVelocityOverlays());
}

TEST_F(PlotWindowStateTest, AppliedSnapshotContinuesTheSourceColorRotation) {
    const auto source = makeState();
    const std::vector<QUuid> ids = load(*source, 3);
    source->seriesStore().removeSeries({ids[1]}); // two series left, three colours handed out
    const PlotWindowSnapshot snapshot = source->makeSnapshot();

    const auto tab = makeState();
    tab->applySnapshot(snapshot);
    // The tab continues at 3, not 2, because the index counts colours handed out rather than
    // series remaining.
    EXPECT_EQ(tab->seriesStore().colorIndex(), 3);
    load(*tab, 1);
    load(*source, 1);
    EXPECT_EQ(tab->seriesStore().series().back().color, seriesColorForIndex(3));
    // Both next loads use colour 3, so the tab and its source stay in step.
    EXPECT_EQ(tab->seriesStore().series().back().color, source->seriesStore().series().back().color);
}

} // namespace
