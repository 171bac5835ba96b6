#pragma once

#include "FileIntake.h"
#include "ui/HistoryWindow.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotWindowSeed.h"
#include "windows/PlotWindowSnapshotStore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

#include <QSettings>
#include <QWidget>

namespace halvane {

class AppearanceSettings;
class ApplicationAppearance;
class HalvaneCommands;
class PlotFrame;
class PlotWindow;
class SessionController;

/// The viewer as a whole: the process-wide coordinator and snapshot store, the appearance applied to
/// every window, the frames with their tabs, the shared menu commands, the About and Settings
/// windows, and the files opened from outside (command line, later launches, the desktop's open
/// requests, which arrive as QFileOpenEvent).
class HalvaneApplication : public QObject {
    Q_OBJECT
public:
    /// Keeps the shared custom lines and lists in `annotationStorageDirectory` and the appearance in
    /// `appearanceStorage` (the application's default QSettings when null; the organisation and
    /// application names must be set first). Needs a QApplication. Opens no window yet.
    explicit HalvaneApplication(const QString& annotationStorageDirectory,
                                std::unique_ptr<QSettings> appearanceStorage = nullptr,
                                QObject* parent = nullptr);
    ~HalvaneApplication() override;

    /// Takes the files of the first launch (absolute paths), which start reading at once, then opens
    /// the first frame and shows it, unless frames are open already (restored from the last session).
    void start(const QStringList& filePaths);

    /// Files opened from outside (absolute paths), in order: each session file opens its session;
    /// each FITS file is one open request for the coordinator; other files load into the active
    /// window as its import would, or wait for the first window.
    void openFiles(const QStringList& filePaths);

    /// A later launch named `filePaths` (possibly none): opens them as one request and brings a
    /// frame forward at once; then every window that loads files of the request is brought forward,
    /// its tab selected and its frame raised and activated.
    void receiveForwardedFiles(const QStringList& filePaths);

    /// Opens and shows a new frame with one tab for `seed`.
    PlotFrame* openFrame(const std::optional<PlotWindowSeed>& seed = std::nullopt);

    /// The open frames, oldest first.
    QList<PlotFrame*> frames() const;
    /// The current tab of the active frame; null when no frame is active (About or Settings in front).
    PlotWindow* focusedPlotWindow() const;
    /// The window the coordinator treats as active (the last one made active); null for none.
    PlotWindow* activePlotWindow() const;

    OpenFileCoordinator& coordinator() { return m_coordinator; }
    PlotWindowSnapshotStore& snapshotStore() { return m_snapshotStore; }
    HalvaneCommands& commands() { return *m_commands; }
    AppearanceSettings& appearanceSettings() { return *m_appearanceSettings; }
    FileIntake& fileIntake() { return m_fileIntake; }
    /// Where every window keeps the shared custom lines and lists.
    const QString& annotationStorageDirectory() const { return m_annotationStorageDirectory; }
    /// Save Session, Save Session As, Open Session and the session files opened from outside.
    SessionController& sessions() { return *m_sessions; }

    /// The About window and the Settings window while they exist, else null.
    QWidget* aboutWindow() const { return m_aboutWindow.data(); }
    QWidget* settingsWindow() const { return m_settingsWindow.data(); }
    /// Shows the single About window ("About Halvane"), bringing an open one forward.
    void showAbout();
    /// Shows the single Settings window with the appearance pane.
    void showSettings();
    /// The History window while it exists, else null.
    HistoryWindow* historyWindow() const { return m_historyWindow.data(); }
    /// Shows the single History window (Edit > History), which follows the focused plot window. While
    /// it is in front the frame last in front keeps the focus, so its steps stay listed.
    void showHistory();

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    /// Something a saved session holds changed: a window's state, a window opened or closed, a tab
    /// moved between frames or selected, a frame moved, resized, maximised or closed.
    void openWindowsChanged();

private:
    PlotWindow* makeWindow(const std::optional<PlotWindowSeed>& seed);
    PlotFrame* makeFrame();
    PlotFrame* activeFrame() const;
    void updateFocus();
    void newTab();
    void closeTab();
    void moveTabToNewWindow();
    void mergeAllWindows();
    void attachAsTab(PlotWindow* window);
    bool loadIntoActiveWindow(const QStringList& filePaths, OpenRequestID requestID);
    /// Selects `window`'s tab and raises and activates its frame.
    void bringForward(PlotWindow* window);

    QString m_annotationStorageDirectory;
    OpenFileCoordinator m_coordinator;
    PlotWindowSnapshotStore m_snapshotStore;
    std::unique_ptr<AppearanceSettings> m_appearanceSettings;
    std::unique_ptr<ApplicationAppearance> m_appearance;
    std::unique_ptr<HalvaneCommands> m_commands;
    FileIntake m_fileIntake;
    std::unique_ptr<SessionController> m_sessions;
    // Held as QObject: a frame's destroyed() comes from ~QWidget, when it is no longer a PlotFrame, so
    // only qobject_cast (livePlotFrame) may turn these back into frames.
    QList<QPointer<QObject>> m_frames;
    QPointer<QObject> m_lastActiveFrame;
    QPointer<QWidget> m_aboutWindow;
    QPointer<QWidget> m_settingsWindow;
    QPointer<HistoryWindow> m_historyWindow;
    /// The open requests of later launches: the windows loading their files come forward.
    QSet<OpenRequestID> m_forwardedRequestIDs;
};

} // namespace halvane
