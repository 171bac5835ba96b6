#pragma once

#include "support/Result.h"

#include <QByteArray>
#include <QString>

namespace halvane {

/// Why a file could not be read. Callers word the message; `reason` is the system's explanation.
struct FileReadError {
    enum class Kind {
        isFolder,       ///< the path names a folder
        notRegularFile, ///< a named pipe, device, socket or other special file: refused unread
        openFailed,     ///< the file could not be opened (missing, no permission, ...)
        readFailed,     ///< opened, but reading failed before the end
    };

    Kind kind = Kind::openFailed;
    QString reason; ///< the system's description, e.g. "Is a directory", "Is a named pipe"
    bool operator==(const FileReadError&) const = default;
};

/// The whole content of the regular file at `path` (a Qt resource path, starting with ":", works
/// too). Anything else the name may stand for (a folder, a named pipe, a device, a socket) is
/// refused at once without reading from it, so that a pipe without a writer cannot block the
/// caller. Large files are read into a buffer advised for huge pages, so that tens of megabytes
/// cost a few page faults.
Result<QByteArray, FileReadError> readWholeFile(const QString& path);

} // namespace halvane
