// The undo history of a plot window: which user changes become steps, what undo and redo put
// back, how continuous edits coalesce, and that the window's derived flags follow as after a change
// made by hand.

#include "windows/PlotTitles.h"
#include "windows/PlotWindowState.h"

#include "MeasurementRowSamples.h"
#include "WindowStateFixture.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace halvane;
using windowtest::runEventLoop;

namespace {

using WindowUndoTest = windowtest::WindowStateFixture;

// The reference of 5001 Å sits on the middle of the three samples, 5000 to 5002 Å, that the
// fixture's spectra hold, with a symmetric ±300 km/s range.
const PlotXAxisMode velocityMode = PlotXAxisMode::velocity(5001.0, Interval{-300.0, 300.0});

// Each call creates a new random id, so two overlays built here never compare equal.
VelocityOverlayEntry overlayAt(double referenceWavelength) {
    return VelocityOverlayEntry{
        QUuid::createUuid(), QStringLiteral("line"), referenceWavelength, {-300.0, 300.0}};
}

/// One user change made through the state's stores, with what it should be called.
struct EditCase {
    // Names the case in SCOPED_TRACE.
    std::string label;
    // The text the undo stack must show for the step.
    QString stepText;
    // Whether the change alters samples, in which case undo and redo must both raise the store's
    // data version.
    bool changesSeries;
    // Receives the state and the ids of its two loaded series.
    std::function<void(PlotWindowState&, const std::vector<QUuid>&)> change;
};

// Each case makes its store calls inside one recordUndoStep, so it yields exactly one step however
// many calls it makes.
std::vector<EditCase> editCases() {
    return {
        {"hide", QStringLiteral("Hide s0.fits"), true,
         [](PlotWindowState& s, const auto& ids) { s.seriesStore().setVisibility(ids[0], false); }},
        {"colour", QStringLiteral("Change Colour"), true,
         [](PlotWindowState& s, const auto& ids) {
             // Colours only the second series, so the step must record a per-series edit rather
             // than a window-wide one.
             s.seriesStore().setColor({ids[1]}, SeriesColor::rgb(0x123456));
         }},
        {"shifts", QStringLiteral("Apply Shifts"), true,
         [](PlotWindowState& s, const auto& ids) {
             // One call shifts both series and is still a single step.
             s.seriesStore().setShifts({ids[0], ids[1]}, 2.5, -0.5);
         }},
        {"normalise", QStringLiteral("Normalise"), true,
         [](PlotWindowState& s, const auto&) {
             // The interval spans the whole sample range of both spectra. An ASSERT inside the
             // lambda returns only from the lambda, so a failure is reported without stopping the
             // loop over cases.
             ASSERT_TRUE(s.seriesStore().normalise(Interval{5000.0, 5002.0}));
         }},
        {"remove", QStringLiteral("Remove Series"), true,
         [](PlotWindowState& s, const auto& ids) { s.seriesStore().removeSeries({ids[0]}); }},
        {"lines", QStringLiteral("Annotate Range"), false,
         [](PlotWindowState& s, const auto&) { s.chartSettingsStore().enableLinesInRange(4800.0, 4900.0); }},
        {"title", QStringLiteral("Change Chart Title"), false,
         [](PlotWindowState& s, const auto&) {
             s.chartSettingsStore().setCustomChartTitle(QStringLiteral("Vega"));
         }},
        {"y label", QStringLiteral("Change Y Axis Label"), false,
         [](PlotWindowState& s, const auto&) {
             s.chartSettingsStore().setYAxisLabelOption(YAxisLabelOption::flux);
         }},
        {"velocity create", QStringLiteral("Create Velocity Plot"), false,
         [](PlotWindowState& s, const auto&) {
             // Three separate changes (mode, zoom and overlays) inside one step, which undo must
             // take back together.
             s.setXAxisMode(velocityMode);
             s.setZoomDomain(Interval{4996.0, 5006.0});
             s.setVelocityOverlays({overlayAt(5001.0)});
         }},
        {"overlay normalise", QStringLiteral("Stop Normalising Overlays"), false,
         [](PlotWindowState& s, const auto&) { s.setNormaliseVelocityOverlays(false); }},
        {"overlay shift", QStringLiteral("Change Overlay Y Shift"), false,
         [](PlotWindowState& s, const auto&) { s.setVelocityOverlayYShift(0.4); }},
        {"measure", QStringLiteral("Measure Line"), false,
         [](PlotWindowState& s, const auto&) { s.addMeasurementRow(windowtest::fullMeasurementRow()); }},
    };
}

/// One keystroke in the chart title field.
void typeTitle(PlotWindowState& state, const QString& title) {
    // The "title" key marks the field. Successive calls with the same key merge into one step
    // until endContinuousEdit, or until a step for another field comes between.
    state.recordUndoStep(QStringLiteral("Change Chart Title"), QStringLiteral("title"),
                         [&] { state.chartSettingsStore().setCustomChartTitle(title); });
}

} // namespace

