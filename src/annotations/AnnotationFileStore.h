#pragma once

#include "SpectralLineRecords.h"

#include "support/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace halvane {

/// The two annotation files the windows share in the storage directory.
enum class PersistedFile { customLines, annotationLists };

/// What writing or resetting a persisted file did.
struct PersistedFileChange {
    /// The file now holds the new bytes (or, for a reset, is gone).
    bool isDone = false;
    /// The user text to show: why the change failed, or, after a change that was done, which
    /// unreadable file was kept aside on the way.
    std::optional<QString> message;
};

/// The file policy of the annotation files in one storage directory: reading and decoding them,
/// keeping an unreadable file aside instead of replacing it, and replacing a file atomically.
/// Remembers the bytes it last read or wrote successfully, so that a file it already knows to be
/// readable is not decoded again.
class AnnotationFileStore {
public:
    /// A store for the files in `storageDirectory`, which is created only when a file is first
    /// written.
    explicit AnnotationFileStore(QString storageDirectory);

    /// "custom-spectral-lines.json" or "annotation-lists.json".
    static QString fileName(PersistedFile file);
    /// The file's path in the storage directory.
    QString filePath(PersistedFile file) const;
    const QString& storageDirectory() const { return m_storageDirectory; }

    /// The custom lines the file holds, in file order, each with a fresh id, off, its label
    /// trimmed and its wavelengths ascending; rows with a blank label or no wavelength are skipped.
    /// No file gives no lines. The error is the user text "Failed to load custom spectral lines: …".
    Result<std::vector<SpectralLineEntry>, QString> loadCustomLines();

    /// The lists the file holds, sorted by name, names trimmed, blank names skipped. No file gives
    /// no lists. The error is the user text "Failed to load annotation lists: …".
    Result<std::vector<AnnotationListEntry>, QString> loadAnnotationLists();

    /// Writes the custom lines file. A failure message starts "Failed to save custom spectral lines: ".
    PersistedFileChange saveCustomLineRecords(const std::vector<CustomSpectralLineRecord>& records);

    /// Writes the lists file, each list's keys in code point order. A failure message starts
    /// "Failed to save annotation lists: ".
    PersistedFileChange saveAnnotationLists(const std::vector<AnnotationListEntry>& lists);

    /// Deletes the custom lines file; a file that cannot be read is kept aside instead, since the
    /// lines in it were never shown to the user. No file is success. A failure message starts
    /// "Failed to reset custom spectral lines: ".
    PersistedFileChange resetCustomLines();

private:
    struct Replacement {
        std::optional<QString> failure;          ///< why the file was not written
        std::optional<QString> keptAsideMessage; ///< the load failure and where the unreadable file went
    };
    Replacement replace(PersistedFile file, const QByteArray& bytes);
    std::optional<QByteArray>& readableBytes(PersistedFile file);

    QString m_storageDirectory;

    // Every other window reloads both files after each write, although a write changes only one of
    // them. The lists are a pure function of the file's bytes, so unchanged bytes reuse the lists
    // they gave last time instead of decoding and sorting again.
    QByteArray m_listsFileBytes;
    std::vector<AnnotationListEntry> m_listsFromFileBytes;
    bool m_listsFileBytesDecoded = false;

    // The bytes of each file as this store last read or wrote them successfully: bytes equal to
    // these need no check that they are readable before the file is replaced.
    std::optional<QByteArray> m_readableCustomLinesBytes;
    std::optional<QByteArray> m_readableListsBytes;
};

} // namespace halvane
