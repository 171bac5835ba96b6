#pragma once

#include "session/SessionDocument.h"

#include <QDir>

#include <optional>

namespace halvane {

class HalvaneApplication;

/// The viewer's open frames as a session, oldest first, each with its tabs in order; series paths
/// are made relative to `sessionFolder`. No file is read: the capture is cheap enough for the
/// user-interface thread. Absent when no frame is open.
std::optional<SessionDocument> captureOpenWindows(HalvaneApplication& viewer, const QDir& sessionFolder);

/// Opens `document`'s frames beside the open ones, each tab with its saved state (title, zoom,
/// axis, overlays, measurements, lines) and its frame's geometry and selected tab. The series'
/// files are not read here: their tabs open without them.
void openSessionWindows(HalvaneApplication& viewer, const SessionDocument& document);

} // namespace halvane