TEST_F(WindowUndoTest, EachEditIsOneStepThatUndoAndRedoTakeBackAndForth) {
    for (const EditCase& edit : editCases()) {
        SCOPED_TRACE(edit.label);
        // A fresh state for each case, so steps never mix between cases.
        const auto state = makeState();
        // Two series, written as s0.fits and s1.fits through the fixture's file counter.
        const std::vector<QUuid> ids = load(*state, 2);
        // The second series is shifted along x, so its mean over a selection differs from the
        // first's and normalising has something to scale.
        state->seriesStore().setShifts({ids[1]}, 1.0, 0.0);
        runEventLoop();
        // Taken after the event loop has run, so the derived flags have settled before the edit.
        const WindowEditState before = state->editState();

        // The form without a field key, so this step never merges with another.
        state->recordUndoStep(edit.stepText, [&] { edit.change(*state, ids); });
        const WindowEditState after = state->editState();
        // A case that changed nothing would leave no step, and the checks below would then pass
        // without testing anything.
        ASSERT_TRUE(differInEdits(before, after)) << "the case must edit something";
        ASSERT_EQ(state->undoStack().count(), 1);
        EXPECT_EQ(state->undoStack().undoText(), edit.stepText);

        const long long versionBeforeUndo = state->seriesStore().dataVersion();
        state->undoStack().undo();
        // Undo must give back the whole edit state from before, not only the field the case
        // touched.
        EXPECT_FALSE(differInEdits(state->editState(), before));
        EXPECT_EQ(state->undoStack().redoText(), edit.stepText);
        const long long versionAfterUndo = state->seriesStore().dataVersion();
        // Undo puts the old samples back yet still raises the version. Only edits that leave
        // samples alone keep the version where it was.
        if (edit.changesSeries) {
            EXPECT_GT(versionAfterUndo, versionBeforeUndo) << "a chart cache must never match again";
        } else {
            EXPECT_EQ(versionAfterUndo, versionBeforeUndo) << "the samples did not change";
        }

        state->undoStack().redo();
        EXPECT_FALSE(differInEdits(state->editState(), after));
        if (edit.changesSeries) {
            EXPECT_GT(state->seriesStore().dataVersion(), versionAfterUndo);
        }
        EXPECT_EQ(state->undoStack().count(), 1) << "undo and redo record nothing";
    }
}

TEST_F(WindowUndoTest, ChangesThatEditNothingOrMadeOutsideAStepLeaveNoStep) {
    const auto state = makeState();
    const std::vector<QUuid> ids = load(*state, 1);
    runEventLoop();
    // A fresh state already has an empty title, so setting it again changes nothing. Zooming and
    // the sidebar and panel flags are not edits.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"same title", [&] { state->chartSettingsStore().setCustomChartTitle(QString()); }},
        {"zoom",
         [&] {
             state->navigateTo(PlotView{Interval{5000.0, 5001.0}, std::nullopt}, ViewChangeKind::step);
         }},
        {"sidebar", [&] { state->setIsSeriesSidebarPresented(false); }},
        {"panel", [&] { state->setIsMeasurementPanelPresented(true); }},
    };
    // The changes run one after another on the same state, and the count must stay at zero after
    // each.
    for (const auto& [label, change] : cases) {
        state->recordUndoStep(QStringLiteral("Step"), change);
        EXPECT_EQ(state->undoStack().count(), 0) << label;
    }
    // Programmatic changes (snapshots, sessions) go to the stores directly.
    state->seriesStore().setColor({ids[0]}, SeriesColor::rgb(0xABCDEF));
    state->chartSettingsStore().setCustomChartTitle(QStringLiteral("Set by a session"));
    EXPECT_EQ(state->undoStack().count(), 0);
}

