#pragma once

#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <stop_token>

namespace halvane {

/// Why a spectrum file could not be loaded: the file could not be read, a text file is not valid
/// UTF-8, the reader rejected the content, or the loading was cancelled (no fault of the file).
struct SpectrumLoadError {
    enum class Kind { unreadableFile, notUtf8Text, invalidSpectrum, cancelled };

    Kind kind = Kind::unreadableFile;
    QString message;                      ///< the user-facing text
    std::optional<FITSError> readerError; ///< the reader's own error, for invalidSpectrum

    /// The text shown to the user after the caller's prefix; a reader's message is passed on verbatim.
    QString description() const { return message; }
    bool operator==(const SpectrumLoadError&) const = default;
};

/// How the content of a spectrum file is interpreted.
enum class SpectrumFileFormat {
    fits,               ///< a FITS file
    gzipCompressedFits, ///< a FITS file compressed with gzip (.fits.gz, .fit.gz)
    text,               ///< anything else: UTF-8 text
};

/// The extension of a file name: the text after its last ".", empty when there is none or the only
/// dot starts the name (a hidden file such as ".fits" has no extension).
QString fileNameExtension(QStringView fileName);

/// The extension rule of the load path: "fit" and "fits" in any letter case mean FITS, the same
/// followed by "gz" (".fits.gz", ".fit.gz", any letter case) FITS compressed with gzip; everything
/// else (other extensions, no extension) is read as text. Only the last path component counts.
SpectrumFileFormat spectrumFileFormatForPath(QStringView filePath);

/// Whether a path names a FITS file, compressed or not: the one test of file names for FITS, for
/// loading, routing opened files and the open dialog.
bool isFitsFilePath(QStringView filePath);

/// The name patterns of FITS files for a file dialog's filter, compressed ones included (file
/// dialogs match them ignoring letter case).
QStringList fitsFileNamePatterns();

/// Decodes the complete bytes of a text file as UTF-8 (a leading byte order mark is dropped).
/// Any malformed or truncated sequence fails with notUtf8Text naming `fileName`.
Result<QString, SpectrumLoadError> decodeUtf8Text(QByteArrayView bytes, const QString& fileName);

/// Reads and parses one spectrum file the way a window loads it: the extension picks the FITS or
/// the text reader (a compressed FITS file is decompressed in memory first, as far as the reader
/// needs), both get `bucketCount` buckets and a display budget of `displayBudget` points.
/// A stop requested through `stop` ends it with Kind::cancelled as soon as the current step notices
/// (between steps, and inside decompression and text parsing), everything read so far freed.
Result<ParsedData, SpectrumLoadError> loadSpectrumFile(const QString& filePath,
                                                       int bucketCount = defaultBucketCount,
                                                       int displayBudget = defaultMaxDisplayPoints,
                                                       std::stop_token stop = {});

} // namespace halvane
