#pragma once

#include "PlotWindowSeed.h"
#include "PlotWindowSnapshot.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace halvane {

/// Opens a plot window presenting `seed` as a new tab of the focused frame and selects that tab.
/// Supplied by the user interface; the new window takes its snapshot from the store once.
using OpenPlotWindowForSeed = std::function<void(const PlotWindowSeed& seed)>;

/// The process-wide hand-over area for windows copied into new tabs: a snapshot waits here under a
/// fresh seed id until the window opened for that seed takes it. Nobody observes it. An entry that no
/// window takes stays until the process ends.
class PlotWindowSnapshotStore : public QObject {
    Q_OBJECT
public:
    explicit PlotWindowSnapshotStore(QObject* parent = nullptr);

    /// Stores `snapshot` under a new random seed id, then asks `openWindow` to open a plot window for
    /// that seed (as a selected tab of the focused frame). The snapshot is stored first, so a window
    /// that takes its snapshot while it is being opened finds it. Returns the seed. A call without
    /// `openWindow` only stores the snapshot.
    PlotWindowSeed openInNewTab(PlotWindowSnapshot snapshot, const OpenPlotWindowForSeed& openWindow);

    /// Removes and returns the snapshot stored under `seedID`; absent when there is none (never
    /// stored, or already taken). A snapshot can therefore be taken exactly once.
    std::optional<PlotWindowSnapshot> takeSnapshot(const QUuid& seedID);

    /// Whether a snapshot waits under `seedID`.
    bool hasSnapshot(const QUuid& seedID) const { return m_snapshots.contains(seedID); }

    /// How many snapshots wait for their window.
    qsizetype waitingSnapshotCount() const { return m_snapshots.size(); }

private:
    QHash<QUuid, PlotWindowSnapshot> m_snapshots;
};

} // namespace halvane
