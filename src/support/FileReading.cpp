#include "FileReading.h"

#include "HugePageAdvice.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace halvane {

Result<QByteArray, FileReadError> readWholeFile(const QString& path) {
    // Checked first: Qt's own wording for a folder would stand out among the callers' messages.
    if (QFileInfo(path).isDir()) {
        return FileReadError{FileReadError::Kind::isFolder, QString()};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return FileReadError{FileReadError::Kind::openFailed, file.errorString()};
    }
    // Fresh 4 KiB pages for tens of megabytes cost thousands of first-touch page faults, more than
    // parsing the samples; a buffer of the file's size advised for huge pages avoids them.
    QByteArray bytes;
    const qint64 expectedBytes = file.isSequential() ? 0 : file.size();
    if (expectedBytes > 0 && expectedBytes < std::numeric_limits<qsizetype>::max() / 2) {
        bytes = QByteArray(static_cast<qsizetype>(expectedBytes), Qt::Uninitialized);
        adviseHugePages(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const qint64 readBytes = file.read(bytes.data(), bytes.size());
        bytes.truncate(static_cast<qsizetype>(std::max<qint64>(readBytes, 0)));
    }
    bytes += file.readAll(); // whatever the file holds beyond its size at opening
    if (file.error() != QFileDevice::NoError) {
        return FileReadError{FileReadError::Kind::readFailed, file.errorString()};
    }
    return bytes;
}

} // namespace halvane
