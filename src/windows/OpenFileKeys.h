#pragma once

#include "data/SeriesEntry.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace halvane {

// The keys by which opened files are matched to the windows that already show related files.
// File locations are absolute local paths throughout (as SeriesEntry::sourceFilePath holds them).

/// Whether a file location is routed as a FITS file: the load path's own extension rule.
bool isFitsFileLocation(QStringView filePath);

/// The folder key of a file: the path with "." and ".." components and doubled separators removed,
/// symbolic links resolved (in every component that exists on disk), minus its last component.
/// Absent for an empty or relative path, and for the root itself.
std::optional<QString> folderKey(const QString& filePath);

/// The target key of a target name: trimmed of white space and line breaks at both ends, then
/// lower-cased. Absent when nothing is left.
std::optional<QString> targetKey(QStringView targetName);

/// The folder keys of the files a window shows: of every series' source file, hidden ones included.
QSet<QString> windowFolderKeys(const std::vector<SeriesEntry>& series);

/// The target keys of the files a window shows: of every series' target name, hidden ones included.
QSet<QString> windowTargetKeys(const std::vector<SeriesEntry>& series);

} // namespace halvane
