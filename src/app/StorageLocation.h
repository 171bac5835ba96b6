#pragma once

#include <QString>

namespace halvane {

/// The folder for custom-spectral-lines.json and annotation-lists.json: `applicationSupportDirectory`
/// joined with a folder named `bundleIdentifier`, or "Halvane" when that is blank. A blank support
/// directory is replaced by `temporaryDirectory`.
QString storageDirectoryFor(const QString& applicationSupportDirectory, const QString& temporaryDirectory,
                            const QString& bundleIdentifier);

/// This user's storage folder: the generic data location (e.g. ~/.local/share) joined with the
/// build's bundle identifier. Nothing is created here; the folder appears with the first saved file.
QString defaultStorageDirectory();

} // namespace halvane
