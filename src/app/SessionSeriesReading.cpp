/*
 * Reads every series file of a session document through a FileReadQueue and delivers all results
 * together. readSessionSeries groups series by identical candidate path lists, so each distinct
 * file is read once however many tabs show it. All progress lives in a ReadingState that every
 * queued callback shares. readNextCandidate tries a file's candidate paths in turn until one
 * loads, the read is cancelled, or none is left. finishFile counts the files down and, after the
 * last one, builds the report and calls the delivery.
 */
#include "SessionSeriesReading.h"

#include "session/SessionTabConversion.h"
#include "windows/FileReadQueue.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace halvane {

namespace {

/// Where a series sits in the document.
struct SeriesPlace {
    std::size_t frame = 0;
    std::size_t tab = 0;
    std::size_t series = 0;
};

/// One distinct file to read (its candidate paths) and the series that show it.
struct FileToRead {
    QStringList candidatePaths;
    // Index of the next path to try; a failed read retries only while this is below the list's
    // size.
    qsizetype nextCandidate = 0;
    std::vector<SeriesPlace> places;
};

// Held through shared_ptr by each pending callback, so it lives until the last read has finished.
struct ReadingState {
    FileReadQueue* reads = nullptr;
    SessionDocument document;
    SessionSeriesReadings readings;
    std::vector<FileToRead> files;
    // Distinct files still pending; the delivery happens when this reaches zero.
    std::size_t filesLeft = 0;
    SessionSeriesDelivery deliver;
};

// Lists, in the document's order and each once, the series not read and the files read whose bytes
// are no longer the saved ones (known on both sides).
SessionOpenReport reportOf(const SessionDocument& document, const SessionSeriesReadings& readings) {
    SessionOpenReport report;
    QSet<QString> listed;
    // One set serves both lists, so a path already listed is never listed a second time.
    const auto list = [&listed](QStringList& into, const QString& path) {
        if (!listed.contains(path)) {
            listed.insert(path);
            into.append(path);
        }
    };
    for (std::size_t frame = 0; frame < document.frames.size(); ++frame) {
        const std::vector<SessionTab>& tabs = document.frames[frame].tabs;
        for (std::size_t tab = 0; tab < tabs.size(); ++tab) {
            for (std::size_t index = 0; index < tabs[tab].series.size(); ++index) {
                const SessionSeries& saved = tabs[tab].series[index];
                const std::optional<SeriesEntry>& read = readings.entries[frame][tab][index];
                if (!read) {
                    // A series never read is reported by its saved absolute path, or by its
                    // relative path when no absolute one was saved.
                    list(report.unopenedFiles,
                         saved.absolutePath.isEmpty() ? saved.relativePath : saved.absolutePath);
                } else if (!saved.sha256.isEmpty() && !read->sourceFileSha256.isEmpty() &&
                           saved.sha256 != read->sourceFileSha256) {
                    // Reached only when both hashes are known and differ. An unknown hash on
                    // either side never counts as a change.
                    list(report.changedFiles, read->sourceFilePath.value_or(QString()));
                }
            }
        }
    }
    return report;
}

void finishFile(const std::shared_ptr<ReadingState>& state) {
    // With two files, the first to finish leaves 1 and returns; the second reaches 0 and delivers.
    if (--state->filesLeft > 0) {
        return;
    }
    state->readings.report = reportOf(state->document, state->readings);
    // The delivery is moved out of the state before it is called, so the state no longer holds it.
    const SessionSeriesDelivery deliver = std::move(state->deliver);
    deliver(std::move(state->readings));
}

void readNextCandidate(const std::shared_ptr<ReadingState>& state, std::size_t fileIndex) {
    FileToRead& toRead = state->files[fileIndex];
    // Takes the current path and advances, so a retry picks the next candidate.
    const QString path = toRead.candidatePaths[toRead.nextCandidate++];
    state->reads->submit(
        {OpenedFile{path, std::nullopt, 0}}, [state, fileIndex](std::vector<OpenedFile> read) {
            // Looked up again inside the callback; files is not resized once reading has started.
            FileToRead& file = state->files[fileIndex];
            Result<ParsedData, SpectrumLoadError> reading = read.front().takeReading();
            if (reading) {
                const SeriesEntry entry =
                    makeSeriesEntry(std::move(reading).value(), read.front().path, seriesColorForIndex(0));
                // Tabs showing the same file share its samples, as a duplicated tab does.
                for (const SeriesPlace& place : file.places) {
                    state->readings.entries[place.frame][place.tab][place.series] = entry;
                }
            } else if (reading.error().kind == SpectrumLoadError::Kind::cancelled) {
                state->readings.isCancelled = true;
            } else if (file.nextCandidate < file.candidatePaths.size()) {
                readNextCandidate(state, fileIndex);
                return;
            }
            finishFile(state);
        });
}

} // namespace

void readSessionSeries(FileReadQueue& reads, const SessionDocument& document, const QDir& sessionFolder,
                       SessionSeriesDelivery deliver) {
    auto state = std::make_shared<ReadingState>();
    state->reads = &reads;
    state->document = document;
    state->deliver = std::move(deliver);
    // Keyed on the whole candidate list: two series share a read only when their lists are equal.
    QHash<QStringList, std::size_t> fileIndexByCandidates;
    for (std::size_t frame = 0; frame < document.frames.size(); ++frame) {
        auto& frameEntries = state->readings.entries.emplace_back();
        const std::vector<SessionTab>& tabs = document.frames[frame].tabs;
        for (std::size_t tab = 0; tab < tabs.size(); ++tab) {
            // Each tab's slots start as nullopt, so a series that is never read stays absent.
            frameEntries.emplace_back(tabs[tab].series.size());
            for (std::size_t index = 0; index < tabs[tab].series.size(); ++index) {
                const QStringList candidates = candidateFilePaths(tabs[tab].series[index], sessionFolder);
                if (candidates.isEmpty()) {
                    continue; // nowhere to look: reported as not opened
                }
                auto found = fileIndexByCandidates.constFind(candidates);
                if (found == fileIndexByCandidates.constEnd()) {
                    found = fileIndexByCandidates.insert(candidates, state->files.size());
                    state->files.push_back(FileToRead{candidates, 0, {}});
                }
                state->files[*found].places.push_back(SeriesPlace{frame, tab, index});
            }
        }
    }
    state->filesLeft = state->files.size();
    if (state->files.empty()) {
        // Nothing to read: delivered from the event loop in turn, like every reading.
        state->filesLeft = 1;
        reads.submit({}, [state](std::vector<OpenedFile>) { finishFile(state); });
        return;
    }
    // Each distinct file starts with its first candidate path.
    for (std::size_t fileIndex = 0; fileIndex < state->files.size(); ++fileIndex) {
        readNextCandidate(state, fileIndex);
    }
}

} // namespace halvane