TEST_F(WindowUndoTest, UndoKeepsTheViewUnlessTheStepChangedIt) {
    const auto state = makeState();
    const std::vector<QUuid> ids = load(*state, 1);
    runEventLoop();
    state->recordUndoStep(QStringLiteral("Change Colour"),
                          [&] { state->seriesStore().setColor({ids[0]}, SeriesColor::rgb(0x112233)); });
    // A zoom in both x and y, made by navigation outside any step and after the colour step.
    const PlotView zoomed{Interval{5000.5, 5001.5}, Interval{0.5, 2.5}};
    state->navigateTo(zoomed, ViewChangeKind::step);

    // Undoing the colour restores only what that step recorded, so the later zoom stays.
    state->undoStack().undo();
    EXPECT_EQ(state->view(), zoomed) << "undoing a colour keeps the zoom made since";
    state->undoStack().redo();
    EXPECT_EQ(state->view(), zoomed);

    // A velocity plot panned after an edit stays panned when the edit is undone.
    state->recordUndoStep(QStringLiteral("Create Velocity Plot"), [&] {
        state->setXAxisMode(velocityMode);
        state->setVelocityOverlays({overlayAt(5001.0)});
    });
    state->recordUndoStep(QStringLiteral("Change Overlay Y Shift"),
                          [&] { state->setVelocityOverlayYShift(0.2); });
    // The pan is set directly, outside any step, after the Y shift step.
    const PlotXAxisMode panned = velocityMode.showingVelocityDomain(Interval{-100.0, 50.0});
    state->setXAxisMode(panned);
    // Only the Y shift step is undone here, so the pan made after it must survive.
    state->undoStack().undo();
    EXPECT_EQ(state->velocityOverlayYShift(), 0.0);
    EXPECT_EQ(state->xAxisMode(), panned);

    // Creating the velocity plot changed the view, so undoing it brings the wavelength view back.
    state->undoStack().undo();
    // Undoing the create step takes back both the mode and the overlays it set, in one undo.
    EXPECT_EQ(state->xAxisMode(), PlotXAxisMode::wavelength());
    EXPECT_TRUE(state->velocityOverlays().empty());
    EXPECT_EQ(state->view(), zoomed);
}

TEST_F(WindowUndoTest, ClearAllUndoBringsBackSeriesColoursShiftsAndViewWithoutCopyingSamples) {
    const auto state = makeState();
    const std::vector<QUuid> ids = load(*state, 2);
    // Colour, shift and title are set outside any step, so they form the starting state that
    // undoing Clear All must restore.
    state->seriesStore().setColor({ids[0]}, SeriesColor::rgb(0x0000FF));
    state->seriesStore().setShifts({ids[1]}, 1.5, 0.25);
    state->chartSettingsStore().setCustomChartTitle(QStringLiteral("Pair"));
    runEventLoop();
    const PlotView zoomed{Interval{5000.5, 5001.5}, std::nullopt};
    state->navigateTo(zoomed, ViewChangeKind::step);
    // Kept from before the clear, so the sample pointers can be compared after undo.
    const std::vector<SeriesEntry> original = state->seriesStore().series();
    const QString titleBefore = windowTitle(original);

    // The whole clear is one step; running the event loop lets the loaded flag follow.
    state->recordUndoStep(QStringLiteral("Clear All"), [&] { state->clearAll(); });
    runEventLoop();
    ASSERT_TRUE(state->seriesStore().series().empty());
    EXPECT_FALSE(state->hasLoadedSeries());
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QString()) << "the plot was reset";

    state->undoStack().undo();
    runEventLoop();
    const std::vector<SeriesEntry>& restored = state->seriesStore().series();
    ASSERT_EQ(restored.size(), 2U);
    EXPECT_TRUE(sameSeriesEdits(restored, original));
    // Compares pointers, not values: undo must reuse the same sample arrays the series held before
    // the clear.
    for (std::size_t i = 0; i < restored.size(); ++i) {
        EXPECT_EQ(restored[i].points.get(), original[i].points.get()) << "samples are shared, not copied";
    }
    EXPECT_EQ(restored[0].color, SeriesColor::rgb(0x0000FF));
    EXPECT_EQ(restored[1].xShift, 1.5);
    EXPECT_EQ(restored[1].yShift, 0.25);
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QStringLiteral("Pair"));
    EXPECT_EQ(state->view(), zoomed);
    EXPECT_EQ(windowTitle(restored), titleBefore);
    EXPECT_TRUE(state->hasLoadedSeries());
    EXPECT_TRUE(state->hasVisibleSeries());

    // The colour rotation comes back with the series.
    const int rotation = state->seriesStore().colorIndex();
    // Redo clears again and resets the view to its default.
    state->undoStack().redo();
    runEventLoop();
    EXPECT_TRUE(state->seriesStore().series().empty());
    EXPECT_EQ(state->view(), PlotView{});
    // Undo must restore the same colour index, so series loaded afterwards keep the colour
    // rotation they would have had.
    state->undoStack().undo();
    EXPECT_EQ(state->seriesStore().colorIndex(), rotation);
}

