#include "AtomicFileWriting.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace halvane {

Result<Done, FileWriteError> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                                 MissingFolders missingFolders) {
    if (missingFolders == MissingFolders::create) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder)) {
            return FileWriteError{FileWriteError::Kind::folderNotCreated, QString(), folder};
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return FileWriteError{FileWriteError::Kind::writeFailed, file.errorString(), QString()};
    }
    // A short write (a full disk, a file size limit) leaves bytes in the buffer without setting an
    // error, and QSaveFile would then commit the truncated file; flush() reports it, so check it
    // before committing.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QStringLiteral("not all of it could be written; the disk may be full");
        file.cancelWriting();
        return FileWriteError{FileWriteError::Kind::writeFailed, reason, QString()};
    }
    if (!file.commit()) {
        return FileWriteError{FileWriteError::Kind::writeFailed, file.errorString(), QString()};
    }
    return Done{};
}

} // namespace halvane
