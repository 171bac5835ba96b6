#pragma once

#include <chrono>
#include <optional>

namespace halvane {

/// A moment on the autosave's clock (milliseconds since an arbitrary origin, never going back).
using AutosaveTime = std::chrono::milliseconds;

/// How long the autosave waits: a write follows `quietPeriod` after the last change, but never later
/// than `ceiling` after the first change that is not yet written, so a steady stream of changes
/// still reaches the disk.
struct AutosaveTiming {
    std::chrono::milliseconds quietPeriod{500};
    std::chrono::milliseconds ceiling{2000};

    bool operator==(const AutosaveTiming&) const = default;
};

/// The changes that are not yet written: when the first and the last of them happened.
struct PendingChanges {
    AutosaveTime firstChange{};
    AutosaveTime lastChange{};

    bool operator==(const PendingChanges&) const = default;
};

/// The pending changes once a change happens at `now`: the first change is kept when one waits.
PendingChanges pendingAfterChange(const std::optional<PendingChanges>& pending, AutosaveTime now);

/// When the pending changes are to be written: the earlier of `quietPeriod` after the last change
/// and `ceiling` after the first.
AutosaveTime autosaveDueTime(const PendingChanges& pending, const AutosaveTiming& timing);

} // namespace halvane
