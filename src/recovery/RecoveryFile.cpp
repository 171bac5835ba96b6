/*
 * Builds the recovery file's fixed path inside a given folder.
 */
#include "RecoveryFile.h"

#include <QDir>

namespace halvane {

QString recoveryFilePath(const QString& storageDirectory) {
    return QDir(storageDirectory).filePath(QStringLiteral("recovery.halvane"));
}

} // namespace halvane
