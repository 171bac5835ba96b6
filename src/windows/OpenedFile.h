#pragma once

#include "io/SpectrumFileLoader.h"
#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace halvane {

/// Names one open request; the coordinator hands them out (OpenFileCoordinator::newRequestID()).
using OpenRequestID = quint64;

/// A spectrum file opened from outside the windows, on its way to the window that loads it.
/// Routing a FITS file reads it (its target name picks the window), and that reading travels with
/// the file: the window loads exactly what was routed, and the file is read from disk once, even
/// when it changes in between.
struct OpenedFile {
    QString path;                                                 ///< absolute local path
    std::optional<Result<ParsedData, SpectrumLoadError>> reading; ///< absent until the file is read
    /// The open request the file came with (a launch, a drop, a dialog): the window that loads it
    /// reports the failures of one request together. 0 for a file without one.
    OpenRequestID requestID = 0;

    /// A file whose reading routing needs: FITS files are read now, other files are left unread.
    static OpenedFile readForRouting(const QString& path);

    /// The FITS target name of the reading; absent when unread, unreadable or without one.
    std::optional<QString> targetName() const;

    /// The reading, moved out; a file not read yet is read now. Call once.
    Result<ParsedData, SpectrumLoadError> takeReading();
};

/// The paths of `files`, in order.
QStringList pathsOf(const std::vector<OpenedFile>& files);

/// Files opened by path only, none read yet, all of request `requestID`.
std::vector<OpenedFile> unreadFiles(const QStringList& paths, OpenRequestID requestID = 0);

} // namespace halvane
