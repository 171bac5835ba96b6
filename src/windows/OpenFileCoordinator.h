#pragma once

#include "FileReadQueue.h"
#include "OpenedFile.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace halvane {

/// Decides which plot window loads a spectrum file opened from outside the windows (named on the
/// command line, forwarded by a second launch, handed over by the desktop, dropped on a window).
///
/// A FITS file goes to the window that already shows a spectrum of the same target (its OBJNAME),
/// otherwise to the window that already shows a file from the same folder, otherwise to the active
/// window; with no active window it waits, unassigned, for the first window to appear. Windows take
/// their files from per-window queues whenever deliveryVersion changes and load them as an import.
///
/// File locations are absolute local paths (QString), as the series store keeps them; callers make
/// them absolute. Window ids are PlotWindowState::windowID(). A FITS file is read once, on a worker
/// of reads(), before it is routed; that reading travels with the file (OpenedFile) to the window
/// that loads it, which reports what failed to load. Routing waits for the reading, and requests are
/// routed in the order they were made (the windows' own imports share that order through reads()).
///
/// The window side of the protocol, carried out by every plot window:
/// 1. when it appears: registerWindowFiles() with windowFolderKeys()/windowTargetKeys() of its series,
///    then assignUnassignedFiles(), then setActiveWindowID(own id), then takeQueuedFiles(own id);
/// 2. whenever its series list changes: registerWindowFiles() again, then assignUnassignedFiles();
/// 3. whenever it becomes the active tab of the active frame: setActiveWindowID(own id);
/// 4. on every deliveryVersionChanged(): takeQueuedFiles(own id) and load what it returns from
///    each file's reading (OpenedFile::takeReading), never by reading the file again;
/// 5. for a file handed to it directly: handleOpenedURL(); when that returns true and the window has
///    no series it closes, when it returns false and it has no series it becomes a tab of another
///    frame (both deferred to the event loop);
/// 6. when it closes: removeWindow(own id).
class OpenFileCoordinator : public QObject {
    Q_OBJECT
public:
    explicit OpenFileCoordinator(QObject* parent = nullptr);
    /// A coordinator whose reads() read files with `reader` (see FileReadQueue).
    explicit OpenFileCoordinator(FileReadQueue::Reader reader, QObject* parent = nullptr);

    /// The reads of every file opened in this process, routed here or imported by a window: one
    /// queue, so every request is applied in the order it was made.
    FileReadQueue& reads() { return m_reads; }

    /// A new request identity, for the files of one launch, drop or dialog (never 0).
    OpenRequestID newRequestID() { return ++m_lastRequestID; }

    /// Grows by 1 each time a file is put in a window's queue or in the unassigned list; every
    /// window then looks for its files. Observed through deliveryVersionChanged().
    long long deliveryVersion() const { return m_deliveryVersion; }

    /// The window that was last made active, or absent (none yet, or it closed). Not observed.
    const std::optional<QUuid>& activeWindowID() const { return m_activeWindowID; }
    /// Records the active window; called by a window when it appears and when it becomes active.
    void setActiveWindowID(const std::optional<QUuid>& windowID) { m_activeWindowID = windowID; }

    /// One open request from outside (a launch, a forwarded launch, the desktop). Only the first
    /// FITS file of the list is routed; the other files of the request are ignored, so a caller with
    /// several files to open makes one request per file (passing the same `requestID` keeps them one
    /// report in the window that loads them; 0 makes the file a request of its own). Returns false,
    /// changing nothing, when the list holds no FITS file. Otherwise the result is true and the file
    /// is read on a worker; once it and every earlier request are through, it is queued for its
    /// window (routeTarget(), else the active window) or, with neither, kept unassigned.
    bool handleOpenedFiles(const QStringList& filePaths, OpenRequestID requestID = 0);

    /// Called once a file handed to a window is routed: whether it went to another window.
    using HandOverRouted = std::function<void(bool queuedElsewhere)>;

    /// A file handed directly to the window `receivingWindowID`. A file that is not FITS is ignored
    /// (false, nothing queued, `routed` never called). A FITS file is read on a worker (true) and,
    /// in request order, queued for the window it routes to when that is another one
    /// (`routed(true)`), otherwise for the receiving window itself (`routed(false)`).
    bool handleOpenedURL(const QString& filePath, const QUuid& receivingWindowID, HandOverRouted routed = {},
                         OpenRequestID requestID = 0);

    /// Replaces the folder keys and target keys of the files window `windowID` shows (also with
    /// empty sets). Compute them with windowFolderKeys() and windowTargetKeys().
    void registerWindowFiles(const QUuid& windowID, const QSet<QString>& folderKeys,
                             const QSet<QString>& targetKeys);

    /// Routes every unassigned file again, in arrival order: a file that now has a window is queued
    /// for it; the others stay unassigned, in their order. Does nothing while none is unassigned.
    void assignUnassignedFiles();

    /// Removes and returns the files queued for `windowID`, in arrival order, each with the reading
    /// its routing made. The active window also takes every unassigned file, after its own. Does not
    /// change deliveryVersion.
    std::vector<OpenedFile> takeQueuedFiles(const QUuid& windowID);

    /// Forgets a closing window: its keys and its queued files (dropped unloaded); clears the active
    /// window when it was this one.
    void removeWindow(const QUuid& windowID);

    /// Which window should get the file, or absent. A FITS file whose OBJNAME gives a target key goes
    /// to the active window when that shows the target, else to the earliest registered window that
    /// does; reading failures and files without a matching target fall through to the folder: the
    /// active window when it shows a file of the same folder, else the earliest registered window
    /// that does, else absent. Reads a FITS file whole; never creates windows or changes state.
    std::optional<QUuid> routeTarget(const QString& filePath) const;

    /// The paths of the files waiting in `windowID`'s queue, without taking them.
    QStringList queuedFiles(const QUuid& windowID) const;
    /// The paths of the files waiting for a window, in arrival order.
    QStringList unassignedFiles() const;

    /// How many windows have their files registered.
    qsizetype registeredWindowCount() const { return qsizetype(m_windowKeys.size()); }
    /// How many windows have files waiting in their queue.
    qsizetype queuedWindowCount() const { return m_queuedFilesByWindowID.size(); }

Q_SIGNALS:
    /// deliveryVersion() changed: every window takes its queued files.
    void deliveryVersionChanged();

private:
    struct WindowKeys {
        QUuid windowID;
        QSet<QString> folderKeys;
        QSet<QString> targetKeys;
    };

    /// routeTarget for a file already read for routing: decides by its reading, reads nothing.
    std::optional<QUuid> routeTargetOf(const OpenedFile& file) const;
    /// Queues a read file of an open request for its window, or keeps it unassigned.
    void routeOpenedFile(OpenedFile file);
    void enqueue(OpenedFile file, const QUuid& windowID);
    void announceDelivery();
    const WindowKeys* keysOfWindow(const QUuid& windowID) const;
    std::optional<QUuid> windowShowing(const QString& key, QSet<QString> WindowKeys::*keySet) const;

    long long m_deliveryVersion = 0;
    OpenRequestID m_lastRequestID = 0;
    QHash<QUuid, std::vector<OpenedFile>> m_queuedFilesByWindowID;
    std::vector<OpenedFile> m_unassignedFiles;
    std::vector<WindowKeys> m_windowKeys; ///< in order of first registration
    std::optional<QUuid> m_activeWindowID;
    FileReadQueue m_reads; ///< last: its deliveries use everything above, so it goes first
};

} // namespace halvane
