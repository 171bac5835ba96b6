#include "AtomicFileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace halvane {

namespace {

// The temporary file of one process for one target: "<name>.<process id>.saving". A process
// writes its files one after the other, so one name per process and target is enough, and a
// writer killed part way leaves at most this one file, which the next save removes.
QString temporaryPathOf(const QString& targetPath, qint64 processId) {
    return targetPath + u'.' + QString::number(processId) + QStringLiteral(".saving");
}

bool isProcessAlive(qint64 processId) {
    return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
}

// Removes the temporaries of `targetPath` left by writers that died before they finished, and a
// leftover of this process's own. Those of live writers in other processes are left alone.
void removeStaleTemporaries(const QString& targetPath) {
    const QFileInfo target(targetPath);
    const QDir folder = target.absoluteDir();
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.([0-9]{1,18})\\.saving")));
    const qint64 ownProcessId = ::getpid();
    const QStringList names = folder.entryList({target.fileName() + QStringLiteral(".*.saving")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch()) {
            continue;
        }
        const qint64 processId = match.captured(1).toLongLong();
        if (processId == ownProcessId || !isProcessAlive(processId)) {
            QFile::remove(folder.filePath(name));
        }
    }
}

FileWriteError writeFailed(const QString& reason) {
    return FileWriteError{FileWriteError::Kind::writeFailed, reason, QString()};
}

} // namespace

Result<Done, FileWriteError> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                                 MissingFolders missingFolders) {
    if (missingFolders == MissingFolders::create) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder)) {
            return FileWriteError{FileWriteError::Kind::folderNotCreated, QString(), folder};
        }
    }
    // A symbolic link stays a link: the file it points to is replaced.
    const QFileInfo pathInfo(path);
    const QString targetPath = pathInfo.isSymLink() ? pathInfo.symLinkTarget() : pathInfo.absoluteFilePath();
    if (QFileInfo(targetPath).isDir()) {
        return writeFailed(QStringLiteral("Is a directory"));
    }
    removeStaleTemporaries(targetPath);

    const QString temporaryPath = temporaryPathOf(targetPath, ::getpid());
    QFile file(temporaryPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return writeFailed(file.errorString());
    }
    const auto discard = [&](const QString& reason) {
        file.close();
        QFile::remove(temporaryPath);
        return writeFailed(reason);
    };
    // A short write (a full disk, a file size limit) leaves bytes in the buffer without setting an
    // error; flush() reports it. The bytes must be on the disk before the rename makes them the
    // file, or a crash of the machine could leave an empty file under the target's name.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return discard(file.error() != QFileDevice::NoError
                           ? file.errorString()
                           : QStringLiteral("not all of it could be written; the disk may be full"));
    }
    if (::fsync(file.handle()) != 0) {
        return discard(qt_error_string(errno));
    }
    if (QFileInfo::exists(targetPath)) {
        file.setPermissions(QFileInfo(targetPath).permissions());
    }
    file.close();
    // rename(2) replaces the target in one step: a reader sees the old file or the new one.
    if (std::rename(QFile::encodeName(temporaryPath).constData(),
                    QFile::encodeName(targetPath).constData()) != 0) {
        const QString reason = qt_error_string(errno);
        QFile::remove(temporaryPath);
        return writeFailed(reason);
    }
    return Done{};
}

} // namespace halvane
