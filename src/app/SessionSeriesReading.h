#pragma once

#include "SessionOpenReport.h"
#include "data/SeriesEntry.h"
#include "session/SessionDocument.h"

#include <QDir>

#include <functional>
#include <optional>
#include <vector>

namespace halvane {

class FileReadQueue;

/// The series of a saved session, read again from their files.
struct SessionSeriesReadings {
    /// Indexed [frame][tab][series] as in the document: the freshly read entry (with a new id and
    /// the palette's first colour; snapshotOfSessionTab gives it the saved ones), absent when no
    /// candidate file of the series could be read.
    std::vector<std::vector<std::vector<std::optional<SeriesEntry>>>> entries;
    /// The files not opened and the files changed since the session was saved.
    SessionOpenReport report;
    /// A reading was cancelled by the user: the session is not to be opened.
    bool isCancelled = false;
};

/// Receives the readings of a session on the queue's thread.
using SessionSeriesDelivery = std::function<void(SessionSeriesReadings readings)>;

/// Reads the file of every series of `document` on the workers of `reads`, as the windows' own
/// loads are read (the windows show their progress and can cancel them). Each distinct file is one
/// request, so that files are read side by side and a file shown in several tabs is read once. A
/// series' candidateFilePaths() (relative to `sessionFolder` first) are tried in order until one
/// reads. A series whose saved SHA-256 is known and differs from that of the file read is reported
/// as changed. Calls `deliver` once, from the event loop, when every file is through (a session
/// without series included); never when `reads` is destroyed first.
void readSessionSeries(FileReadQueue& reads, const SessionDocument& document, const QDir& sessionFolder,
                       SessionSeriesDelivery deliver);

} // namespace halvane
