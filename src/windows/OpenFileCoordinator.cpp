/*
 * Routes spectrum files opened from outside the windows to the plot window that should load them.
 * Each FITS file is read on the shared read queue, then matched first by target key and then by
 * folder key against the keys each window registered. A routed file goes into that window's queue,
 * or into an unassigned list when no window matches and none is active. Each addition bumps
 * deliveryVersion and emits deliveryVersionChanged(), and windows then pull their files with
 * takeQueuedFiles(). Routing runs in the read callback, so it uses the keys and the active id as
 * they stand when the read finishes, not when the file was opened.
 */
#include "OpenFileCoordinator.h"

#include "OpenFileKeys.h"

#include <algorithm>
#include <utility>

namespace halvane {

OpenFileCoordinator::OpenFileCoordinator(QObject* parent)
    : OpenFileCoordinator(FileReadQueue::Reader(), parent) {}

OpenFileCoordinator::OpenFileCoordinator(FileReadQueue::Reader reader, QObject* parent)
    : QObject(parent)
    , m_reads(std::move(reader)) {}

// ---- routing ----

const OpenFileCoordinator::WindowKeys* OpenFileCoordinator::keysOfWindow(const QUuid& windowID) const {
    // Returns a pointer into m_windowKeys, which is valid only until that vector next grows or has
    // entries erased.
    const auto found =
        std::find_if(m_windowKeys.begin(), m_windowKeys.end(),
                     [&windowID](const WindowKeys& keys) { return keys.windowID == windowID; });
    return found == m_windowKeys.end() ? nullptr : &*found;
}

// keySet is a pointer to member, so one routine serves both folder and target keys. The active
// window wins when it holds the key; otherwise the earliest-registered holder wins. Example:
// windows A then B both hold key k. If B is active, B is returned; with no active window, A is.
std::optional<QUuid> OpenFileCoordinator::windowShowing(const QString& key,
                                                        QSet<QString> WindowKeys::*keySet) const {
    if (m_activeWindowID) {
        const WindowKeys* active = keysOfWindow(*m_activeWindowID);
        if (active != nullptr && (active->*keySet).contains(key)) {
            return m_activeWindowID;
        }
    }
    for (const WindowKeys& keys : m_windowKeys) {
        if ((keys.*keySet).contains(key)) {
            return keys.windowID;
        }
    }
    return std::nullopt;
}

std::optional<QUuid> OpenFileCoordinator::routeTarget(const QString& filePath) const {
    return routeTargetOf(OpenedFile::readForRouting(filePath));
}

std::optional<QUuid> OpenFileCoordinator::routeTargetOf(const OpenedFile& file) const {
    // A target match returns only on a hit. A missing OBJNAME, a name with no key, or no window
    // showing that target all fall through to the folder check.
    if (const std::optional<QString> targetName = file.targetName()) {
        if (const std::optional<QString> key = targetKey(*targetName)) {
            if (const std::optional<QUuid> window = windowShowing(*key, &WindowKeys::targetKeys)) {
                return window;
            }
        }
    }
    const std::optional<QString> key = folderKey(file.path);
    // A path that gives no folder key cannot be routed at all.
    if (!key) {
        return std::nullopt;
    }
    return windowShowing(*key, &WindowKeys::folderKeys);
}

// ---- queues ----

void OpenFileCoordinator::announceDelivery() {
    // The version is bumped before the signal is emitted, so a slot that reads deliveryVersion()
    // sees the new value.
    ++m_deliveryVersion;
    Q_EMIT deliveryVersionChanged();
}

void OpenFileCoordinator::enqueue(OpenedFile file, const QUuid& windowID) {
    m_queuedFilesByWindowID[windowID].push_back(std::move(file));
    announceDelivery();
}

bool OpenFileCoordinator::handleOpenedFiles(const QStringList& filePaths, OpenRequestID requestID) {
    // Only the first FITS path is submitted; the rest of the list is dropped.
    const auto firstFits = std::find_if(filePaths.begin(), filePaths.end(),
                                        [](const QString& path) { return isFitsFileLocation(path); });
    if (firstFits == filePaths.end()) {
        return false;
    }
    // A requestID of 0 means none was given, so a fresh id makes this file a request of its own.
    if (requestID == 0) {
        requestID = newRequestID();
    }
    // The queue is a member: its deliveries never outlive this coordinator.
    m_reads.submit({OpenedFile{*firstFits, std::nullopt, requestID}},
                   [this](std::vector<OpenedFile> files) { routeOpenedFile(std::move(files.front())); });
    return true;
}

void OpenFileCoordinator::routeOpenedFile(OpenedFile file) {
    std::optional<QUuid> target = routeTargetOf(file);
    // With no matching window and no active one, the file waits unassigned. It is still announced.
    if (!target && !m_activeWindowID) {
        m_unassignedFiles.push_back(std::move(file));
        announceDelivery();
        return;
    }
    if (!target) {
        target = m_activeWindowID;
    }
    enqueue(std::move(file), *target);
}

bool OpenFileCoordinator::handleOpenedURL(const QString& filePath, const QUuid& receivingWindowID,
                                          HandOverRouted routed, OpenRequestID requestID) {
    if (!isFitsFileLocation(filePath)) {
        return false;
    }
    if (requestID == 0) {
        requestID = newRequestID();
    }
    m_reads.submit({OpenedFile{filePath, std::nullopt, requestID}},
                   [this, receivingWindowID, routed = std::move(routed)](std::vector<OpenedFile> files) {
                       OpenedFile& file = files.front();
                       const std::optional<QUuid> target = routeTargetOf(file);
                       // The file stays with the receiving window when there is no target or the
                       // target is that window; only a different match moves it. routed is called
                       // after enqueue, so the callback sees the queue already updated.
                       const bool queuedElsewhere = target && *target != receivingWindowID;
                       enqueue(std::move(file), queuedElsewhere ? *target : receivingWindowID);
                       if (routed) {
                           routed(queuedElsewhere);
                       }
                   });
    return true;
}

void OpenFileCoordinator::registerWindowFiles(const QUuid& windowID, const QSet<QString>& folderKeys,
                                              const QSet<QString>& targetKeys) {
    const auto found =
        std::find_if(m_windowKeys.begin(), m_windowKeys.end(),
                     [&windowID](const WindowKeys& keys) { return keys.windowID == windowID; });
    // The first registration appends, which fixes the window's place in the tie-breaking order.
    // Later calls replace both key sets in place and keep that place.
    if (found == m_windowKeys.end()) {
        m_windowKeys.push_back(WindowKeys{windowID, folderKeys, targetKeys});
        return;
    }
    found->folderKeys = folderKeys;
    found->targetKeys = targetKeys;
}

void OpenFileCoordinator::assignUnassignedFiles() {
    if (m_unassignedFiles.empty()) {
        return;
    }
    // Route everything first and settle the unassigned list before the first announcement: windows
    // take their files from inside deliveryVersionChanged(), and the active one takes the
    // unassigned files with them, so the lists must already be final when it looks.
    std::vector<std::pair<OpenedFile, QUuid>> routed;
    std::vector<OpenedFile> stillUnassigned;
    for (OpenedFile& file : m_unassignedFiles) {
        if (const std::optional<QUuid> target = routeTargetOf(file)) {
            routed.emplace_back(std::move(file), *target);
        } else {
            stillUnassigned.push_back(std::move(file));
        }
    }
    // The moved-from list is replaced whole before any enqueue emits.
    m_unassignedFiles = std::move(stillUnassigned);
    for (auto& [file, windowID] : routed) {
        enqueue(std::move(file), windowID);
    }
}

std::vector<OpenedFile> OpenFileCoordinator::takeQueuedFiles(const QUuid& windowID) {
    // QHash::take removes the entry and returns an empty vector when the window had nothing
    // queued. This also lowers queuedWindowCount().
    std::vector<OpenedFile> files = m_queuedFilesByWindowID.take(windowID);
    // Unassigned files go only to the active window, after its own files. std::exchange empties
    // the list, so each unassigned file is handed out once.
    if (m_activeWindowID == windowID && !m_unassignedFiles.empty()) {
        for (OpenedFile& file : std::exchange(m_unassignedFiles, {})) {
            files.push_back(std::move(file));
        }
    }
    return files;
}

QStringList OpenFileCoordinator::queuedFiles(const QUuid& windowID) const {
    const auto found = m_queuedFilesByWindowID.constFind(windowID);
    return found == m_queuedFilesByWindowID.constEnd() ? QStringList() : pathsOf(*found);
}

QStringList OpenFileCoordinator::unassignedFiles() const {
    return pathsOf(m_unassignedFiles);
}

void OpenFileCoordinator::removeWindow(const QUuid& windowID) {
    // Queued files are dropped, not rerouted, and unassigned files are left alone. Once the active
    // id is cleared, a later arrival with no match becomes unassigned.
    std::erase_if(m_windowKeys, [&windowID](const WindowKeys& keys) { return keys.windowID == windowID; });
    m_queuedFilesByWindowID.remove(windowID);
    if (m_activeWindowID == windowID) {
        m_activeWindowID.reset();
    }
}

} // namespace halvane
