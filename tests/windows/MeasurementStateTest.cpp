/*
 * Tests how PlotWindowState keeps measurement rows, the selected row id, panel settings and panel
 * visibility, and which signals each change emits. A helper struct holds one QSignalSpy per
 * measurement signal plus changed(). A table of steps runs against one shared state, so each step
 * starts from whatever the steps before it left. Other tests check three things: an added row
 * keeps its fields but takes an id the state picks, a snapshot carries rows, selection, settings
 * and the id counter into a fresh state, and clearing series drops rows while settings stay.
 */
#include "windows/PlotWindowState.h"

#include "MeasurementRowSamples.h"
#include "WindowStateFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace halvane;
using windowtest::fullMeasurementRow;
using windowtest::runEventLoop;
using windowtest::sparseMeasurementRow;

namespace {

/// Counts each measurement signal and changed() of a state.
struct MeasurementSignals {
    // Spies connect here, so only signals emitted after this object exists are counted. The
    // ordered test runs the event loop before building it, so work queued while the state was made
    // has already run.
    explicit MeasurementSignals(PlotWindowState& state)
        : rows(&state, &PlotWindowState::measurementRowsChanged)
        , selection(&state, &PlotWindowState::selectedMeasurementRowIdChanged)
        , settings(&state, &PlotWindowState::measurementPanelSettingsChanged)
        , presented(&state, &PlotWindowState::isMeasurementPanelPresentedChanged)
        , changed(&state, &PlotWindowState::changed) {}

    // Keys match the expected maps built in the ordered test, so a whole step is checked in one
    // EXPECT_EQ and a failure prints every count at once.
    std::map<std::string, qsizetype> counts() const {
        return {{"rows", rows.count()},
                {"selection", selection.count()},
                {"settings", settings.count()},
                {"presented", presented.count()},
                {"changed", changed.count()}};
    }
    // Called before each step, so each expectation counts only what that one operation emitted.
    void clear() {
        rows.clear();
        selection.clear();
        settings.clear();
        presented.clear();
        changed.clear();
    }

    QSignalSpy rows;
    QSignalSpy selection;
    QSignalSpy settings;
    QSignalSpy presented;
    QSignalSpy changed;
};

// Keeps stored order, so comparisons check both which rows remain and their order.
std::vector<int> idsOf(const std::vector<MeasurementRow>& rows) {
    std::vector<int> ids;
    for (const MeasurementRow& row : rows) {
        ids.push_back(row.id);
    }
    return ids;
}

// Differs from a default MeasurementPanelSettings{} in mode, both sideband windows and rest
// wavelength. Each call builds an equal value, so a second call tests that setting equal settings
// emits nothing.
MeasurementPanelSettings sidebandSettings() {
    MeasurementPanelSettings settings;
    settings.continuumMode = ContinuumMode::sidebands;
    settings.leftSidebandWindow = Interval{6530, 6540};
    settings.rightSidebandWindow = Interval{6585, 6595};
    settings.restWavelength = 6562.801;
    return settings;
}

// Gives these tests makeState and load from the window-state fixture under their own suite name.
class MeasurementState : public windowtest::WindowStateFixture {};

} // namespace

TEST_F(MeasurementState, StartsHiddenWithoutRows) {
    const std::unique_ptr<PlotWindowState> state = makeState();
    EXPECT_FALSE(state->isMeasurementPanelPresented());
    EXPECT_TRUE(state->measurementRows().empty());
    EXPECT_EQ(state->selectedMeasurementRowId(), std::nullopt);
    EXPECT_EQ(state->measurementPanelSettings(), MeasurementPanelSettings{});
}

