/*
 * Builds a SessionDocument from the frames in their order. Null frames and frames without tabs are
 * skipped. Every other frame gets its geometry, its maximised state, its current tab, and one tab
 * per plot window, each converted from that window's state snapshot.
 */
#include "SessionCapture.h"

#include "session/SessionTabConversion.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "windows/PlotWindowState.h"

#include <QTabWidget>

namespace halvane {

SessionDocument captureSession(const QList<PlotFrame*>& frames, const QDir& sessionFolder) {
    SessionDocument document;
    for (const PlotFrame* frame : frames) {
        if (frame == nullptr || frame->tabCount() == 0) {
            continue;
        }
        SessionFrame saved;
        saved.geometry = frame->normalGeometry();
        saved.isMaximized = frame->isMaximized();
        // currentIndex is -1 when no tab is current; the floor keeps the saved index at 0 or more.
        saved.currentTabIndex = std::max(frame->tabWidget()->currentIndex(), 0);
        for (int index = 0; index < frame->tabCount(); ++index) {
            if (const PlotWindow* window = frame->plotWindowAt(index)) {
                saved.tabs.push_back(sessionTabOfSnapshot(window->state().makeSnapshot(), sessionFolder));
            }
        }
        document.frames.push_back(std::move(saved));
    }
    return document;
}

} // namespace halvane
