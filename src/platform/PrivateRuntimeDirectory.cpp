#include "PrivateRuntimeDirectory.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace halvane {

namespace {

PrivateRuntimeDirectory refused(const QString& message) {
    return {QString(), message};
}

} // namespace

bool isPrivateDirectory(const QString& path) {
    struct stat status {};
    // lstat: a symbolic link is refused even when it points at a private folder, because whoever
    // owns the folder holding the link could point it elsewhere later.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return false;
    }
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & 0077) == 0;
}

PrivateRuntimeDirectory privateRuntimeDirectory(const QString& applicationId, const QString& xdgRuntimeDir,
                                                const QString& tempDir) {
    QString folder;
    if (!xdgRuntimeDir.isEmpty() && QDir::isAbsolutePath(xdgRuntimeDir) &&
        isPrivateDirectory(xdgRuntimeDir)) {
        folder = QDir(xdgRuntimeDir).filePath(applicationId);
    } else {
        folder = QDir(tempDir).filePath(applicationId + u'-' + QString::number(::getuid()));
    }
    const QByteArray encoded = QFile::encodeName(folder);
    // mkdir with 0700 creates the folder private from its first moment; the umask can only remove bits.
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        return refused(
            QStringLiteral("Cannot create %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!isPrivateDirectory(folder)) {
        return refused(QStringLiteral("%1 is not a private folder of this user").arg(folder));
    }
    return {folder, QString()};
}

PrivateRuntimeDirectory privateRuntimeDirectory(const QString& applicationId) {
    return privateRuntimeDirectory(applicationId, qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
}

} // namespace halvane
