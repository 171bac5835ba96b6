/*
 * Pure arithmetic on the autosave's pending changes, with no clock or timer of its own.
 */
#include "AutosaveSchedule.h"

#include <algorithm>

namespace halvane {

PendingChanges pendingAfterChange(const std::optional<PendingChanges>& pending, AutosaveTime now) {
    if (!pending) {
        return PendingChanges{now, now};
    }
    return PendingChanges{pending->firstChange, std::max(pending->lastChange, now)};
}

AutosaveTime autosaveDueTime(const PendingChanges& pending, const AutosaveTiming& timing) {
    // With the default timing, first 0 and last 1800 ms give min(2300, 2000), so 2000.
    return std::min(pending.lastChange + timing.quietPeriod, pending.firstChange + timing.ceiling);
}

} // namespace halvane
