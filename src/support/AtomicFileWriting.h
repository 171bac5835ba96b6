#pragma once

#include "support/Result.h"

#include <QByteArray>
#include <QString>

namespace halvane {

/// Whether writeFileAtomically creates a missing folder (and its parents) before writing.
enum class MissingFolders { create, fail };

/// Why a file could not be written. Callers word the message.
struct FileWriteError {
    enum class Kind {
        folderNotCreated, ///< the folder (`folder`) could not be created
        writeFailed,      ///< opening, writing or replacing failed; `reason` says why
    };

    Kind kind = Kind::writeFailed;
    QString reason; ///< the system's description, or a short write's explanation; empty for folderNotCreated
    QString folder; ///< the absolute folder path, for folderNotCreated
    bool operator==(const FileWriteError&) const = default;
};

/// Writes `bytes` to `path` atomically: a temporary file in the same folder replaces the target only
/// once every byte reached it, so on any failure (a full disk included) the previous file is intact.
/// The temporary file is named after the target and this process; temporaries that writers killed
/// part way left behind are removed by the next write of the same target.
Result<Done, FileWriteError> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                                 MissingFolders missingFolders);

} // namespace halvane
