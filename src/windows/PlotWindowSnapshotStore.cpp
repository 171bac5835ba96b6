/*
 * Holds snapshots under random seed ids until a window takes one. openInNewTab inserts before
 * calling the opener, so a window taking its snapshot during that call finds it.
 */
#include "PlotWindowSnapshotStore.h"

#include "support/Uuid.h"

#include <utility>

namespace halvane {

PlotWindowSnapshotStore::PlotWindowSnapshotStore(QObject* parent)
    : QObject(parent) {}

PlotWindowSeed PlotWindowSnapshotStore::openInNewTab(PlotWindowSnapshot snapshot,
                                                     const OpenPlotWindowForSeed& openWindow) {
    const PlotWindowSeed seed{makeRandomUuid()};
    m_snapshots.insert(seed.id, std::move(snapshot));
    if (openWindow) {
        openWindow(seed);
    }
    return seed;
}

std::optional<PlotWindowSnapshot> PlotWindowSnapshotStore::takeSnapshot(const QUuid& seedID) {
    const auto found = m_snapshots.find(seedID);
    if (found == m_snapshots.end()) {
        return std::nullopt;
    }
    // The value is moved out before erase, which destroys the entry the iterator points to.
    PlotWindowSnapshot snapshot = std::move(found.value());
    m_snapshots.erase(found);
    return snapshot;
}

} // namespace halvane
