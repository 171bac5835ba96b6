#pragma once

#include "support/Result.h"

#include <QByteArray>
#include <QString>

namespace halvane {

/// Why a file could not be read. Callers word the message; `reason` is the system's explanation.
struct FileReadError {
    enum class Kind {
        isFolder,   ///< the path names a folder
        openFailed, ///< the file could not be opened (missing, no permission, ...)
        readFailed, ///< opened, but reading failed part way
    };

    Kind kind = Kind::openFailed;
    QString reason; ///< the system's description; empty for isFolder
    bool operator==(const FileReadError&) const = default;
};

/// The whole content of the file at `path` (a Qt resource path works too). Large files are read
/// into a buffer advised for huge pages, so that tens of megabytes cost a few page faults.
Result<QByteArray, FileReadError> readWholeFile(const QString& path);

} // namespace halvane
