/*
 * Connects HalvaneApplication to the session code. Capturing reads the viewer's frames through
 * captureSession and gives nothing when none is open. Opening hands the document to the
 * application's SessionController.
 */
#include "OpenWindowsSession.h"

#include "HalvaneApplication.h"
#include "SessionCapture.h"
#include "SessionController.h"

namespace halvane {

std::optional<SessionDocument> captureOpenWindows(HalvaneApplication& viewer, const QDir& sessionFolder) {
    const QList<PlotFrame*> frames = viewer.frames();
    if (frames.isEmpty()) {
        return std::nullopt;
    }
    return captureSession(frames, sessionFolder);
}

void openSessionWindows(HalvaneApplication& viewer, const SessionDocument& document,
                        const QDir& sessionFolder) {
    viewer.sessions().openDocument(document, sessionFolder);
}

} // namespace halvane
