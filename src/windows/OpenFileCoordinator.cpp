#include "OpenFileCoordinator.h"

#include "OpenFileKeys.h"

#include "io/SpectrumFileLoader.h"

#include <algorithm>
#include <utility>

namespace halvane {

namespace {

// The target name in a FITS file's header; absent when the file cannot be read or parsed (the file
// is then routed by its folder and fails to load in the window that gets it).
std::optional<QString> targetNameOfFitsFile(const QString& filePath) {
    const Result<ParsedData, SpectrumLoadError> parsed = loadSpectrumFile(filePath);
    if (!parsed || !parsed->metadata) {
        return std::nullopt;
    }
    return parsed->metadata->targetName;
}

} // namespace

OpenFileCoordinator::OpenFileCoordinator(QObject* parent)
    : QObject(parent) {}

// ---- routing ----

const OpenFileCoordinator::WindowKeys* OpenFileCoordinator::keysOfWindow(const QUuid& windowID) const {
    const auto found =
        std::find_if(m_windowKeys.begin(), m_windowKeys.end(),
                     [&windowID](const WindowKeys& keys) { return keys.windowID == windowID; });
    return found == m_windowKeys.end() ? nullptr : &*found;
}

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
    if (isFitsFileLocation(filePath)) {
        if (const std::optional<QString> targetName = targetNameOfFitsFile(filePath)) {
            if (const std::optional<QString> key = targetKey(*targetName)) {
                if (const std::optional<QUuid> window = windowShowing(*key, &WindowKeys::targetKeys)) {
                    return window;
                }
            }
        }
    }
    const std::optional<QString> key = folderKey(filePath);
    if (!key) {
        return std::nullopt;
    }
    return windowShowing(*key, &WindowKeys::folderKeys);
}

// ---- queues ----

void OpenFileCoordinator::announceDelivery() {
    ++m_deliveryVersion;
    Q_EMIT deliveryVersionChanged();
}

void OpenFileCoordinator::enqueue(const QString& filePath, const QUuid& windowID) {
    m_queuedFilesByWindowID[windowID].append(filePath);
    announceDelivery();
}

bool OpenFileCoordinator::handleOpenedFiles(const QStringList& filePaths) {
    const auto firstFits = std::find_if(filePaths.begin(), filePaths.end(),
                                        [](const QString& path) { return isFitsFileLocation(path); });
    if (firstFits == filePaths.end()) {
        return false;
    }
    const QString filePath = *firstFits;
    std::optional<QUuid> target = routeTarget(filePath);
    if (!target && !m_activeWindowID) {
        m_unassignedFiles.append(filePath);
        announceDelivery();
        return true;
    }
    if (!target) {
        target = m_activeWindowID;
    }
    enqueue(filePath, *target);
    return true;
}

bool OpenFileCoordinator::handleOpenedURL(const QString& filePath, const QUuid& receivingWindowID) {
    if (!isFitsFileLocation(filePath)) {
        return false;
    }
    const std::optional<QUuid> target = routeTarget(filePath);
    if (target && *target != receivingWindowID) {
        enqueue(filePath, *target);
        return true;
    }
    enqueue(filePath, receivingWindowID);
    return false;
}

void OpenFileCoordinator::registerWindowFiles(const QUuid& windowID, const QSet<QString>& folderKeys,
                                              const QSet<QString>& targetKeys) {
    const auto found =
        std::find_if(m_windowKeys.begin(), m_windowKeys.end(),
                     [&windowID](const WindowKeys& keys) { return keys.windowID == windowID; });
    if (found == m_windowKeys.end()) {
        m_windowKeys.push_back(WindowKeys{windowID, folderKeys, targetKeys});
        return;
    }
    found->folderKeys = folderKeys;
    found->targetKeys = targetKeys;
}

void OpenFileCoordinator::assignUnassignedFiles() {
    if (m_unassignedFiles.isEmpty()) {
        return;
    }
    // Route everything first and settle the unassigned list before the first announcement: windows
    // take their files from inside deliveryVersionChanged(), and the active one takes the
    // unassigned files with them, so the lists must already be final when it looks.
    std::vector<std::pair<QString, QUuid>> routed;
    QStringList stillUnassigned;
    for (const QString& filePath : std::as_const(m_unassignedFiles)) {
        if (const std::optional<QUuid> target = routeTarget(filePath)) {
            routed.emplace_back(filePath, *target);
        } else {
            stillUnassigned.append(filePath);
        }
    }
    m_unassignedFiles = std::move(stillUnassigned);
    for (const auto& [filePath, windowID] : routed) {
        enqueue(filePath, windowID);
    }
}

QStringList OpenFileCoordinator::takeQueuedFiles(const QUuid& windowID) {
    QStringList files = m_queuedFilesByWindowID.take(windowID);
    if (m_activeWindowID == windowID && !m_unassignedFiles.isEmpty()) {
        files.append(std::exchange(m_unassignedFiles, QStringList()));
    }
    return files;
}

void OpenFileCoordinator::removeWindow(const QUuid& windowID) {
    std::erase_if(m_windowKeys, [&windowID](const WindowKeys& keys) { return keys.windowID == windowID; });
    m_queuedFilesByWindowID.remove(windowID);
    if (m_activeWindowID == windowID) {
        m_activeWindowID.reset();
    }
}

} // namespace halvane
