/*
 * Reads, decodes and writes the custom-lines and annotation-lists files in one storage directory.
 * Loading treats a missing file as empty, prefixes each error with a load-failure sentence, and
 * records the bytes that decoded, so a later replace can trust them without decoding again. Saving
 * goes through replace: it rereads the current file, and bytes that fail to read or decode are
 * moved aside before the new bytes are written. If that move fails, nothing is written.
 * resetCustomLines applies the same keep-aside rule before deleting, and loadAnnotationLists also
 * reuses the lists it decoded from unchanged bytes.
 */
#include "AnnotationFileStore.h"

#include "AnnotationFiles.h"
#include "AnnotationJson.h"
#include "ListNames.h"

#include "support/Uuid.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace halvane {

namespace {

// The same prefix starts both a load error and the keep-aside message from replace or
// resetCustomLines, so the user sees one wording for an unreadable file.
QString loadFailurePrefix(PersistedFile file) {
    return file == PersistedFile::customLines ? QStringLiteral("Failed to load custom spectral lines: ")
                                              : QStringLiteral("Failed to load annotation lists: ");
}

QString keptAsideSentence(const QString& path) {
    return QStringLiteral("The file that could not be read was kept as “%1”, so nothing saved in it is lost.")
        .arg(QDir::toNativeSeparators(path));
}

// A description of what makes the persisted file's bytes unusable, or nothing when they decode.
std::optional<QString> decodeProblem(PersistedFile file, const QByteArray& bytes) {
    // The decoded records are thrown away; decoding here only tests whether the bytes are usable.
    if (file == PersistedFile::customLines) {
        const auto records = decodeCustomLineRecords(bytes);
        return records ? std::nullopt : std::optional<QString>(records.error());
    }
    const auto records = decodeAnnotationListRecords(bytes);
    return records ? std::nullopt : std::optional<QString>(records.error());
}

} // namespace

AnnotationFileStore::AnnotationFileStore(QString storageDirectory)
    : m_storageDirectory(std::move(storageDirectory)) {}

QString AnnotationFileStore::fileName(PersistedFile file) {
    return file == PersistedFile::customLines ? QStringLiteral("custom-spectral-lines.json")
                                              : QStringLiteral("annotation-lists.json");
}

QString AnnotationFileStore::filePath(PersistedFile file) const {
    return QDir(m_storageDirectory).filePath(fileName(file));
}

std::optional<QByteArray>& AnnotationFileStore::readableBytes(PersistedFile file) {
    return file == PersistedFile::customLines ? m_readableCustomLinesBytes : m_readableListsBytes;
}

// ---- reading ----

Result<std::vector<SpectralLineEntry>, QString> AnnotationFileStore::loadCustomLines() {
    const QString path = filePath(PersistedFile::customLines);
    // A missing file is not an error, and the readable bytes recorded earlier are left as they
    // were.
    if (!QFileInfo::exists(path)) {
        return std::vector<SpectralLineEntry>{};
    }
    const Result<QByteArray, QString> bytes = readAnnotationFile(path);
    if (!bytes) {
        return QString(loadFailurePrefix(PersistedFile::customLines) + bytes.error());
    }
    const auto records = decodeCustomLineRecords(*bytes);
    if (!records) {
        return QString(loadFailurePrefix(PersistedFile::customLines) + records.error());
    }
    // Recorded only after the whole file decodes, and even if every record is skipped below, since
    // readability concerns the bytes, not the rows kept.
    m_readableCustomLinesBytes = *bytes;
    std::vector<SpectralLineEntry> lines;
    lines.reserve(records->size());
    for (const CustomSpectralLineRecord& record : *records) {
        QString label = record.label.trimmed();
        // A label of only spaces trims to empty and drops the row, as does a row with an empty
        // wavelength list.
        if (label.isEmpty() || record.wavelengths.empty()) {
            continue;
        }
        std::vector<double> wavelengths = record.wavelengths;
        // For example, wavelengths {6583.45, 6548.05} become {6548.05, 6583.45}. Each load also
        // makes a new random id, so ids differ from one load to the next.
        std::sort(wavelengths.begin(), wavelengths.end());
        lines.push_back(
            SpectralLineEntry{makeRandomUuid(), std::move(label), std::move(wavelengths), false, true});
    }
    return lines;
}

