#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace halvane {

/// The extension of session files, without the dot.
inline constexpr const char* sessionFileExtension = "halvane";

/// Whether a path names a session file: its last component ends in ".halvane", in any letter case.
/// Session files are told from spectra by their name alone, as FITS files are.
bool isSessionFilePath(QStringView filePath);

/// The file dialogs' filter for session files: "Halvane sessions (*.halvane)".
QString sessionFileDialogFilter();

/// `filePath` as the file a session is saved to: unchanged when it already names a session file,
/// otherwise with ".halvane" appended ("night" and "night.json" become "night.halvane" and
/// "night.json.halvane"), so that the saved file opens as a session again.
QString withSessionExtension(const QString& filePath);

/// Files opened together, split by kind; each list keeps the order given.
struct SessionAndOtherFiles {
    QStringList sessionFiles;
    QStringList otherFiles;

    bool operator==(const SessionAndOtherFiles&) const = default;
};

/// Separates the session files of `filePaths` from the spectra (everything else).
SessionAndOtherFiles separateSessionFiles(const QStringList& filePaths);

} // namespace halvane
