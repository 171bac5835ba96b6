/*
 * HalvaneApplication joins the process-wide pieces: the coordinator, the file intake, the session
 * controller, the shared commands and the list of plot frames. Files from outside go through
 * separateSessionFiles: session files go to the SessionController, and the rest go to FileIntake.
 * FileIntake routes FITS files through the coordinator and hands the other files to
 * loadIntoActiveWindow. Frames come from makeFrame and their tabs from makeWindow, which the frame
 * calls back. Focus is tracked in m_lastActiveFrame and pushed to the commands by updateFocus.
 * Every change a saved session holds is reported through openWindowsChanged.
 */
#include "HalvaneApplication.h"

#include "AboutInfoOfBuild.h"
#include "BuildInfo.h"
#include "SessionController.h"
#include "annotations/ChartSettingsStore.h"
#include "data/SeriesStore.h"
#include "platform/AppearanceSettings.h"
#include "platform/ApplicationAppearance.h"
#include "platform/ApplicationIcon.h"
#include "support/StartupTrace.h"
#include "ui/AboutView.h"
#include "ui/AppearanceSettingsView.h"
#include "ui/ContentView.h"
#include "ui/HalvaneCommands.h"
#include "ui/HistoryWindow.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "windows/PlotWindowState.h"
#include "windows/SessionFileNames.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileOpenEvent>
#include <QSettings>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace halvane {

// The members are built in their declaration order, which this list follows. m_appearance needs
// m_appearanceSettings made first, m_fileIntake binds to the already constructed m_coordinator,
// and m_sessions comes last because it is given the whole shell.
HalvaneApplication::HalvaneApplication(const QString& annotationStorageDirectory,
                                       std::unique_ptr<QSettings> appearanceStorage, QObject* parent)
    : QObject(parent)
    , m_annotationStorageDirectory(annotationStorageDirectory)
    , m_appearanceSettings(std::make_unique<AppearanceSettings>(std::move(appearanceStorage)))
    , m_appearance(std::make_unique<ApplicationAppearance>(*m_appearanceSettings))
    , m_commands(std::make_unique<HalvaneCommands>())
    , m_fileIntake(m_coordinator,
                   [this](const QStringList& files, OpenRequestID requestID) {
                       // loadIntoActiveWindow returns false until some active window has appeared,
                       // so FileIntake keeps these files waiting instead of dropping them.
                       return loadIntoActiveWindow(files, requestID);
                   })
    , m_sessions(std::make_unique<SessionController>(*this)) {
    QApplication::setWindowIcon(applicationIcon());
    // One filter on the whole application sees both the desktop's FileOpen events and the frames'
    // move, resize and state events; the destructor removes it before anything else.
    qApp->installEventFilter(this);
    // A change of focus window can change which frame is active, so the focus is worked out again.
    connect(qApp, &QApplication::focusWindowChanged, this, &HalvaneApplication::updateFocus);

    HalvaneCommands* commands = m_commands.get();
    connect(commands, &HalvaneCommands::newWindowRequested, this, [this] { openFrame(); });
    connect(commands, &HalvaneCommands::newTabRequested, this, &HalvaneApplication::newTab);
    connect(commands, &HalvaneCommands::closeTabRequested, this, &HalvaneApplication::closeTab);
    connect(commands, &HalvaneCommands::moveTabToNewWindowRequested, this,
            &HalvaneApplication::moveTabToNewWindow);
    connect(commands, &HalvaneCommands::mergeAllWindowsRequested, this, &HalvaneApplication::mergeAllWindows);
    connect(commands, &HalvaneCommands::aboutRequested, this, &HalvaneApplication::showAbout);
    connect(commands, &HalvaneCommands::settingsRequested, this, &HalvaneApplication::showSettings);
    connect(commands, &HalvaneCommands::historyRequested, this, &HalvaneApplication::showHistory);
    connect(commands, &HalvaneCommands::supportRequested, this,
            [] { QDesktopServices::openUrl(QUrl(BuildInfo::supportUrl())); });
    connect(commands, &HalvaneCommands::quitRequested, this, [] { QApplication::closeAllWindows(); });
    connect(commands, &HalvaneCommands::openSessionRequested, this, [this] { m_sessions->chooseAndOpen(); });
    connect(commands, &HalvaneCommands::saveSessionRequested, this, [this] { m_sessions->save(); });
    connect(commands, &HalvaneCommands::saveSessionAsRequested, this, [this] { m_sessions->saveAs(); });
}