TEST_F(WindowUndoTest, UndoingTheOnlyAddResetsThePlotAndRedoBringsTheSeriesBack) {
    const auto state = makeState();
    runEventLoop();
    // The spies attach before the add but are cleared after it, so their counts cover only the
    // undo and the redo.
    QSignalSpy loadedSpy(state.get(), &PlotWindowState::hasLoadedSeriesChanged);
    QSignalSpy visibleSpy(state.get(), &PlotWindowState::hasVisibleSeriesChanged);
    std::vector<QUuid> ids;
    state->recordUndoStep(QStringLiteral("Add s0.fits"), [&] { ids = load(*state, 1); });
    runEventLoop();
    ASSERT_TRUE(state->hasLoadedSeries());
    // Title and zoom change without a step after the add, yet undoing the add must clear them too,
    // because it leaves no series at all.
    state->chartSettingsStore().setCustomChartTitle(QStringLiteral("Typed without a step"));
    state->setZoomDomain(Interval{5000.0, 5001.0});
    loadedSpy.clear();
    visibleSpy.clear();

    state->undoStack().undo();
    EXPECT_TRUE(state->hasLoadedSeries()) << "the flags follow on the event loop";
    runEventLoop();
    EXPECT_FALSE(state->hasLoadedSeries());
    EXPECT_FALSE(state->hasVisibleSeries());
    // Each flag signals once on undo, going from true to false.
    EXPECT_EQ(loadedSpy.count(), 1);
    EXPECT_EQ(visibleSpy.count(), 1);
    EXPECT_EQ(state->zoomDomain(), std::nullopt);
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QString());
    // With no series left, the window title matches the one for an empty list.
    EXPECT_EQ(windowTitle(state->seriesStore().series()), windowTitle({}));

    // Redo brings back the same series id, not a reloaded copy with a new id.
    state->undoStack().redo();
    runEventLoop();
    ASSERT_EQ(state->seriesStore().series().size(), 1U);
    EXPECT_EQ(state->seriesStore().series()[0].id, ids[0]);
    EXPECT_TRUE(state->hasLoadedSeries());
    EXPECT_TRUE(state->hasVisibleSeries());
    // One emission from the undo and one from the redo.
    EXPECT_EQ(loadedSpy.count(), 2);
    EXPECT_NE(windowTitle(state->seriesStore().series()), windowTitle({}));
}

TEST_F(WindowUndoTest, HidingTheLastVisibleSeriesAndUndoingItMovesTheVisibleFlag) {
    const auto state = makeState();
    const std::vector<QUuid> ids = load(*state, 1);
    runEventLoop();
    state->recordUndoStep(QStringLiteral("Hide s0.fits"),
                          [&] { state->seriesStore().setVisibility(ids[0], false); });
    runEventLoop();
    ASSERT_FALSE(state->hasVisibleSeries());
    // The spy starts after the hide, so it counts only the flag change that the undo causes.
    QSignalSpy visibleSpy(state.get(), &PlotWindowState::hasVisibleSeriesChanged);

    state->undoStack().undo();
    runEventLoop();
    EXPECT_TRUE(state->hasVisibleSeries());
    EXPECT_TRUE(state->hasLoadedSeries());
    EXPECT_EQ(visibleSpy.count(), 1);
}

