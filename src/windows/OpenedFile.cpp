/*
 * Builds OpenedFile values and hands their readings over. A FITS path is loaded while routing, so
 * its target name can pick a window. Any other path stays unread and is loaded only when
 * takeReading asks for it. readForRouting gives request 0; unreadFiles gives the request passed
 * in.
 */
#include "OpenedFile.h"

#include "OpenFileKeys.h"

#include <utility>

namespace halvane {

OpenedFile OpenedFile::readForRouting(const QString& path) {
    if (!isFitsFileLocation(path)) {
        return OpenedFile{path, std::nullopt, 0};
    }
    return OpenedFile{path, loadSpectrumFile(path), 0};
}

std::optional<QString> OpenedFile::targetName() const {
    // Three ways to have no name: never read, read with a load error, or read without metadata.
    if (!reading || !*reading || !(*reading)->metadata) {
        return std::nullopt;
    }
    return (*reading)->metadata->targetName;
}

Result<ParsedData, SpectrumLoadError> OpenedFile::takeReading() {
    if (!reading) {
        return loadSpectrumFile(path);
    }
    // The exchange leaves `reading` absent, so a further call would load the file from disk again.
    return *std::exchange(reading, std::nullopt);
}

QStringList pathsOf(const std::vector<OpenedFile>& files) {
    QStringList paths;
    paths.reserve(qsizetype(files.size()));
    for (const OpenedFile& file : files) {
        paths.append(file.path);
    }
    return paths;
}

std::vector<OpenedFile> unreadFiles(const QStringList& paths, OpenRequestID requestID) {
    std::vector<OpenedFile> files;
    files.reserve(std::size_t(paths.size()));
    for (const QString& path : paths) {
        files.push_back(OpenedFile{path, std::nullopt, requestID});
    }
    return files;
}

} // namespace halvane
