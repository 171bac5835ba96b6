/*
 * Works out the per-user storage folder: a pure function joins a base directory and a folder name,
 * falling back for blank inputs, and a wrapper gives it the generic data location, the temporary
 * path and the bundle identifier.
 */
#include "StorageLocation.h"

#include "BuildInfo.h"

#include <QDir>
#include <QStandardPaths>

namespace halvane {

QString storageDirectoryFor(const QString& applicationSupportDirectory, const QString& temporaryDirectory,
                            const QString& bundleIdentifier) {
    // Only the blank test trims; a non-blank value is used as given, so "  " with "/tmp" gives
    // "/tmp/Halvane" when the identifier is blank too.
    const QString base =
        applicationSupportDirectory.trimmed().isEmpty() ? temporaryDirectory : applicationSupportDirectory;
    const QString folder =
        bundleIdentifier.trimmed().isEmpty() ? QStringLiteral("Halvane") : bundleIdentifier;
    return QDir(base).filePath(folder);
}

QString defaultStorageDirectory() {
    return storageDirectoryFor(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                               QDir::tempPath(), BuildInfo::bundleIdentifier());
}

} // namespace halvane
