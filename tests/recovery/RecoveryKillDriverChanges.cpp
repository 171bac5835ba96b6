/*
 * Applies one random change to a running viewer's windows and, when the change touches only one
 * tab's fields, predicts the session that the next capture must show. makeSeededChange first
 * captures the open windows. It then picks a tab uniformly across all frames through randomTab and
 * draws one of eight cases. Cases 0 to 3 set one field of that tab's state, write the same value
 * into the captured copy and return it. Cases 4 to 7 open, close or move tabs or open a frame,
 * flush posted events and return nothing.
 */
#include "RecoveryKillDriverChanges.h"

#include "annotations/ChartSettingsStore.h"
#include "app/HalvaneApplication.h"
#include "app/OpenWindowsSession.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "windows/PlotWindowState.h"

#include <QCoreApplication>

namespace halvane {

namespace {

// Frame index within viewer.frames() and tab index within that frame; the default {0, 0} is also
// what randomTab returns if its walk finds no frame.
struct TabPlace {
    int frame = 0;
    int tab = 0;
};

// Sum of the tab counts of all frames; zero when there is no frame.
int tabTotal(HalvaneApplication& viewer) {
    int total = 0;
    for (PlotFrame* frame : viewer.frames()) {
        total += frame->tabCount();
    }
    return total;
}

// Draws one flat index over all tabs, then walks the frames, subtracting each frame's tab count
// until the index falls inside one. Example: frames with 3 and 2 tabs and a draw of 4 give 4 - 3 =
// 1, so frame 1, tab 1. At least one tab must be open, or the distribution's bounds would be 0 and
// -1.
TabPlace randomTab(HalvaneApplication& viewer, std::mt19937& random) {
    int index = std::uniform_int_distribution<int>(0, tabTotal(viewer) - 1)(random);
    const QList<PlotFrame*> frames = viewer.frames();
    for (int frame = 0; frame < frames.size(); ++frame) {
        if (index < frames[frame]->tabCount()) {
            return TabPlace{frame, index};
        }
        index -= frames[frame]->tabCount();
    }
    return TabPlace{};
}

// at() requires the frame index to exist in the current frame list.
PlotWindow* windowAt(HalvaneApplication& viewer, TabPlace place) {
    return viewer.frames().at(place.frame)->plotWindowAt(place.tab);
}

} // namespace

std::optional<SessionDocument> makeSeededChange(HalvaneApplication& viewer, const QDir& folder,
                                                std::mt19937& random, int number) {
    // The capture is taken before any change, so a single-field edit can be written into it as the
    // expected result; it is dereferenced below without a check.
    std::optional<SessionDocument> predicted = captureOpenWindows(viewer, folder);
    const TabPlace place = randomTab(viewer, random);
    PlotWindowState& state = windowAt(viewer, place)->state();
    // The predicted tab is found by the same frame and tab indices as the live window, so the
    // capture must list frames and tabs in viewer.frames() order.
    SessionTab& tab = predicted->frames.at(place.frame).tabs.at(place.tab);
    // Cases 0 to 3 return the prediction at once; cases 4 to 7 break out to the event flush and
    // end with no prediction.
    switch (std::uniform_int_distribution<int>(0, 7)(random)) {
    case 0: {
        // Quotes, a backslash and non-ASCII text, so a torn or badly escaped file shows.
        const QString title = QStringLiteral("Title \"%1\" \\ Hα λ%1").arg(number);
        state.chartSettingsStore().setCustomChartTitle(title);
        tab.customChartTitle = title;
        return predicted;
    }
    case 1: {
        std::uniform_real_distribution<double> wavelength(3000.0, 9000.0);
        const double lo = wavelength(random);
        // The zoom's low end lies in 3000..9000 and its width is one third plus the change number.
        // Example: number 2 with lo 5000 gives 5000..5002.333….
        const Interval zoom{lo, lo + 1.0 / 3.0 + number};
        state.setZoomDomain(zoom);
        tab.zoomDomain = zoom;
        return predicted;
    }
    case 2:
        // The prediction reads the value back from the state, so it holds whatever the setter
        // kept.
        state.setIsSeriesSidebarPresented(!state.isSeriesSidebarPresented());
        tab.isSeriesSidebarPresented = state.isSeriesSidebarPresented();
        return predicted;
    case 3: {
        // Flux becomes relative intensity; any other option becomes flux.
        const YAxisLabelOption option =
            state.chartSettingsStore().yAxisLabelOption() == YAxisLabelOption::flux
                ? YAxisLabelOption::relativeIntensity
                : YAxisLabelOption::flux;
        state.chartSettingsStore().setYAxisLabelOption(option);
        tab.yAxisLabelOption = option;
        return predicted;
    }
    case 4:
    case 5:
        viewer.frames().at(place.frame)->openTab();
        break;
    case 6:
        // A tab is closed only while more than one exists across all frames; otherwise a frame is
        // opened, so the next randomTab still finds a tab.
        if (tabTotal(viewer) > 1) {
            PlotFrame* frame = viewer.frames().at(place.frame);
            frame->closeTab(frame->plotWindowAt(place.tab));
        } else {
            viewer.openFrame();
        }
        break;
    case 7: {
        // A tab moves to another frame, or to a new one when there is no other.
        PlotFrame* source = viewer.frames().at(place.frame);
        PlotWindow* window = source->plotWindowAt(place.tab);
        const QList<PlotFrame*> frames = viewer.frames();
        if (frames.size() > 1) {
            // The next frame in list order, wrapping from the last to the first; the window is
            // released from its source before the target adopts it.
            PlotFrame* target = frames.at((place.frame + 1) % frames.size());
            source->releaseTab(window);
            target->adoptTab(window);
        } else {
            viewer.openFrame();
        }
        break;
    }
    }
    // The windows' own follow-up (titles, geometry of a new frame) settles before the capture; no
    // timer runs here, so the autosave cannot store anything yet.
    QCoreApplication::sendPostedEvents();
    return std::nullopt;
}

} // namespace halvane
