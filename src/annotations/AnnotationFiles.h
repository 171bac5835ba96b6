#pragma once

#include "data/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

/// The whole content of the file at `path` (a Qt resource path works too), or a user-facing
/// description of why it could not be read.
Result<QByteArray, QString> readWholeAnnotationFile(const QString& path);

/// The bytes as UTF-8 text, an initial byte order mark skipped; absent when they are not valid UTF-8.
std::optional<QString> decodeUtf8Strictly(const QByteArray& bytes);

/// Writes `bytes` to `path` atomically (a temporary file in the same folder replaces the target only
/// once complete), creating the folder and its missing parents first. On failure the previous file is
/// untouched and the error is a user-facing description.
Result<Done, QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

/// The name under which an unreadable `fileName` is kept: "<fileName>.unreadable-<UTC time as
/// yyyyMMddTHHmmssZ>", with "-<attempt>" appended from the second attempt on.
QString unreadableFileName(const QString& fileName, const QDateTime& time, int attempt);

/// Where moveFileAside put a file.
struct MovedAsideFile {
    QString path;
};

/// Renames `directory`/`fileName` to the first free unreadableFileName in the same folder, never
/// replacing an earlier one. Returns the new path, or a user-facing description of the failure.
Result<MovedAsideFile, QString> moveFileAside(const QString& directory, const QString& fileName,
                                              const QDateTime& time);