namespace {

// The frame behind a guarded pointer, or null when it is gone or its destruction has begun.
PlotFrame* livePlotFrame(const QPointer<QObject>& frame) {
    // Null for a cleared pointer and also for an object already inside ~QWidget, because
    // qobject_cast then no longer sees a PlotFrame.
    return qobject_cast<PlotFrame*>(frame.data());
}

} // namespace

HalvaneApplication::~HalvaneApplication() {
    // Removed first so that no event reaches eventFilter while the frames and windows below are
    // being deleted.
    qApp->removeEventFilter(this);
    // The frames' signals must not reach this half-destroyed shell, and deleting a frame must not
    // change the list being walked.
    const QList<QPointer<QObject>> frames = std::exchange(m_frames, {});
    for (const QPointer<QObject>& frame : frames) {
        if (frame) {
            frame->disconnect(this);
            delete frame.data();
        }
    }
    // These QPointers are already null when their window was closed, since each is made with
    // WA_DeleteOnClose; deleting null does nothing.
    delete m_aboutWindow.data();
    delete m_settingsWindow.data();
    delete m_historyWindow.data();
}

void HalvaneApplication::start(const QStringList& filePaths) {
    // The files first: their reading starts on a worker and runs while the first frame is built.
    // Nothing is routed before the reading ends, and the first window takes whatever waits for it.
    const SessionAndOtherFiles files = separateSessionFiles(filePaths);
    m_fileIntake.receive(files.otherFiles);
    markStartupPhase("command-line files handed to the reader");
    // The first frame is opened even when there are no files, so start always leaves one frame
    // showing.
    PlotFrame* first = openFrame();
    // The first frame shows the sessions' loading, and steps aside when one of them opens.
    if (!files.sessionFiles.isEmpty() && files.otherFiles.isEmpty()) {
        m_sessions->replaceWhenOpened(first);
    }
    m_sessions->openFiles(files.sessionFiles);
}

void HalvaneApplication::openFiles(const QStringList& filePaths) {
    const SessionAndOtherFiles files = separateSessionFiles(filePaths);
    // Unlike start, the session files are handed over before the other files.
    m_sessions->openFiles(files.sessionFiles);
    m_fileIntake.receive(files.otherFiles);
}

void HalvaneApplication::receiveForwardedFiles(const QStringList& filePaths) {
    // The frame last in front comes forward, also when About or Settings is in front now; a new
    // one opens only when every frame has been closed.
    PlotFrame* frame = activeFrame();
    if (frame == nullptr) {
        frame = livePlotFrame(m_lastActiveFrame);
    }
    if (frame == nullptr && !frames().isEmpty()) {
        frame = frames().back();
    }
    if (frame == nullptr) {
        frame = openFrame();
    }
    const SessionAndOtherFiles files = separateSessionFiles(filePaths);
    // receive makes a new request ID even for an empty list. Recording it lets makeWindow's
    // openRequestLoaded handler bring forward every window that loads files of this launch.
    m_forwardedRequestIDs.insert(m_fileIntake.receive(files.otherFiles));
    frame->show();
    frame->raise();
    frame->activateWindow();
    // A session's frames open in front once its files are read.
    m_sessions->openFiles(files.sessionFiles);
}

void HalvaneApplication::bringForward(PlotWindow* window) {
    PlotFrame* frame = PlotFrame::frameOf(window);
    // A window that is not inside a frame is left where it is.
    if (frame == nullptr) {
        return;
    }
    frame->tabWidget()->setCurrentWidget(window);
    frame->show();
    frame->raise();
    frame->activateWindow();
}

