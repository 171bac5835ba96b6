/*
 * Applies a window's seed snapshot at most once. The flag is set before the seed and the store are
 * checked, so a missing seed or missing snapshot also uses up the one attempt.
 */
#include "PlotWindowSeeding.h"

#include "PlotWindowSnapshotStore.h"
#include "PlotWindowState.h"

namespace halvane {

bool PlotWindowSeeding::applyOnce(PlotWindowSnapshotStore& store, PlotWindowState& state) {
    if (m_didApplySeedSnapshot) {
        return false;
    }
    m_didApplySeedSnapshot = true;
    if (!m_seed) {
        return false;
    }
    const std::optional<PlotWindowSnapshot> snapshot = store.takeSnapshot(m_seed->id);
    if (!snapshot) {
        return false;
    }
    state.applySnapshot(*snapshot);
    return true;
}

} // namespace halvane
