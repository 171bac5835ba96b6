/*
 * Tests the back and forward list of plot views. recordChange stores the view being left, with its
 * kind and time: continuous changes close in time merge into one entry, and step changes never do.
 * goBack and goForward take the view now shown and return the one to show, or nullopt at either
 * end. Recording a new view discards everything ahead, and the list is capped at maximumEntries,
 * dropping the oldest first.
 */
#include "windows/ViewHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace halvane;
using namespace std::chrono_literals;

namespace {

// Views told apart by their x zoom's lower end.
PlotView viewAt(double lo) {
    // The y zoom is left unset, so equality between these views turns on the x interval alone.
    return PlotView{Interval{lo, lo + 1.0}, std::nullopt};
}

// A fixed epoch, so each step's time is only its offset and the runs are reproducible.
const ViewHistory::TimePoint start{};

struct Step {
    const char* what;
    double leavingLo;
    ViewChangeKind kind;
    std::chrono::milliseconds at;
};

// Reads zoomDomain through ->, so it relies on every stored view having come from viewAt.
std::vector<double> backLows(const ViewHistory& history) {
    std::vector<double> lows;
    for (const PlotView& view : history.backEntries()) {
        lows.push_back(view.zoomDomain->lo);
    }
    return lows;
}

TEST(ViewHistory, ContinuousChangesLessThanHalfASecondApartMakeOneEntry) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        // The gap is measured from the previous change, not from the first of the run. At 0, 100
        // and 550 ms the changes merge because neither gap reaches 500 ms, while a gap of exactly
        // 500 ms does not merge.
        std::vector<double> expectedBack;
    } cases[] = {
        {"three wheel steps in quick succession",
         {{"wheel", 1.0, ViewChangeKind::continuous, 0ms},
          {"wheel", 2.0, ViewChangeKind::continuous, 100ms},
          {"wheel", 3.0, ViewChangeKind::continuous, 550ms}},
         {1.0}},
        {"a pause of exactly half a second starts a new entry",
         {{"wheel", 1.0, ViewChangeKind::continuous, 0ms}, {"wheel", 2.0, ViewChangeKind::continuous, 500ms}},
         {1.0, 2.0}},
        {"a key between wheel steps separates them",
         {{"wheel", 1.0, ViewChangeKind::continuous, 0ms},
          {"key", 2.0, ViewChangeKind::step, 100ms},
          {"wheel", 3.0, ViewChangeKind::continuous, 200ms}},
         {1.0, 2.0, 3.0}},
        {"key steps never coalesce",
         {{"key", 1.0, ViewChangeKind::step, 0ms}, {"key", 2.0, ViewChangeKind::step, 10ms}},
         {1.0, 2.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHistory history;
        for (const Step& step : c.steps) {
            history.recordChange(viewAt(step.leavingLo), step.kind, start + step.at);
        }
        EXPECT_EQ(backLows(history), c.expectedBack);
        EXPECT_FALSE(history.canGoForward());
    }
}

TEST(ViewHistory, BackAndForwardWalkTheListAndANewViewDropsTheForwardPart) {
    ViewHistory history;
    // Each recorded view is the one being left, so after two records the back list holds 1 and 2,
    // and the shown view 3 is held only by the caller.
    history.recordChange(viewAt(1.0), ViewChangeKind::step, start);
    history.recordChange(viewAt(2.0), ViewChangeKind::step, start + 1s);
    // Now showing view 3.
    EXPECT_EQ(history.goBack(viewAt(3.0)), viewAt(2.0));
    EXPECT_EQ(history.goBack(viewAt(2.0)), viewAt(1.0));
    // At the oldest entry Back returns nothing and keeps the list intact, so Forward still reaches
    // view 2.
    EXPECT_EQ(history.goBack(viewAt(1.0)), std::nullopt);
    EXPECT_EQ(history.goForward(viewAt(1.0)), viewAt(2.0));
    EXPECT_TRUE(history.canGoForward());

    // A new view while view 2 is shown: view 3 is gone for good.
    history.recordChange(viewAt(2.0), ViewChangeKind::step, start + 2s);
    EXPECT_FALSE(history.canGoForward());
    EXPECT_EQ(history.goForward(viewAt(4.0)), std::nullopt);
    EXPECT_EQ(backLows(history), (std::vector<double>{1.0, 2.0}));
}

// Back breaks a run of continuous changes. The wheel step 100 ms later records view 1 as a fresh
// entry and drops view 2 from the forward side, instead of merging with the entry Back consumed.
TEST(ViewHistory, AWheelStepRightAfterBackIsAnEntryOfItsOwn) {
    ViewHistory history;
    history.recordChange(viewAt(1.0), ViewChangeKind::continuous, start);
    ASSERT_EQ(history.goBack(viewAt(2.0)), viewAt(1.0));
    history.recordChange(viewAt(1.0), ViewChangeKind::continuous, start + 100ms);
    EXPECT_EQ(backLows(history), (std::vector<double>{1.0}));
    EXPECT_FALSE(history.canGoForward());
}

TEST(ViewHistory, KeepsOnlyTheNewestEntries) {
    ViewHistory history;
    // Five more entries than the cap, one second apart so none merge. The five oldest (lows 0 to
    // 4) are dropped, leaving 5 as the oldest and total − 1 as the newest.
    const int total = static_cast<int>(ViewHistory::maximumEntries) + 5;
    for (int i = 0; i < total; ++i) {
        history.recordChange(viewAt(i), ViewChangeKind::step, start + std::chrono::seconds(i));
    }
    ASSERT_EQ(history.backEntries().size(), ViewHistory::maximumEntries);
    EXPECT_EQ(history.backEntries().front(), viewAt(5.0));
    EXPECT_EQ(history.backEntries().back(), viewAt(total - 1));
}

} // namespace
