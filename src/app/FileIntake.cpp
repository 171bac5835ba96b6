#include "FileIntake.h"

#include "io/SpectrumFileLoader.h"
#include "windows/OpenFileCoordinator.h"

namespace halvane {

FileIntake::FileIntake(OpenFileCoordinator& coordinator, ActiveWindowLoader loadIntoActiveWindow)
    : m_coordinator(coordinator)
    , m_loadIntoActiveWindow(std::move(loadIntoActiveWindow)) {}

void FileIntake::receive(const QStringList& filePaths) {
    for (const QString& filePath : filePaths) {
        if (filePath.isEmpty()) {
            continue;
        }
        if (isFitsFilePath(filePath)) {
            // The coordinator routes only the first FITS file of a request, so each gets its own.
            m_coordinator.handleOpenedFiles({filePath});
        } else {
            m_waitingFiles.append(filePath);
        }
    }
    deliverWaitingFiles();
}

void FileIntake::deliverWaitingFiles() {
    if (m_waitingFiles.isEmpty() || !m_loadIntoActiveWindow) {
        return;
    }
    if (m_loadIntoActiveWindow(m_waitingFiles)) {
        m_waitingFiles.clear();
    }
}

} // namespace halvane