// The steps depend on each other. A count of 1 means an operation emitted that signal once, and
// changed() fires once per operation even when several specific signals fire. All-zero rows show
// that no-op operations stay silent.
TEST_F(MeasurementState, OperationsAnnounceWhatTheyChangeOnce) {
    const std::unique_ptr<PlotWindowState> state = makeState();
    runEventLoop();
    MeasurementSignals spies(*state);
    using Counts = std::map<std::string, qsizetype>;
    // Positional arguments go in the order rows, selection, settings, presented, changed.
    const auto counts = [](qsizetype rows, qsizetype selection, qsizetype settings, qsizetype presented,
                           qsizetype changed) {
        return Counts{{"rows", rows},
                      {"selection", selection},
                      {"settings", settings},
                      {"presented", presented},
                      {"changed", changed}};
    };
    // Some steps pin down edge cases. Selecting unknown id 42 clears the selection and emits,
    // rather than being ignored. After row 2 is removed, the next add gets 3: ids are not reused.
    // Hiding the panel leaves rows and selection as they were.
    const struct {
        const char* name;
        std::function<void()> operation;
        Counts expected;
        std::vector<int> rowsAfter;
        std::optional<int> selectedAfter;
    } steps[] = {
        {"the first row: listed, selected, panel shown",
         [&] { state->addMeasurementRow(fullMeasurementRow()); },
         counts(1, 1, 0, 1, 1),
         {1},
         1},
        {"a second row takes the next id and the selection",
         [&] { state->addMeasurementRow(sparseMeasurementRow()); },
         counts(1, 1, 0, 0, 1),
         {1, 2},
         2},
        {"selecting the first",
         [&] { state->setSelectedMeasurementRowId(1); },
         counts(0, 1, 0, 0, 1),
         {1, 2},
         1},
        {"selecting it again changes nothing",
         [&] { state->setSelectedMeasurementRowId(1); },
         counts(0, 0, 0, 0, 0),
         {1, 2},
         1},
        {"an unknown id selects nothing",
         [&] { state->setSelectedMeasurementRowId(42); },
         counts(0, 1, 0, 0, 1),
         {1, 2},
         std::nullopt},
        {"new settings",
         [&] { state->setMeasurementPanelSettings(sidebandSettings()); },
         counts(0, 0, 1, 0, 1),
         {1, 2},
         std::nullopt},
        {"the same settings again",
         [&] { state->setMeasurementPanelSettings(sidebandSettings()); },
         counts(0, 0, 0, 0, 0),
         {1, 2},
         std::nullopt},
        {"select the second row",
         [&] { state->setSelectedMeasurementRowId(2); },
         counts(0, 1, 0, 0, 1),
         {1, 2},
         2},
        {"removing the selected row drops the selection",
         [&] { state->removeMeasurementRows({2}); },
         counts(1, 1, 0, 0, 1),
         {1},
         std::nullopt},
        {"removing an unknown id changes nothing",
         [&] { state->removeMeasurementRows({7}); },
         counts(0, 0, 0, 0, 0),
         {1},
         std::nullopt},
        {"ids are never given twice",
         [&] { state->addMeasurementRow(sparseMeasurementRow()); },
         counts(1, 1, 0, 0, 1),
         {1, 3},
         3},
        {"hiding the panel",
         [&] { state->setIsMeasurementPanelPresented(false); },
         counts(0, 0, 0, 1, 1),
         {1, 3},
         3},
    };
    // SCOPED_TRACE attaches the step name to any failure in this iteration.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        spies.clear();
        step.operation();
        EXPECT_EQ(spies.counts(), step.expected);
        EXPECT_EQ(idsOf(state->measurementRows()), step.rowsAfter);
        EXPECT_EQ(state->selectedMeasurementRowId(), step.selectedAfter);
    }
}

TEST_F(MeasurementState, AddingAddsTheRowAsGiven) {
    const std::unique_ptr<PlotWindowState> state = makeState();
    MeasurementRow row = fullMeasurementRow();
    row.id = 99; // the window gives the id
    // The returned id replaces the 99 set above.
    const int id = state->addMeasurementRow(row);
    ASSERT_EQ(state->measurementRows().size(), 1U);
    // With the assigned id copied in, the comparison checks that every other field was stored
    // unchanged.
    row.id = id;
    EXPECT_EQ(state->measurementRows().front(), row);
}

// Covers a snapshot round trip between two separate states.
TEST_F(MeasurementState, DuplicateKeepsRowsSettingsAndSelection) {
    const std::unique_ptr<PlotWindowState> source = makeState();
    load(*source, 1);
    source->addMeasurementRow(fullMeasurementRow());
    source->addMeasurementRow(sparseMeasurementRow());
    source->setSelectedMeasurementRowId(1);
    source->setMeasurementPanelSettings(sidebandSettings());

    const std::unique_ptr<PlotWindowState> copy = makeState();
    // Applies the source's snapshot to a fresh state. The event loop then runs so queued work
    // settles before anything is compared.
    copy->applySnapshot(source->makeSnapshot());
    runEventLoop();
    EXPECT_EQ(copy->measurementRows(), source->measurementRows());
    EXPECT_EQ(copy->selectedMeasurementRowId(), 1);
    EXPECT_EQ(copy->measurementPanelSettings(), sidebandSettings());
    // The copy is presented because the source's first added row showed its panel.
    EXPECT_TRUE(copy->isMeasurementPanelPresented());
    // The copy's next row gets an id neither window has used.
    EXPECT_EQ(copy->addMeasurementRow(sparseMeasurementRow()), 3);
    // The two windows' rows are apart from here on.
    EXPECT_EQ(source->measurementRows().size(), 2U);
}

// Both a Clear All and removing the only loaded series must empty the rows and selection while
// leaving the sideband settings in place.
TEST_F(MeasurementState, ClearAllAndLosingTheLastSeriesDropTheRowsButKeepTheSettings) {
    const struct {
        const char* name;
        std::function<void(PlotWindowState&, const std::vector<QUuid>&)> clear;
    } cases[] = {
        {"Clear All", [](PlotWindowState& state, const std::vector<QUuid>&) { state.clearAll(); }},
        {"the last series removed",
         [](PlotWindowState& state, const std::vector<QUuid>& ids) {
             // Removing every id that load returned leaves the store with no series.
             state.seriesStore().removeSeries(QSet<QUuid>(ids.begin(), ids.end()));
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::unique_ptr<PlotWindowState> state = makeState();
        // load returns the ids of the loaded series; only the second case uses them.
        const std::vector<QUuid> ids = load(*state, 1);
        // Lets loading settle before the row is added, so it is the clear that follows which drops
        // it.
        runEventLoop();
        state->addMeasurementRow(fullMeasurementRow());
        state->setMeasurementPanelSettings(sidebandSettings());
        testCase.clear(*state, ids);
        // Runs queued events before checking, so a row drop that reaches the state through the
        // event loop is seen as well as a direct one.
        runEventLoop();
        EXPECT_TRUE(state->measurementRows().empty());
        EXPECT_EQ(state->selectedMeasurementRowId(), std::nullopt);
        EXPECT_EQ(state->measurementPanelSettings(), sidebandSettings());
    }
}
