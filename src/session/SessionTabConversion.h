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
/// series that could not be read (absent, or past the end of `loadedSeries`) are left out, with
/// their overlays and rows kept as they are harmless without them. The series store's revision is
/// 1 when any series was read (0 otherwise), for a window opened fresh to apply it.
///
/// How the enabled lines travel: a session names them by lineKey() only (tab.enabledLineKeys), as
/// the lines themselves come from the catalogue and custom lines of the build that opens it. The
/// snapshot's chart settings take `windowLines` (the lines of the window that will apply it, e.g.
/// its chartSettingsStore().makeSnapshot().spectralLines), each enabled exactly when its key is
/// saved, together with the saved title and y axis label. Applying the snapshot replaces a window's
/// lines with these, so pass them; a caller that does not must afterwards restore the window's
/// lines and call chartSettingsStore().setEnabledLineKeys() with the tab's keys.
PlotWindowSnapshot snapshotOfSessionTab(const SessionTab& tab,
                                        const std::vector<std::optional<SeriesEntry>>& loadedSeries,
                                        const std::vector<SpectralLineEntry>& windowLines = {});

} // namespace halvane
