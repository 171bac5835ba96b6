// The autosave's schedule: a write follows a quiet moment after the last change, but a stream of
// changes never holds it back longer than the ceiling after the first unwritten one.
#include "recovery/AutosaveSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace halvane {
namespace {

using std::chrono::milliseconds;

struct ScheduleCase {
    std::string name;
    AutosaveTiming timing;
    std::vector<long long> changeTimesMs;
    long long expectedDueMs;
};

PendingChanges pendingOf(const std::vector<long long>& changeTimesMs) {
    std::optional<PendingChanges> pending;
    for (const long long time : changeTimesMs) {
        pending = pendingAfterChange(pending, milliseconds(time));
    }
    return *pending;
}

TEST(AutosaveScheduleTest, DueTimeFollowsTheQuietPeriodUpToTheCeiling) {
    const AutosaveTiming standard{milliseconds(500), milliseconds(2000)};
    const std::vector<ScheduleCase> cases = {
        {"one change waits the quiet period", standard, {1000}, 1500},
        {"a later change moves the write on", standard, {0, 300}, 800},
        {"a change just before the ceiling is capped by it", standard, {0, 1800}, 2000},
        {"a steady stream is written at the ceiling", standard, {0, 400, 800, 1200, 1600, 2000, 2400}, 2000},
        {"changes at one moment count once", standard, {700, 700, 700}, 1200},
        {"a clock reading earlier than the last change keeps the last", standard, {0, 900, 600}, 1400},
        {"a quiet period longer than the ceiling never passes it",
         {milliseconds(5000), milliseconds(2000)},
         {10},
         2010},
        {"a short ceiling for quick drivers", {milliseconds(20), milliseconds(50)}, {0, 15, 30, 45}, 50},
    };
    for (const ScheduleCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(autosaveDueTime(pendingOf(row.changeTimesMs), row.timing), milliseconds(row.expectedDueMs));
    }
}

TEST(AutosaveScheduleTest, FirstChangeIsKeptWhileChangesWait) {
    const PendingChanges pending = pendingOf({100, 250, 900});
    EXPECT_EQ(pending.firstChange, milliseconds(100));
    EXPECT_EQ(pending.lastChange, milliseconds(900));
    // After a write the next change starts a new run.
    EXPECT_EQ(pendingAfterChange(std::nullopt, milliseconds(3000)),
              (PendingChanges{milliseconds(3000), milliseconds(3000)}));
}

// Seeded random streams of changes, played against the rule as the autosave plays it (a write at
// the due time ends a run; the next change starts another): every change is on disk within the
// ceiling, and a write comes early only because the ceiling forces it.
TEST(AutosaveScheduleTest, RandomStreamsAreWrittenWithinTheCeiling) {
    const AutosaveTiming timing{milliseconds(500), milliseconds(2000)};
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> gapMs(0, 900);
    for (int stream = 0; stream < 200; ++stream) {
        SCOPED_TRACE("stream " + std::to_string(stream));
        std::vector<milliseconds> changes{milliseconds(gapMs(random))};
        for (int index = 1; index < 40; ++index) {
            changes.push_back(changes.back() + milliseconds(gapMs(random)));
        }
        std::vector<milliseconds> writes;
        std::optional<PendingChanges> pending;
        for (const milliseconds change : changes) {
            if (pending && autosaveDueTime(*pending, timing) <= change) {
                writes.push_back(autosaveDueTime(*pending, timing));
                const bool quiet = pending->lastChange + timing.quietPeriod == writes.back();
                const bool forced = pending->firstChange + timing.ceiling == writes.back();
                EXPECT_TRUE(quiet || forced) << "write at " << writes.back().count();
                pending.reset();
            }
            pending = pendingAfterChange(pending, change);
        }
        writes.push_back(autosaveDueTime(*pending, timing));
        for (const milliseconds change : changes) {
            const auto written = std::lower_bound(writes.begin(), writes.end(), change);
            ASSERT_NE(written, writes.end());
            EXPECT_LE(*written - change, timing.ceiling) << "change at " << change.count();
        }
    }
}

} // namespace
} // namespace halvane
