#pragma once

#include "session/SessionDocument.h"

#include <QDir>
#include <QList>

namespace halvane {

class PlotFrame;

/// The session of `frames`, in their order: for each frame its normal (not maximised) geometry,
/// whether it is maximised, its current tab and every tab's window (sessionTabOfSnapshot, paths
/// also relative to `sessionFolder`). Cheap: the windows' snapshots share their samples, and no file
/// is read or hashed (each series carries its own SHA-256, empty when unknown).
SessionDocument captureSession(const QList<PlotFrame*>& frames, const QDir& sessionFolder);

} // namespace halvane
