#include "SpectrumFileLoader.h"

#include "FitsGzip.h"
#include "FitsReader.h"
#include "TextSpectrumReader.h"

#include "support/FileReading.h"
#include "support/Sha256.h"
#include "support/Utf8Text.h"

#include <QFileInfo>

#include <new>
#include <utility>

namespace halvane {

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

SpectrumLoadError cancelled() {
    return SpectrumLoadError{SpectrumLoadError::Kind::cancelled, cancelledReading().message, std::nullopt};
}

SpectrumLoadError fromReader(FITSError error) {
    if (error.kind == FITSError::Kind::cancelled) {
        return cancelled();
    }
    QString message = error.description();
    return SpectrumLoadError{SpectrumLoadError::Kind::invalidSpectrum, std::move(message), std::move(error)};
}

Result<ParsedData, SpectrumLoadError> loadSpectrumFileWhole(const QString& filePath, int bucketCount,
                                                            int displayBudget, const std::stop_token& stop);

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

bool isFitsFilePath(QStringView filePath) {
    return spectrumFileFormatForPath(filePath) != SpectrumFileFormat::text;
}

QStringList fitsFileNamePatterns() {
    return {QStringLiteral("*.fits"), QStringLiteral("*.fit"), QStringLiteral("*.fits.gz"),
            QStringLiteral("*.fit.gz")};
}

Result<QString, SpectrumLoadError> decodeUtf8Text(QByteArrayView bytes, const QString& fileName) {
    std::optional<QString> text = decodeUtf8Strictly(bytes);
    if (!text) {
        return SpectrumLoadError{
            SpectrumLoadError::Kind::notUtf8Text,
            QStringLiteral("The file \u201C%1\u201D could not be read because it is not valid UTF-8 text.")
                .arg(fileName),
            std::nullopt};
    }
    return std::move(*text);
}

Result<ParsedData, SpectrumLoadError> loadSpectrumFile(const QString& filePath, int bucketCount,
                                                       int displayBudget, std::stop_token stop) {
    // A file larger than the memory the process can have (its bytes, its decoded text or its
    // points) is a file that cannot be read, reported like any other; everything allocated for it
    // is released on the way out.
    try {
        return loadSpectrumFileWhole(filePath, bucketCount, displayBudget, stop);
    } catch (const std::bad_alloc&) {
        return unreadable(filePath, QStringLiteral("Cannot allocate memory"));
    }
}

namespace {

Result<ParsedData, SpectrumLoadError> loadSpectrumFileWhole(const QString& filePath, int bucketCount,
                                                            int displayBudget, const std::stop_token& stop) {
    if (stop.stop_requested()) {
        return cancelled();
    }
    Result<QByteArray, FileReadError> bytes = readWholeFile(filePath);
    if (!bytes) {
        // The system's own words for every failure, a folder's and a named pipe's included.
        return unreadable(filePath, bytes.error().reason);
    }
    // The digest names the file as it is stored, so it is taken before any decompression, from the
    // bytes just read: a second read could meet a file changed in between.
    const QByteArray fileSha256 = sha256Digest(*bytes);
    if (stop.stop_requested()) {
        return cancelled();
    }
    const SpectrumFileFormat format = spectrumFileFormatForPath(filePath);
    // An empty compressed file is reported as empty by the FITS reader, not as cut-off gzip data.
    if (format == SpectrumFileFormat::gzipCompressedFits && !bytes->isEmpty()) {
        Result<QByteArray, FITSError> inflated =
            halvane::fitsBytesOfCompressedFile(std::move(*bytes), maxInflatedFitsBytes, stop);
        if (!inflated) {
            return fromReader(inflated.error());
        }
        *bytes = std::move(inflated).value();
    }
    if (stop.stop_requested()) {
        return cancelled();
    }
    if (format != SpectrumFileFormat::text) {
        Result<ParsedData, FITSError> parsed = readFITSSpectrum(*bytes, bucketCount, displayBudget);
        if (!parsed) {
            return fromReader(parsed.error());
        }
        parsed->fileSha256 = fileSha256;
        return std::move(parsed).value();
    }
    Result<QString, SpectrumLoadError> text = decodeUtf8Text(*bytes, lastPathComponent(filePath));
    if (!text) {
        return text.error();
    }
    *bytes = QByteArray(); // the decoded text holds everything now
    Result<ParsedData, FITSError> parsed = readTextSpectrum(*text, bucketCount, displayBudget, stop);
    if (!parsed) {
        return fromReader(parsed.error());
    }
    parsed->fileSha256 = fileSha256;
    return std::move(parsed).value();
}

} // namespace

} // namespace halvane
