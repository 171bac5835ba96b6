#pragma once

#include "SessionDocument.h"

#include "windows/PlotWindowSnapshot.h"

#include <QDir>
#include <QStringList>

#include <optional>
#include <vector>

namespace halvane {

/// A window's snapshot as a session tab, with each series' paths made absolute and relative to
/// `sessionFolder` and its SHA-256 taken from the series (no file is read).
SessionTab sessionTabOfSnapshot(const PlotWindowSnapshot& snapshot, const QDir& sessionFolder);

/// Where to look for a saved series' file, in order: its relative path resolved against
/// `sessionFolder`, then its absolute path (each once; empty paths are skipped).
QStringList candidateFilePaths(const SessionSeries& series, const QDir& sessionFolder);

/// The snapshot a window opens with: the tab's state, and for each saved series the freshly read
/// `loadedSeries` entry (same index) given the saved id, colour, visibility, scale and shifts;
/// series that could not be read (absent) are left out, with their overlays and rows kept as they
/// are harmless without them.
PlotWindowSnapshot snapshotOfSessionTab(const SessionTab& tab,
                                        const std::vector<std::optional<SeriesEntry>>& loadedSeries);

} // namespace halvane
