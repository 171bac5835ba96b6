/*
 * Naming rules for session files. They recognise a session by the extension of its last path
 * component, build the dialog filter, append the extension on save and split opened paths into
 * sessions and everything else.
 */
#include "SessionFileNames.h"

#include "io/SpectrumFileLoader.h"

namespace halvane {

bool isSessionFilePath(QStringView filePath) {
    // Only '/' splits components, so a dot in a directory name is never read as the file's
    // extension.
    const qsizetype slash = filePath.lastIndexOf(u'/');
    const QStringView fileName = slash < 0 ? filePath : filePath.mid(slash + 1);
    return fileNameExtension(fileName).compare(QLatin1String(sessionFileExtension), Qt::CaseInsensitive) == 0;
}

QString sessionFileDialogFilter() {
    return QStringLiteral("Halvane sessions (*.%1)").arg(QLatin1String(sessionFileExtension));
}

QString withSessionExtension(const QString& filePath) {
    if (isSessionFilePath(filePath)) {
        return filePath;
    }
    // "night." already ends in the dot the extension needs.
    const QString separator = filePath.endsWith(u'.') ? QString() : QStringLiteral(".");
    return filePath + separator + QLatin1String(sessionFileExtension);
}

SessionAndOtherFiles separateSessionFiles(const QStringList& filePaths) {
    SessionAndOtherFiles separated;
    // Each path is tested once and appended to exactly one list, so each list keeps the relative
    // order of its paths.
    for (const QString& filePath : filePaths) {
        (isSessionFilePath(filePath) ? separated.sessionFiles : separated.otherFiles).append(filePath);
    }
    return separated;
}

} // namespace halvane
