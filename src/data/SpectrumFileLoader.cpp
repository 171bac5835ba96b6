#include "SpectrumFileLoader.h"

#include "FitsGzip.h"
#include "FitsReader.h"
#include "HugePageAdvice.h"
#include "TextSpectrumReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace {

QString lastPathComponent(const QString& filePath) {
    return QFileInfo(filePath).fileName();
}

SpectrumLoadError unreadable(const QString& filePath, const QString& reason) {
    return SpectrumLoadError{SpectrumLoadError::Kind::unreadableFile,
                             QStringLiteral("The file \u201C%1\u201D could not be read: %2.")
                                 .arg(lastPathComponent(filePath), reason),
                             std::nullopt};
}

SpectrumLoadError fromReader(FITSError error) {
    QString message = error.description();
    return SpectrumLoadError{SpectrumLoadError::Kind::invalidSpectrum, std::move(message), std::move(error)};
}

} // namespace

QString fileNameExtension(QStringView fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0) {
        return {};
    }
    return fileName.mid(dot + 1).toString();
}

SpectrumFileFormat spectrumFileFormatForPath(QStringView filePath) {
    const qsizetype slash = filePath.lastIndexOf(u'/');
    const QStringView fileName = filePath.mid(slash + 1);
    const auto isFitsExtension = [](const QString& extension) {
        return extension.compare(u"fit", Qt::CaseInsensitive) == 0 ||
               extension.compare(u"fits", Qt::CaseInsensitive) == 0;
    };
    const QString extension = fileNameExtension(fileName);
    if (isFitsExtension(extension)) {
        return SpectrumFileFormat::fits;
    }
    // "name.fits.gz": the name without ".gz" must itself be a FITS name, so ".fits.gz" alone (a
    // hidden file, like ".fits") is not.
    if (extension.compare(u"gz", Qt::CaseInsensitive) == 0 &&
        isFitsExtension(fileNameExtension(fileName.chopped(extension.size() + 1)))) {
        return SpectrumFileFormat::gzipCompressedFits;
    }
    return SpectrumFileFormat::text;
}

namespace halvane {

bool isFitsFilePath(QStringView filePath) {
    return spectrumFileFormatForPath(filePath) != SpectrumFileFormat::text;
}

QStringList fitsFileNamePatterns() {
    return {QStringLiteral("*.fits"), QStringLiteral("*.fit"), QStringLiteral("*.fits.gz"),
            QStringLiteral("*.fit.gz")};
}

} // namespace halvane

Result<QByteArray, SpectrumLoadError> readSpectrumFileBytes(const QString& filePath) {
    // Qt's own wording for a folder ("file to open is a directory") would stand out among the
    // system's messages used for every other failure.
    if (QFileInfo(filePath).isDir()) {
        return unreadable(filePath, QStringLiteral("Is a directory"));
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return unreadable(filePath, file.errorString());
    }
    // A buffer advised for huge pages: tens of megabytes read into fresh 4 KiB pages cost thousands
    // of first-touch page faults, more than parsing the samples.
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
        return unreadable(filePath, file.errorString());
    }
    return bytes;
}

Result<QString, SpectrumLoadError> decodeUtf8Text(QByteArrayView bytes, const QString& fileName) {
    // Stateless: a multi-byte sequence cut off at the end of the file counts as an error instead of
    // being held back for more input that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return SpectrumLoadError{
            SpectrumLoadError::Kind::notUtf8Text,
            QStringLiteral("The file \u201C%1\u201D could not be read because it is not valid UTF-8 text.")
                .arg(fileName),
            std::nullopt};
    }
    return text;
}

Result<ParsedData, SpectrumLoadError> loadSpectrumFile(const QString& filePath, int bucketCount,
                                                       int displayBudget) {
    Result<QByteArray, SpectrumLoadError> bytes = readSpectrumFileBytes(filePath);
    if (!bytes) {
        return bytes.error();
    }
    const SpectrumFileFormat format = spectrumFileFormatForPath(filePath);
    if (format == SpectrumFileFormat::gzipCompressedFits) {
        Result<QByteArray, FITSError> inflated = halvane::fitsBytesOfCompressedFile(std::move(*bytes));
        if (!inflated) {
            return fromReader(inflated.error());
        }
        *bytes = std::move(inflated).value();
    }
    if (format != SpectrumFileFormat::text) {
        Result<ParsedData, FITSError> parsed = readFITSSpectrum(*bytes, bucketCount, displayBudget);
        if (!parsed) {
            return fromReader(parsed.error());
        }
        return std::move(parsed).value();
    }
    Result<QString, SpectrumLoadError> text = decodeUtf8Text(*bytes, lastPathComponent(filePath));
    if (!text) {
        return text.error();
    }
    Result<ParsedData, FITSError> parsed = readTextSpectrum(*text, bucketCount, displayBudget);
    if (!parsed) {
        return fromReader(parsed.error());
    }
    return std::move(parsed).value();
}
