#include "FitsGzip.h"

#include "support/HugePageAdvice.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

using namespace Qt::StringLiterals;

namespace halvane {

namespace {

// zlib counts in 32-bit units; larger buffers are handed over in slices of this size.
constexpr qsizetype zlibSliceBytes = qsizetype(1) << 30;
constexpr qsizetype minimumGrowthBytes = qsizetype(1) << 16;
// Compressed FITS data rarely shrinks more than a few times (headers of spaces shrink more, but are
// small): the size the trailer claims is trusted up to this multiple of the input, and the buffer
// grows from there if needed.
constexpr qsizetype trustedExpansionFactor = 16;

FITSError damaged() {
    return FITSError{FITSError::Kind::invalidData,
                     u"The compressed FITS file is damaged: its gzip data could not be decompressed."_s};
}

FITSError incomplete() {
    return FITSError{FITSError::Kind::invalidData,
                     u"The compressed FITS file is incomplete: its gzip data ends too early."_s};
}

FITSError outOfMemory() {
    return FITSError{FITSError::Kind::unsupportedFormat,
                     u"There is not enough memory to decompress the compressed FITS file."_s};
}

// Ends the zlib stream on every way out.
class InflateStream {
public:
    InflateStream() { m_status = inflateInit2(&m_stream, 16 + MAX_WBITS); } // gzip wrapper only
    ~InflateStream() {
        if (m_status == Z_OK) {
            inflateEnd(&m_stream);
        }
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    bool isReady() const { return m_status == Z_OK; }
    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
    int m_status = Z_STREAM_ERROR;
};

// The first buffer size: the uncompressed size of the last member modulo 2^32, as its trailer
// claims, bounded by a multiple of the input and by the limit (plus the one byte that detects
// passing it).
qsizetype initialOutputBytes(QByteArrayView compressed, qsizetype maxInflatedBytes) {
    qsizetype claimed = minimumGrowthBytes;
    if (compressed.size() >= 18) {
        const auto* trailer = reinterpret_cast<const uchar*>(compressed.data()) + compressed.size() - 4;
        claimed = qsizetype(quint32(trailer[0]) | quint32(trailer[1]) << 8 | quint32(trailer[2]) << 16 |
                            quint32(trailer[3]) << 24);
    }
    const qsizetype trusted =
        compressed.size() >
                (std::numeric_limits<qsizetype>::max() - minimumGrowthBytes) / trustedExpansionFactor
            ? std::numeric_limits<qsizetype>::max()
            : compressed.size() * trustedExpansionFactor + minimumGrowthBytes;
    return std::clamp(claimed, qsizetype(1), std::min(trusted, maxInflatedBytes + 1));
}

// Resizes `bytes`, or reports that the memory could not be had (Qt throws std::bad_alloc then).
bool tryResize(QByteArray& bytes, qsizetype size) {
    try {
        bytes.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool hasGzipSignature(QByteArrayView bytes) {
    return bytes.size() >= 2 && uchar(bytes[0]) == 0x1F && uchar(bytes[1]) == 0x8B;
}

QString inflatedTooLargeMessage(qsizetype maxInflatedBytes) {
    constexpr qsizetype mebibyte = qsizetype(1) << 20;
    constexpr qsizetype gibibyte = qsizetype(1) << 30;
    QString size;
    if (maxInflatedBytes >= gibibyte && maxInflatedBytes % gibibyte == 0) {
        size = QString::number(maxInflatedBytes / gibibyte) + u" GiB"_s;
    } else if (maxInflatedBytes >= mebibyte && maxInflatedBytes % mebibyte == 0) {
        size = QString::number(maxInflatedBytes / mebibyte) + u" MiB"_s;
    } else {
        size = QString::number(maxInflatedBytes) + u" bytes"_s;
    }
    return u"The compressed FITS file expands to more than "_s + size + u", more than can be opened."_s;
}

Result<QByteArray, FITSError> inflateGzip(QByteArrayView compressed, qsizetype maxInflatedBytes) {
    if (!hasGzipSignature(compressed)) {
        return damaged();
    }
    InflateStream inflater;
    if (!inflater.isReady()) {
        return outOfMemory();
    }
    z_stream& stream = inflater.stream();

    // The buffer may hold one byte more than the limit: producing that byte proves the stream
    // passes the limit, without asking zlib whether more would follow.
    // A bomb may ask for far more than the process can have: a failed allocation is a refusal
    // with our message, never the end of the program.
    QByteArray output;
    if (!tryResize(output, initialOutputBytes(compressed, maxInflatedBytes))) {
        return outOfMemory();
    }
    adviseHugePages(output.constData(), std::size_t(output.size()));
    qsizetype produced = 0;
    const auto* input = reinterpret_cast<const Bytef*>(compressed.data());
    qsizetype inputLeft = compressed.size();
    for (;;) {
        if (produced == output.size()) {
            const qsizetype grown =
                std::min(maxInflatedBytes + 1, output.size() + std::max(output.size(), minimumGrowthBytes));
            if (!tryResize(output, grown)) {
                return outOfMemory();
            }
        }
        stream.next_in = const_cast<Bytef*>(input);
        stream.avail_in = uInt(std::min(inputLeft, zlibSliceBytes));
        stream.next_out = reinterpret_cast<Bytef*>(output.data() + produced);
        stream.avail_out = uInt(std::min(output.size() - produced, zlibSliceBytes));
        const uInt offeredInput = stream.avail_in;
        const uInt offeredOutput = stream.avail_out;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype consumed = qsizetype(offeredInput - stream.avail_in);
        const qsizetype written = qsizetype(offeredOutput - stream.avail_out);
        input += consumed;
        inputLeft -= consumed;
        produced += written;
        if (produced > maxInflatedBytes) {
            return FITSError{FITSError::Kind::unsupportedFormat, inflatedTooLargeMessage(maxInflatedBytes)};
        }
        switch (status) {
        case Z_STREAM_END:
            // Concatenated gzip files decompress to the concatenation of their contents.
            if (hasGzipSignature(QByteArrayView(reinterpret_cast<const char*>(input), inputLeft))) {
                if (inflateReset(&stream) != Z_OK) {
                    return damaged();
                }
                continue;
            }
            output.resize(produced);
            return output;
        case Z_OK:
        case Z_BUF_ERROR:
            // Without progress and with room left, zlib needs input that the file does not have.
            if (inputLeft == 0 && stream.avail_out > 0) {
                return incomplete();
            }
            // With input and room offered, zlib always moves; a stall would otherwise loop forever.
            if (consumed == 0 && written == 0 && stream.avail_out > 0) {
                return damaged();
            }
            continue;
        case Z_MEM_ERROR:
            return outOfMemory();
        default: // Z_DATA_ERROR (also a wrong checksum or length), Z_NEED_DICT, Z_STREAM_ERROR
            return damaged();
        }
    }
}

Result<QByteArray, FITSError> fitsBytesOfCompressedFile(QByteArray fileBytes, qsizetype maxInflatedBytes) {
    if (!hasGzipSignature(fileBytes)) {
        return fileBytes;
    }
    return inflateGzip(fileBytes, maxInflatedBytes);
}

} // namespace halvane