PlotWindow* HalvaneApplication::makeWindow(const std::optional<PlotWindowSeed>& seed) {
    // Every window shares the shell's coordinator and snapshot store; only the seed differs.
    auto* window = new PlotWindow(seed, m_annotationStorageDirectory, m_coordinator, m_snapshotStore);
    connect(&window->content(), &ContentView::openRequestLoaded, this,
            [this, window = QPointer<PlotWindow>(window)](OpenRequestID requestID) {
                if (window && m_forwardedRequestIDs.contains(requestID)) {
                    bringForward(window);
                }
            });
    connect(&window->content(), &ContentView::sessionFilesDropped, this,
            [this](const QStringList& files) { m_sessions->openFiles(files); });
    PlotWindowState& state = window->state();
    connect(&state, &PlotWindowState::changed, this, &HalvaneApplication::openWindowsChanged);
    // Changes to the series and the chart settings count as session changes, as well as changes to
    // the window state.
    connect(&state.seriesStore(), &SeriesStore::changed, this, &HalvaneApplication::openWindowsChanged);
    connect(&state.chartSettingsStore(), &ChartSettingsStore::changed, this,
            &HalvaneApplication::openWindowsChanged);
    connect(window, &QObject::destroyed, this, &HalvaneApplication::openWindowsChanged);
    // A newly made window is itself a change to what a session would save.
    Q_EMIT openWindowsChanged();
    return window;
}

PlotFrame* HalvaneApplication::makeFrame() {
    auto* frame = new PlotFrame(
        [this](const std::optional<PlotWindowSeed>& seed) { return makeWindow(seed); }, *m_commands);
    m_frames.append(frame);
    connect(frame, &PlotFrame::focusStateChanged, this, &HalvaneApplication::updateFocus);
    connect(frame, &PlotFrame::focusStateChanged, this, &HalvaneApplication::openWindowsChanged);
    // loadIntoActiveWindow refuses windows that have not appeared, so each appearance is the
    // moment to retry the waiting files.
    connect(frame, &PlotFrame::plotWindowAppeared, this, [this] { m_fileIntake.deliverWaitingFiles(); });
    connect(frame, &PlotFrame::attachAsTabRequested, this, &HalvaneApplication::attachAsTab);
    connect(frame, &PlotFrame::closing, this, [this](PlotFrame* closing) {
        // Removed at once on closing, so frames(), the focus and a session saved now no longer
        // count a frame that still exists but is going away.
        m_frames.removeAll(closing);
        updateFocus();
        Q_EMIT openWindowsChanged();
    });
    connect(frame, &QObject::destroyed, this, [this] {
        // By now the frame can no longer be matched by pointer through qobject_cast, so every
        // entry that is no longer a live frame is dropped.
        m_frames.removeIf([](const QPointer<QObject>& frame) { return livePlotFrame(frame) == nullptr; });
        updateFocus();
    });
    return frame;
}

PlotFrame* HalvaneApplication::openFrame(const std::optional<PlotWindowSeed>& seed) {
    PlotFrame* frame = makeFrame();
    // The tab is opened before the frame is shown, so the frame never appears empty.
    frame->openTab(seed);
    markStartupPhase("frame and plot window constructed");
    frame->show();
    frame->raise();
    frame->activateWindow();
    updateFocus();
    markStartupPhase("frame shown");
    return frame;
}

QList<PlotFrame*> HalvaneApplication::frames() const {
    QList<PlotFrame*> open;
    // Entries that are null or being destroyed are skipped, so callers only ever get live frames,
    // oldest first.
    for (const QPointer<QObject>& frame : m_frames) {
        if (PlotFrame* live = livePlotFrame(frame)) {
            open.append(live);
        }
    }
    return open;
}

