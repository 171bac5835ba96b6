#pragma once

#include "PlotWindowSeed.h"

#include <optional>
#include <utility>

namespace halvane {

class PlotWindowSnapshotStore;
class PlotWindowState;

/// The seed a plot window was opened with, and whether the window has already looked for the
/// snapshot left under it. The window's root keeps one of these and calls applyOnce() when the
/// window first starts, so that a snapshot is consumed exactly once, by the first window that
/// presents its seed, and a re-created view in the same window does not look again.
class PlotWindowSeeding {
public:
    /// A window opened for `seed`; absent for a window opened without one (it starts empty).
    explicit PlotWindowSeeding(std::optional<PlotWindowSeed> seed = std::nullopt)
        : m_seed(std::move(seed)) {}

    const std::optional<PlotWindowSeed>& seed() const { return m_seed; }
    bool didApplySeedSnapshot() const { return m_didApplySeedSnapshot; }

    /// On the first call only: takes the snapshot stored under the seed's id from `store` and
    /// applies it to `state`. Returns whether a snapshot was applied; false on later calls, without
    /// a seed, or when no snapshot waits under the seed (already taken by another window), in which
    /// case the window keeps its initial values.
    bool applyOnce(PlotWindowSnapshotStore& store, PlotWindowState& state);

private:
    std::optional<PlotWindowSeed> m_seed;
    bool m_didApplySeedSnapshot = false;
};

} // namespace halvane
