#include "FileIntake.h"

#include "io/SpectrumFileLoader.h"
#include "windows/OpenFileCoordinator.h"

namespace halvane {

FileIntake::FileIntake(OpenFileCoordinator& coordinator, ActiveWindowLoader loadIntoActiveWindow)
    : m_coordinator(coordinator)
    , m_loadIntoActiveWindow(std::move(loadIntoActiveWindow)) {}

OpenRequestID FileIntake::receive(const QStringList& filePaths) {
    const OpenRequestID requestID = m_coordinator.newRequestID();
    for (const QString& filePath : filePaths) {
        if (filePath.isEmpty()) {
            continue;
        }
        if (isFitsFilePath(filePath)) {
            // The coordinator routes only the first FITS file of a request, so each gets its own
            // routing; they stay one request for the report.
            m_coordinator.handleOpenedFiles({filePath}, requestID);
        } else {
            if (m_waitingFiles.isEmpty()) {
                m_waitingRequestID = requestID;
            }
            m_waitingFiles.append(filePath);
        }
    }
    deliverWaitingFiles();
    return requestID;
}

void FileIntake::deliverWaitingFiles() {
    if (m_waitingFiles.isEmpty() || !m_loadIntoActiveWindow) {
        return;
    }
    // Files of several launches that waited for the first window arrive there as one import.
    if (m_loadIntoActiveWindow(m_waitingFiles, m_waitingRequestID)) {
        m_waitingFiles.clear();
        m_waitingRequestID = 0;
    }
}

} // namespace halvane
