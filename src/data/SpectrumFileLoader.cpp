#include "SpectrumFileLoader.h"

#include "FitsReader.h"
#include "TextSpectrumReader.h"

#include "support/FileReading.h"
#include "support/Utf8Text.h"

#include <QFileInfo>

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
    const QString extension = fileNameExtension(filePath.mid(slash + 1)).toLower();
    if (extension == u"fit" || extension == u"fits") {
        return SpectrumFileFormat::fits;
    }
    return SpectrumFileFormat::text;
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
                                                       int displayBudget) {
    const Result<QByteArray, FileReadError> bytes = readWholeFile(filePath);
    if (!bytes) {
        // The system's own words for every failure; Qt's wording for a folder would stand out.
        const bool isFolder = bytes.error().kind == FileReadError::Kind::isFolder;
        return unreadable(filePath, isFolder ? QStringLiteral("Is a directory") : bytes.error().reason);
    }
    if (spectrumFileFormatForPath(filePath) == SpectrumFileFormat::fits) {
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

} // namespace halvane