PlotFrame* HalvaneApplication::activeFrame() const {
    QWidget* active = QApplication::activeWindow();
    if (auto* frame = qobject_cast<PlotFrame*>(active)) {
        return frame;
    }
    // While a menu or the History window is in front, or the viewer is in the background, the frame
    // last in front keeps the focus; the About and Settings windows take it away.
    if (active == nullptr || active->windowType() == Qt::Popup || active == m_historyWindow.data()) {
        return livePlotFrame(m_lastActiveFrame);
    }
    // About, Settings and any other own window leave no frame active, so the frame-bound commands
    // have no target.
    return nullptr;
}

PlotWindow* HalvaneApplication::focusedPlotWindow() const {
    const PlotFrame* frame = activeFrame();
    return frame != nullptr ? frame->currentPlotWindow() : nullptr;
}

PlotWindow* HalvaneApplication::activePlotWindow() const {
    // The coordinator only knows a window ID. The window is found by searching every tab of every
    // live frame, and the result is null when that ID is in no open frame.
    const std::optional<QUuid>& activeID = m_coordinator.activeWindowID();
    if (!activeID) {
        return nullptr;
    }
    for (PlotFrame* frame : frames()) {
        for (int index = 0; index < frame->tabCount(); ++index) {
            PlotWindow* window = frame->plotWindowAt(index);
            if (window != nullptr && window->state().windowID() == *activeID) {
                return window;
            }
        }
    }
    return nullptr;
}

bool HalvaneApplication::loadIntoActiveWindow(const QStringList& filePaths, OpenRequestID requestID) {
    PlotWindow* window = activePlotWindow();
    // Returning false keeps the files waiting in FileIntake; plotWindowAppeared triggers the
    // retry.
    if (window == nullptr || !window->hasAppeared()) {
        return false;
    }
    window->content().handleImport(filePaths, requestID);
    return true;
}

void HalvaneApplication::updateFocus() {
    if (PlotFrame* frame = activeFrame()) {
        // Only a real frame is remembered, so About, Settings or a menu in front keep the last
        // frame.
        m_lastActiveFrame = frame;
    }
    PlotWindow* focused = focusedPlotWindow();
    const PlotFrame* frame = focused != nullptr ? PlotFrame::frameOf(focused) : nullptr;
    // The commands get the focused window's state, the tab count of its frame and the number of
    // open frames; with nothing focused they get null and a tab count of 0.
    m_commands->setFocus(focused != nullptr ? &focused->state() : nullptr, focused,
                         frame != nullptr ? frame->tabCount() : 0, static_cast<int>(frames().size()));
    if (m_historyWindow) {
        // Called after every focus change, so an open History window always lists the focused
        // window's steps.
        m_historyWindow->follow(focused);
    }
}

void HalvaneApplication::newTab() {
    PlotFrame* frame = activeFrame();
    if (frame == nullptr) {
        // With no active frame, for example when Settings is in front, a new tab means a new frame
        // with one tab.
        openFrame();
        return;
    }
    frame->openTab();
}

void HalvaneApplication::closeTab() {
    PlotWindow* window = focusedPlotWindow();
    if (window == nullptr) {
        return;
    }
    if (PlotFrame* frame = PlotFrame::frameOf(window)) {
        frame->closeTab(window);
    }
}

void HalvaneApplication::moveTabToNewWindow() {
    PlotWindow* window = focusedPlotWindow();
    PlotFrame* source = window != nullptr ? PlotFrame::frameOf(window) : nullptr;
    // A frame with a single tab is not split, so no frame is ever left without tabs.
    if (source == nullptr || source->tabCount() < 2) {
        return;
    }
    // The tab is released before the new frame is made to adopt it, so it never sits in two frames
    // at once.
    source->releaseTab(window);
    PlotFrame* frame = makeFrame();
    frame->adoptTab(window);
    frame->show();
    frame->raise();
    frame->activateWindow();
    updateFocus();
}

