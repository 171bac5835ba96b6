#pragma once

#include "session/SessionDocument.h"

#include <QDir>

#include <optional>

namespace halvane {

class HalvaneApplication;

/// The viewer's open frames as a session (see captureSession), series paths relative to
/// `sessionFolder`; absent when no frame is open, so the recovery file goes with the last window.
std::optional<SessionDocument> captureOpenWindows(HalvaneApplication& viewer, const QDir& sessionFolder);

/// Opens `document` as a saved session opens (see SessionController::openDocument): its series'
/// files are read on workers, relative paths against `sessionFolder`, then its frames open beside
/// the open ones.
void openSessionWindows(HalvaneApplication& viewer, const SessionDocument& document,
                        const QDir& sessionFolder);

} // namespace halvane