Result<std::vector<AnnotationListEntry>, QString> AnnotationFileStore::loadAnnotationLists() {
    const QString path = filePath(PersistedFile::annotationLists);
    if (!QFileInfo::exists(path)) {
        return std::vector<AnnotationListEntry>{};
    }
    const Result<QByteArray, QString> bytes = readAnnotationFile(path);
    if (!bytes) {
        return QString(loadFailurePrefix(PersistedFile::annotationLists) + bytes.error());
    }
    // Unchanged bytes return the cached lists without decoding or sorting. The flag stops a
    // default-constructed byte array from counting as a decoded file before any decode. The bytes
    // are still marked readable for replace.
    if (m_listsFileBytesDecoded && *bytes == m_listsFileBytes) {
        m_readableListsBytes = *bytes;
        return m_listsFromFileBytes;
    }
    const auto records = decodeAnnotationListRecords(*bytes);
    if (!records) {
        return QString(loadFailurePrefix(PersistedFile::annotationLists) + records.error());
    }
    std::vector<AnnotationListEntry> lists;
    lists.reserve(records->size());
    for (const AnnotationListRecord& record : *records) {
        QString name = record.name.trimmed();
        if (name.isEmpty()) {
            continue;
        }
        lists.push_back(
            AnnotationListEntry{record.id, std::move(name),
                                QSet<QString>(record.enabledLineKeys.begin(), record.enabledLineKeys.end())});
    }
    // Sorting happens before caching, so a cache hit returns lists already in name order.
    sortAnnotationListsByName(lists);
    m_listsFileBytes = *bytes;
    m_listsFromFileBytes = lists;
    m_listsFileBytesDecoded = true;
    m_readableListsBytes = *bytes;
    return lists;
}

// ---- writing ----

PersistedFileChange
AnnotationFileStore::saveCustomLineRecords(const std::vector<CustomSpectralLineRecord>& records) {
    // Only the failure text is wrapped; a done write passes on any keep-aside message unchanged.
    const Replacement outcome = replace(PersistedFile::customLines, encodeCustomLineRecords(records));
    if (outcome.failure) {
        return {false, QStringLiteral("Failed to save custom spectral lines: ") + *outcome.failure};
    }
    return {true, outcome.keptAsideMessage};
}

PersistedFileChange AnnotationFileStore::saveAnnotationLists(const std::vector<AnnotationListEntry>& lists) {
    std::vector<AnnotationListRecord> records;
    records.reserve(lists.size());
    for (const AnnotationListEntry& list : lists) {
        // The key set is turned into a code-point-sorted list, so the same set encodes in the same
        // order whatever the set's iteration order.
        records.push_back(AnnotationListRecord{
            list.id, list.name,
            sortedByCodePoint(QStringList(list.enabledLineKeys.begin(), list.enabledLineKeys.end()))});
    }
    const Replacement outcome = replace(PersistedFile::annotationLists, encodeAnnotationListRecords(records));
    if (outcome.failure) {
        return {false, QStringLiteral("Failed to save annotation lists: ") + *outcome.failure};
    }
    return {true, outcome.keptAsideMessage};
}