void HalvaneApplication::mergeAllWindows() {
    PlotFrame* target = activeFrame();
    if (target == nullptr) {
        target = livePlotFrame(m_lastActiveFrame);
    }
    if (target == nullptr) {
        return;
    }
    PlotWindow* keptCurrent = target->currentPlotWindow();
    for (PlotFrame* frame : frames()) {
        if (frame == target) {
            continue;
        }
        // Tab 0 is taken again and again because releasing it shrinks the count; for example, a
        // frame with 3 tabs is emptied in three passes.
        while (frame->tabCount() > 0) {
            PlotWindow* window = frame->plotWindowAt(0);
            frame->releaseTab(window);
            target->adoptTab(window);
        }
    }
    if (keptCurrent != nullptr) {
        // The tab that was current in the target before the merge is selected again.
        target->tabWidget()->setCurrentWidget(keptCurrent);
    }
    updateFocus();
}

void HalvaneApplication::attachAsTab(PlotWindow* window) {
    PlotFrame* source = PlotFrame::frameOf(window);
    // Only a frame holding exactly one tab may attach it elsewhere; with more tabs the request is
    // ignored.
    if (source == nullptr || source->tabCount() != 1) {
        return;
    }
    // The tab goes to the oldest frame other than its own; when no other frame is open, nothing
    // happens.
    for (PlotFrame* frame : frames()) {
        if (frame != source) {
            source->releaseTab(window);
            frame->adoptTab(window);
            frame->raise();
            frame->activateWindow();
            return;
        }
    }
}

void HalvaneApplication::showAbout() {
    // A closed window deletes itself, which clears the QPointer, so the next call builds a fresh
    // one.
    if (!m_aboutWindow) {
        auto* about = new AboutView(aboutInfoOfBuild());
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->setObjectName(QStringLiteral("about"));
        about->setWindowTitle(QStringLiteral("About Halvane"));
        about->setAccessibleName(QStringLiteral("About Halvane"));
        about->setWindowIcon(applicationIcon());
        m_aboutWindow = about;
    }
    m_aboutWindow->show();
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}

void HalvaneApplication::showSettings() {
    if (!m_settingsWindow) {
        auto* window = new QWidget();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("settings"));
        window->setWindowTitle(QStringLiteral("Settings"));
        window->setAccessibleName(QStringLiteral("Settings"));
        window->setWindowIcon(applicationIcon());
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(new AppearanceSettingsView(*m_appearanceSettings, window));
        // SetFixedSize fixes the window to its layout's size hint, so the pane cannot be resized.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        m_settingsWindow = window;
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

void HalvaneApplication::showHistory() {
    if (!m_historyWindow) {
        auto* history = new HistoryWindow(m_commands->undoGroup());
        history->setAttribute(Qt::WA_DeleteOnClose);
        history->setWindowIcon(applicationIcon());
        // Undo and Redo answer their shortcuts here too, for the window whose steps are listed.
        history->addAction(m_commands->action(MenuCommand::undo));
        history->addAction(m_commands->action(MenuCommand::redo));
        m_historyWindow = history;
        // Runs right after m_historyWindow is set, so the new window follows the focused plot
        // window from its first showing.
        updateFocus();
        // It opens over the top right of the plot frame in front, beside the plot rather than over
        // the sidebar and its controls.
        if (const PlotFrame* frame = livePlotFrame(m_lastActiveFrame)) {
            const QRect area = frame->geometry();
            // For example, a frame whose right edge is at 1200 and top at 100, with a History
            // window 300 wide, gives x = 1200 − 300 − 32 = 868 and y = 100 + 96 = 196.
            history->move(area.right() - history->width() - 32, area.top() + 96);
        }
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

bool HalvaneApplication::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
        event->type() == QEvent::WindowStateChange) {
        // Frame moves, resizes and state changes are reported for the session; returning false
        // below lets the frame still handle the event.
        if (qobject_cast<PlotFrame*>(watched) != nullptr) {
            Q_EMIT openWindowsChanged();
        }
        return false;
    }
    if (watched == qApp && event->type() == QEvent::FileOpen) {
        const auto* fileOpen = static_cast<QFileOpenEvent*>(event);
        const QString file = fileOpen->file();
        if (!file.isEmpty()) {
            openFiles({file});
        }
        // A FileOpen event is consumed even when its file is empty, so it goes no further.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace halvane
