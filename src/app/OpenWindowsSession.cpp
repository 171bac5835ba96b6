#include "OpenWindowsSession.h"

#include "HalvaneApplication.h"
#include "annotations/ChartSettingsStore.h"
#include "session/SessionTabConversion.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "windows/PlotWindowState.h"

#include <QSet>
#include <QTabWidget>

namespace halvane {

std::optional<SessionDocument> captureOpenWindows(HalvaneApplication& viewer, const QDir& sessionFolder) {
    SessionDocument document;
    for (PlotFrame* frame : viewer.frames()) {
        SessionFrame saved;
        saved.geometry = frame->normalGeometry();
        saved.isMaximized = frame->isMaximized();
        saved.currentTabIndex = std::max(0, frame->tabWidget()->currentIndex());
        for (int index = 0; index < frame->tabCount(); ++index) {
            const PlotWindow* window = frame->plotWindowAt(index);
            saved.tabs.push_back(sessionTabOfSnapshot(window->state().makeSnapshot(), sessionFolder));
        }
        document.frames.push_back(std::move(saved));
    }
    if (document.frames.empty()) {
        return std::nullopt;
    }
    return document;
}

void openSessionWindows(HalvaneApplication& viewer, const SessionDocument& document) {
    for (const SessionFrame& saved : document.frames) {
        PlotFrame* frame = nullptr;
        for (const SessionTab& tab : saved.tabs) {
            // The lines of this build, switched on as saved.
            const PlotWindowSeed seed =
                viewer.snapshotStore().openInNewTab(snapshotOfSessionTab(tab, {}), OpenPlotWindowForSeed());
            PlotWindow* window = nullptr;
            if (frame == nullptr) {
                frame = viewer.openFrame(seed);
                window = frame->plotWindowAt(0);
            } else {
                window = frame->openTab(seed);
            }
            const QStringList& keys = tab.enabledLineKeys;
            window->state().chartSettingsStore().setEnabledLineKeys(QSet<QString>(keys.begin(), keys.end()));
        }
        if (frame == nullptr) {
            continue;
        }
        if (saved.currentTabIndex >= 0 && saved.currentTabIndex < frame->tabCount()) {
            frame->tabWidget()->setCurrentIndex(saved.currentTabIndex);
        }
        if (saved.geometry.isValid()) {
            frame->setGeometry(saved.geometry);
        }
        if (saved.isMaximized) {
            frame->showMaximized();
        }
    }
}

} // namespace halvane
