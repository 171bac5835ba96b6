/*
 * Wraps the shared file helpers for the annotation files and turns their typed errors into
 * one-line messages for the user. The messages name only the file or folder, never the full path.
 * Reading returns the whole content. Writing goes through the atomic writer and creates missing
 * folders. An unreadable file can be renamed aside under a timestamped name that never overwrites
 * an earlier one.
 */
#include "AnnotationFiles.h"

#include "support/AtomicFileWriting.h"
#include "support/FileReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace halvane {

Result<QByteArray, QString> readAnnotationFile(const QString& path) {
    const Result<QByteArray, FileReadError> bytes = readWholeFile(path);
    if (bytes) {
        return *bytes;
    }
    const QString name = QFileInfo(path).fileName();
    // Not-a-regular-file and open failures share one message; a read failure leaves the switch and
    // uses the message after it.
    switch (bytes.error().kind) {
    case FileReadError::Kind::isFolder:
        return QStringLiteral("“%1” is a folder, not a file.").arg(name);
    case FileReadError::Kind::notRegularFile:
    case FileReadError::Kind::openFailed:
        return QStringLiteral("The file “%1” could not be opened (%2).").arg(name, bytes.error().reason);
    case FileReadError::Kind::readFailed:
        break;
    }
    return QStringLiteral("The file “%1” could not be read (%2).").arg(name, bytes.error().reason);
}

Result<Done, QString> writeAnnotationFile(const QString& path, const QByteArray& bytes) {
    const Result<Done, FileWriteError> written = writeFileAtomically(path, bytes, MissingFolders::create);
    if (written) {
        return Done{};
    }
    if (written.error().kind == FileWriteError::Kind::folderNotCreated) {
        return QStringLiteral("The folder “%1” could not be created.").arg(written.error().folder);
    }
    return QStringLiteral("The file “%1” could not be written (%2).")
        .arg(QFileInfo(path).fileName(), written.error().reason);
}

QString unreadableFileName(const QString& fileName, const QDateTime& time, int attempt) {
    QString name = fileName + QStringLiteral(".unreadable-") +
                   time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // Attempt 1 keeps the bare timestamp and attempt 3 ends in "-3", so several moves of one name
    // within the same second get distinct names.
    if (attempt >= 2) {
        name += u'-' + QString::number(attempt);
    }
    return name;
}

Result<MovedAsideFile, QString> moveFileAside(const QString& directory, const QString& fileName,
                                              const QDateTime& time) {
    const QDir folder(directory);
    QFile file(folder.filePath(fileName));
    // A thousand moves in one second is no real case; the bound only keeps the loop finite.
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString target = folder.filePath(unreadableFileName(fileName, time, attempt));
        // QFileInfo::exists follows links, so a link that points nowhere reads as absent; the
        // isSymLink test skips that name as well.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            continue;
        }
        // QFile::rename never replaces an existing file.
        if (file.rename(target)) {
            return MovedAsideFile{target};
        }
        // If the target exists now, another file took the name between the check and the rename,
        // so the loop goes on to the next attempt; otherwise the rename failed for some other
        // reason, and that reason is reported.
        if (!QFileInfo::exists(target)) {
            return QStringLiteral("The file “%1” could not be renamed (%2).")
                .arg(fileName, file.errorString());
        }
    }
    return QStringLiteral("The file “%1” could not be renamed: no free name was left.").arg(fileName);
}

} // namespace halvane
