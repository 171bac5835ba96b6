#pragma once

#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <stop_token>

namespace halvane {

/// The most bytes a compressed FITS file may expand to: 4 GiB. Deflate expands at most about 1032
/// times, so a file also never takes more than about a thousand times its own size; the output
/// buffer grows with what is actually decompressed, never with a size the file claims.
inline constexpr qsizetype maxInflatedFitsBytes = qsizetype(4) << 30;

/// Whether the bytes begin with the gzip signature (1F 8B).
bool hasGzipSignature(QByteArrayView bytes);

/// Decompresses a complete gzip file in memory (one member, or several in a row as `gzip` writes
/// them when files are concatenated; bytes after the last member are ignored, as gzip does). Fails
/// with a message of ours for a damaged or cut-off stream, or one that expands past
/// `maxInflatedBytes`. A stop requested through `stop` ends it with cancelledReading() within a few
/// mebibytes of output, its buffer freed.
Result<QByteArray, FITSError> inflateGzip(QByteArrayView compressed,
                                          qsizetype maxInflatedBytes = maxInflatedFitsBytes,
                                          std::stop_token stop = {});

/// The FITS bytes of a file named as gzip-compressed FITS: when the content is gzip, its first
/// bytes decompressed only as far as the FITS reader needs them (nextFitsReadNeed: the headers block
/// by block, then the data they declare), which the reader reads exactly as the whole content; else
/// the bytes unchanged (browsers save a download they decompressed on the fly under the compressed
/// name). A size the headers declare beyond `maxInflatedBytes` is refused before it is decompressed;
/// when the reader's bytes end where a gzip member ends, its checksum and length are checked too.
/// Stops like inflateGzip() when `stop` is requested.
Result<QByteArray, FITSError> fitsBytesOfCompressedFile(QByteArray fileBytes,
                                                        qsizetype maxInflatedBytes = maxInflatedFitsBytes,
                                                        std::stop_token stop = {});

/// The user-facing text for a decompression that would pass `maxInflatedBytes`.
QString inflatedTooLargeMessage(qsizetype maxInflatedBytes);

} // namespace halvane
