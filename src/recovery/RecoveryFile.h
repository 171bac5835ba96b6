#pragma once

#include <QString>

namespace halvane {

/// The recovery session's path inside the storage folder: "recovery.halvane". Nothing outside the
/// build chooses the name, so the file never leaves that folder.
QString recoveryFilePath(const QString& storageDirectory);

} // namespace halvane
