#pragma once

// gzip-compressed files built in code for the compressed-FITS tests.

#include <QByteArray>

#include <zlib.h>

namespace gziptest {

/// `bytes` compressed as one gzip member (empty when zlib fails, which the caller's check shows).
inline QByteArray gzipCompressed(const QByteArray& bytes, int level = Z_DEFAULT_COMPRESSION) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    QByteArray output(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    const int status = deflate(&stream, Z_FINISH);
    output.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? output : QByteArray();
}

/// One gzip member holding `head` followed by `zeroBytes` zero bytes (a multiple of 1 MiB): a bomb of
/// any size, built in moments. The compressed form of 1 MiB of zeros is made once and repeated; each
/// copy is flushed to a byte boundary and refers to nothing before it, so copies in a row decompress
/// to zeros in a row. The trailer's checksum is combined from the pieces'. Empty when zlib fails.
inline QByteArray gzipOfHeadThenZeros(const QByteArray& head, qint64 zeroBytes) {
    constexpr qint64 chunkBytes = qint64(1) << 20;
    z_stream stream{};
    if (zeroBytes % chunkBytes != 0 ||
        deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    bool failed = false;
    const auto deflateFlushed = [&](const QByteArray& bytes) {
        QByteArray output(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = uInt(output.size());
        failed = failed || deflate(&stream, Z_FULL_FLUSH) != Z_OK || stream.avail_in != 0;
        output.truncate(output.size() - qsizetype(stream.avail_out));
        return output;
    };
    const QByteArray zeros(chunkBytes, '\0');
    QByteArray member("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    member += deflateFlushed(head);
    const QByteArray zeroChunk = deflateFlushed(zeros);
    deflateEnd(&stream);
    if (failed) {
        return {};
    }
    uLong checksum = crc32(0L, reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size()));
    const uLong zeroChecksum = crc32(0L, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(chunkBytes));
    member.reserve(member.size() + qsizetype(zeroBytes / chunkBytes) * zeroChunk.size() + 16);
    for (qint64 chunk = 0; chunk < zeroBytes / chunkBytes; ++chunk) {
        member += zeroChunk;
        checksum = crc32_combine(checksum, zeroChecksum, z_off_t(chunkBytes));
    }
    member += QByteArray("\x01\x00\x00\xFF\xFF", 5); // the last block: stored, empty
    const quint64 length = quint64(head.size()) + quint64(zeroBytes);
    for (const quint64 value : {quint64(checksum), length}) {
        for (int byte = 0; byte < 4; ++byte) {
            member += char((value >> (8 * byte)) & 0xFF);
        }
    }
    return member;
}

} // namespace gziptest
