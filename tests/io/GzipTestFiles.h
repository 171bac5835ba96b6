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

} // namespace gziptest