// Replacing a file that cannot be read would silently destroy whatever the user had saved in it
// (the window that failed to load it never had those lines or lists to write back). Such a file is
// first renamed aside in the same folder; if that fails, it is not replaced at all.
AnnotationFileStore::Replacement AnnotationFileStore::replace(PersistedFile file, const QByteArray& bytes) {
    const QString path = filePath(file);
    std::optional<QByteArray>& knownReadable = readableBytes(file);
    Replacement outcome;
    std::optional<QString> keptAside;
    // Only a regular file is checked. When no file exists there is nothing to keep aside, and the
    // write goes straight ahead.
    if (QFileInfo(path).isFile()) {
        const Result<QByteArray, QString> current = readAnnotationFile(path);
        std::optional<QString> problem;
        if (!current) {
            problem = current.error();
        } else if (*current != knownReadable) {
            problem = decodeProblem(file, *current);
        }
        // The unreadable file is renamed aside in the same folder with the current UTC time.
        // Writing over it would lose whatever it holds.
        if (problem) {
            const Result<MovedAsideFile, QString> moved =
                moveFileAside(m_storageDirectory, fileName(file), QDateTime::currentDateTimeUtc());
            if (!moved) {
                outcome.failure = QStringLiteral("The file there could not be read and was left in place, "
                                                 "because it could not be kept aside. ") +
                                  moved.error();
                // Returning before the write keeps the unreadable file in place, and the known
                // readable bytes are left unchanged.
                return outcome;
            }
            keptAside = keptAsideSentence(moved->path);
            // The message joins the decode or read problem with the new location, e.g. "Failed to
            // load annotation lists: <problem> The file that could not be read was kept as “…”".
            outcome.keptAsideMessage = loadFailurePrefix(file) + *problem + u' ' + *keptAside;
        }
    }
    const Result<Done, QString> written = writeAnnotationFile(path, bytes);
    if (!written) {
        outcome.failure = written.error();
        // The old file has already been moved, so the failure names where it went. The keep-aside
        // message is dropped because the save reports only the failure.
        if (keptAside) {
            *outcome.failure += u' ' + *keptAside;
        }
        outcome.keptAsideMessage.reset();
        return outcome;
    }
    // The written bytes become the known readable ones, so the next replace compares against them
    // instead of decoding.
    knownReadable = bytes;
    return outcome;
}

PersistedFileChange AnnotationFileStore::resetCustomLines() {
    const QString path = filePath(PersistedFile::customLines);
    const QFileInfo info(path);
    // QFileInfo::exists follows symbolic links, so a dangling link reports false; the isSymLink
    // check lets such a link reach remove instead of counting as already gone.
    if (!info.exists() && !info.isSymLink()) {
        return {true, std::nullopt};
    }
    // A folder or link target that is not a regular file skips the readability check and goes to
    // remove, which reports the folder case below.
    if (info.isFile()) {
        const Result<QByteArray, QString> current = readAnnotationFile(path);
        const std::optional<QString> problem = current ? decodeProblem(PersistedFile::customLines, *current)
                                                       : std::optional<QString>(current.error());
        if (problem) {
            const Result<MovedAsideFile, QString> moved = moveFileAside(
                m_storageDirectory, fileName(PersistedFile::customLines), QDateTime::currentDateTimeUtc());
            if (!moved) {
                return {false, QStringLiteral("Failed to reset custom spectral lines: ") + moved.error()};
            }
            // An unreadable file moved aside counts as a done reset without deleting anything,
            // since the path is now empty; the message says where the file went.
            return {true, loadFailurePrefix(PersistedFile::customLines) + *problem + u' ' +
                              keptAsideSentence(moved->path)};
        }
    }
    QFile target(path);
    if (!target.remove()) {
        // QFile::remove fails on a folder, so isDir picks the folder sentence over the generic one
        // carrying the file error string.
        const QString reason = info.isDir()
                                   ? QStringLiteral("“%1” is a folder, not a file.").arg(info.fileName())
                                   : QStringLiteral("The file “%1” could not be deleted (%2).")
                                         .arg(info.fileName(), target.errorString());
        return {false, QStringLiteral("Failed to reset custom spectral lines: ") + reason};
    }
    return {true, std::nullopt};
}

} // namespace halvane
