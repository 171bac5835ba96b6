#include "AnnotationFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

Result<QByteArray, QString> readWholeAnnotationFile(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.isDir()) {
        return QStringLiteral("“%1” is a folder, not a file.").arg(name);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("The file “%1” could not be opened (%2).").arg(name, file.errorString());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return QStringLiteral("The file “%1” could not be read (%2).").arg(name, file.errorString());
    }
    return bytes;
}

std::optional<QString> decodeUtf8Strictly(const QByteArray& bytes) {
    // Stateless: a sequence cut off at the end is an error rather than state kept for more input.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

Result<Done, QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("The folder “%1” could not be created.").arg(folder);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("The file “%1” could not be written (%2).").arg(name, file.errorString());
    }
    // A short write (a full disk, a file size limit) leaves bytes in the buffer without setting an
    // error, and QSaveFile would then commit the truncated file; flush() reports it, so check it
    // before committing.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QStringLiteral("not all of it could be written; the disk may be full");
        file.cancelWriting();
        return QStringLiteral("The file “%1” could not be written (%2).").arg(name, reason);
    }
    if (!file.commit()) {
        return QStringLiteral("The file “%1” could not be written (%2).").arg(name, file.errorString());
    }
    return Done{};
}

QString unreadableFileName(const QString& fileName, const QDateTime& time, int attempt) {
    QString name = fileName + QStringLiteral(".unreadable-") +
                   time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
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
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            continue;
        }
        // QFile::rename never replaces an existing file.
        if (file.rename(target)) {
            return MovedAsideFile{target};
        }
        if (!QFileInfo::exists(target)) {
            return QStringLiteral("The file “%1” could not be renamed (%2).")
                .arg(fileName, file.errorString());
        }
    }
    return QStringLiteral("The file “%1” could not be renamed: no free name was left.").arg(fileName);
}
