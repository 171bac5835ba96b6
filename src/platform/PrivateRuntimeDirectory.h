#pragma once

#include <QString>

namespace halvane {

/// A folder only the current user can enter, for the single-instance socket and its lock, or why
/// none could be had.
struct PrivateRuntimeDirectory {
    QString path;         ///< absolute path of the folder; empty when none could be had
    QString errorMessage; ///< why not, for diagnostics; empty on success
    bool isValid() const { return !path.isEmpty(); }
};

/// Whether `path` is a real folder (not a symbolic link) owned by the current user that nobody
/// else may enter or list (no group or other permission bits).
bool isPrivateDirectory(const QString& path);

/// The per-user private folder for the single-instance socket, named after `applicationId`:
/// - `$XDG_RUNTIME_DIR/<applicationId>` when `xdgRuntimeDir` is set and is itself private
///   (owned by the user, mode 0700, as the session manager creates it);
/// - otherwise `<tempDir>/<applicationId>-<uid>`.
/// The folder is created with mode 0700 when missing. An existing folder that is not private
/// (someone else's, a symbolic link, or open to others) is refused, never repaired or reused: the
/// caller then runs without a single instance.
PrivateRuntimeDirectory privateRuntimeDirectory(const QString& applicationId, const QString& xdgRuntimeDir,
                                                const QString& tempDir);

/// The same, taken from this process's environment ($XDG_RUNTIME_DIR and the temporary folder).
PrivateRuntimeDirectory privateRuntimeDirectory(const QString& applicationId);

} // namespace halvane
