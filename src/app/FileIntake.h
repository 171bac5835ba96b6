#pragma once

#include "windows/OpenedFile.h"

#include <QStringList>

#include <functional>

namespace halvane {

class OpenFileCoordinator;

/// Takes the files the viewer is asked to open from outside its windows (the command line of the
/// first launch, later launches, the desktop) and hands each to a window.
///
/// Every FITS file is one open request of its own for the coordinator, which routes it (or keeps it
/// until the first window appears). Every other file is loaded by the active window the way its
/// import loads files; while there is no active window these wait here, in arrival order, until
/// deliverWaitingFiles() finds one. Nothing named is dropped. The files of one receive() share one
/// request identity, so each window reports their failures in one message.
class FileIntake {
public:
    /// Loads text files of open request `requestID` into the active window as its import would;
    /// returns false, loading nothing, when there is no active window.
    using ActiveWindowLoader = std::function<bool(const QStringList& filePaths, OpenRequestID requestID)>;

    /// Routes FITS files through `coordinator` and loads other files with `loadIntoActiveWindow`.
    FileIntake(OpenFileCoordinator& coordinator, ActiveWindowLoader loadIntoActiveWindow);

    /// Receives absolute file paths in the order given, as one open request, and delivers what can
    /// be delivered now. Returns the request's identity.
    OpenRequestID receive(const QStringList& filePaths);

    /// Hands the waiting files that are not FITS to the active window, if there is one now (called
    /// when a window appears or becomes active).
    void deliverWaitingFiles();

    /// The files that are not FITS still waiting for a window, in arrival order.
    const QStringList& waitingFiles() const { return m_waitingFiles; }

private:
    OpenFileCoordinator& m_coordinator;
    ActiveWindowLoader m_loadIntoActiveWindow;
    QStringList m_waitingFiles;
    OpenRequestID m_waitingRequestID = 0; ///< the request of the first file waiting
};

} // namespace halvane