TEST_F(WindowUndoTest, ContinuousEditsOfOneFieldCoalesceUntilTheFieldIsLeft) {
    const auto state = makeState();
    runEventLoop();
    // Uses the key "shift", distinct from the title's key, so these steps merge only with each
    // other.
    const auto shift = [&](double value) {
        state->recordUndoStep(QStringLiteral("Change Overlay Y Shift"), QStringLiteral("shift"),
                              [&] { state->setVelocityOverlayYShift(value); });
    };

    // Three keystrokes with the same key merge into one step.
    typeTitle(*state, QStringLiteral("V"));
    typeTitle(*state, QStringLiteral("Ve"));
    typeTitle(*state, QStringLiteral("Veg"));
    EXPECT_EQ(state->undoStack().count(), 1);

    // Ends the bout, so the next keystroke opens a new step even with the same key.
    state->endContinuousEdit();
    typeTitle(*state, QStringLiteral("Vega"));
    EXPECT_EQ(state->undoStack().count(), 2) << "leaving the field ends the step";

    shift(0.1);
    shift(0.2);
    typeTitle(*state, QStringLiteral("Vega A"));
    EXPECT_EQ(state->undoStack().count(), 4) << "another field in between separates the steps";

    // Undo walks back through the four steps in turn: "Vega A", the merged shifts, "Vega", then
    // the first bout, whose start was the empty title.
    state->undoStack().undo();
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QStringLiteral("Vega"));
    state->undoStack().undo();
    EXPECT_EQ(state->velocityOverlayYShift(), 0.0) << "the stepper's steps were one step";
    state->undoStack().undo();
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QStringLiteral("Veg"));
    state->undoStack().undo();
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QString());
}

TEST_F(WindowUndoTest, AStepMadeAndUndoneBetweenTwoBoutsOfTypingKeepsThemApart) {
    const auto state = makeState();
    runEventLoop();
    typeTitle(*state, QStringLiteral("A"));
    // A step with no key ends the title bout. Undoing it leaves a redo entry, which the next
    // keystroke discards.
    state->recordUndoStep(QStringLiteral("Change Y Axis Label"),
                          [&] { state->chartSettingsStore().setYAxisLabelOption(YAxisLabelOption::flux); });
    state->undoStack().undo();
    typeTitle(*state, QStringLiteral("AB"));

    // Two steps remain, "A" and "AB"; the y label step left the stack when "AB" was pushed over
    // its redo entry.
    EXPECT_EQ(state->undoStack().count(), 2);
    state->undoStack().undo();
    EXPECT_EQ(state->chartSettingsStore().customChartTitle(), QStringLiteral("A"));
    // The label stays at its default, since its step was undone and then dropped rather than
    // redone.
    EXPECT_EQ(state->chartSettingsStore().yAxisLabelOption(), YAxisLabelOption::relativeIntensity);
}

TEST_F(WindowUndoTest, AContinuousEditThatReturnsToItsStartLeavesNoStep) {
    const auto state = makeState();
    runEventLoop();
    // The title goes from empty to A, AB, A and back to empty. The merged step would change
    // nothing, so it is dropped rather than kept.
    for (const QString& text : {QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("A"), QString()}) {
        typeTitle(*state, text);
    }
    EXPECT_EQ(state->undoStack().count(), 0);
    EXPECT_FALSE(state->undoStack().canUndo());
}

TEST_F(WindowUndoTest, WindowsOpenedFromSnapshotsStartWithAnEmptyHistory) {
    const auto source = makeState();
    std::vector<QUuid> ids;
    // Two steps on the source: adding one series, then colouring it.
    source->recordUndoStep(QStringLiteral("Add s0.fits"), [&] { ids = load(*source, 1); });
    source->recordUndoStep(QStringLiteral("Change Colour"),
                           [&] { source->seriesStore().setColor({ids[0]}, SeriesColor::rgb(0x445566)); });
    ASSERT_EQ(source->undoStack().count(), 2);

    const auto duplicate = makeState();
    // A full snapshot and a selection snapshot over 5000 to 5001 Å both carry content but not the
    // undo stack. Making them leaves the source's two steps in place.
    duplicate->applySnapshot(source->makeSnapshot());
    const auto selection = makeState();
    selection->applySnapshot(source->makeSelectionSnapshot(Interval{5000.0, 5001.0}));
    runEventLoop();
    EXPECT_EQ(duplicate->seriesStore().series().size(), 1U);
    EXPECT_EQ(duplicate->undoStack().count(), 0);
    EXPECT_EQ(selection->undoStack().count(), 0);
    EXPECT_EQ(source->undoStack().count(), 2);
}
