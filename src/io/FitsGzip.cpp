#include "FitsGzip.h"

#include "FitsReadExtent.h"

#include "support/HugePageAdvice.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

using namespace Qt::StringLiterals;

namespace halvane {

namespace {

// zlib counts in 32-bit units; larger inputs are handed over in slices of this size.
constexpr qsizetype zlibSliceBytes = qsizetype(1) << 30;
// The most output one call of inflate makes, so that a stop request is seen after at most a few
// milliseconds of work; the calls cost nothing next to the work itself.
constexpr qsizetype stopCheckOutputBytes = qsizetype(4) << 20;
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

// The most output a size claimed by the file (its trailer, its headers) is trusted for in advance:
// a multiple of the input.
qsizetype trustedOutputBytes(qsizetype compressedBytes) {
    return compressedBytes >
                   (std::numeric_limits<qsizetype>::max() - minimumGrowthBytes) / trustedExpansionFactor
               ? std::numeric_limits<qsizetype>::max()
               : compressedBytes * trustedExpansionFactor + minimumGrowthBytes;
}

// The first buffer size of a whole decompression: the uncompressed size of the last member modulo
// 2^32, as its trailer claims, bounded by the trusted size and by the limit (plus the one byte that
// detects passing it).
qsizetype initialOutputBytes(QByteArrayView compressed, qsizetype maxInflatedBytes) {
    qsizetype claimed = minimumGrowthBytes;
    if (compressed.size() >= 18) {
        const auto* trailer = reinterpret_cast<const uchar*>(compressed.data()) + compressed.size() - 4;
        claimed = qsizetype(quint32(trailer[0]) | quint32(trailer[1]) << 8 | quint32(trailer[2]) << 16 |
                            quint32(trailer[3]) << 24);
    }
    return std::clamp(claimed, qsizetype(1),
                      std::min(trustedOutputBytes(compressed.size()), maxInflatedBytes + 1));
}

// The buffer size after a full one: straight to the target when that is trusted, else doubled, so
// that the buffer grows with what is actually decompressed; never past the limit plus one byte.
qsizetype grownOutputBytes(qsizetype currentBytes, qsizetype targetBytes, qsizetype compressedBytes,
                           qsizetype maxInflatedBytes) {
    const qsizetype doubled = currentBytes + std::max(currentBytes, minimumGrowthBytes);
    const qsizetype trustedTarget = std::min(targetBytes, trustedOutputBytes(compressedBytes));
    return std::min(maxInflatedBytes + 1, std::max(doubled, trustedTarget));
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

// A gzip file decompressed in order, only as far as asked: one member or several in a row.
class GzipInflation {
public:
    GzipInflation(QByteArrayView compressed, qsizetype maxInflatedBytes, std::stop_token stop)
        : m_compressed(compressed)
        , m_maxInflatedBytes(maxInflatedBytes)
        , m_stop(std::move(stop)) {}

    // Checks the signature and readies zlib and a first buffer of `initialBytes`.
    std::optional<FITSError> start(qsizetype initialBytes) {
        if (!hasGzipSignature(m_compressed)) {
            return damaged();
        }
        if (!m_inflater.isReady()) {
            return outOfMemory();
        }
        // A bomb may ask for far more than the process can have: a failed allocation is a refusal
        // with our message, never the end of the program.
        if (!tryResize(m_output, initialBytes)) {
            return outOfMemory();
        }
        adviseHugePages(m_output.constData(), std::size_t(m_output.size()));
        return std::nullopt;
    }

    // Decompresses until `targetBytes` are out (at most one byte past the limit, which proves the
    // stream passes it) or the last member has ended.
    std::optional<FITSError> inflateTo(qsizetype targetBytes) {
        z_stream& stream = m_inflater.stream();
        while (m_produced < targetBytes) {
            if (m_stop.stop_requested()) {
                // Hundreds of megabytes may be held here; they go now, not when the caller is done.
                m_output = QByteArray();
                return cancelledReading();
            }
            if (m_isAtMemberEnd) {
                // Concatenated gzip files decompress to the concatenation of their contents; bytes
                // after the last member are ignored, as gzip does.
                if (!hasGzipSignature(remainingInput())) {
                    m_hasEnded = true;
                    return std::nullopt;
                }
                if (inflateReset(&stream) != Z_OK) {
                    return damaged();
                }
                m_isAtMemberEnd = false;
            }
            if (m_produced == m_output.size()) {
                const qsizetype grown =
                    grownOutputBytes(m_output.size(), targetBytes, m_compressed.size(), m_maxInflatedBytes);
                if (!tryResize(m_output, grown)) {
                    return outOfMemory();
                }
                adviseHugePages(m_output.constData(), std::size_t(m_output.size()));
            }
            const qsizetype room = std::min(m_output.size(), targetBytes) - m_produced;
            stream.next_out = reinterpret_cast<Bytef*>(m_output.data() + m_produced);
            stream.avail_out = uInt(std::min(room, stopCheckOutputBytes));
            const uInt offeredOutput = stream.avail_out;
            const auto [status, consumed] = inflateSome();
            const qsizetype written = qsizetype(offeredOutput - stream.avail_out);
            m_produced += written;
            switch (status) {
            case Z_STREAM_END:
                m_isAtMemberEnd = true;
                continue;
            case Z_OK:
            case Z_BUF_ERROR:
                // Without progress and with room left, zlib needs input that the file does not have.
                if (m_inputOffset == m_compressed.size() && stream.avail_out > 0) {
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
        return std::nullopt;
    }

    // Whether the member being decompressed ends right after the bytes out so far, looked at
    // without producing a byte more: if it does, its checksum and length are checked as a whole
    // decompression checks them, and a file cut off or damaged there fails as it would.
    // A FITS file usually ends where the reader's bytes end, so its trailer is checked this way.
    std::optional<FITSError> checkEndAfterOutput() {
        if (m_hasEnded || m_isAtMemberEnd) {
            return std::nullopt;
        }
        z_stream& stream = m_inflater.stream();
        Bytef unused = 0;
        stream.next_out = &unused;
        stream.avail_out = 0;
        const int status = inflateSome().status;
        switch (status) {
        case Z_STREAM_END:
            m_isAtMemberEnd = true;
            return std::nullopt;
        case Z_OK:
        case Z_BUF_ERROR:
            // Stopped at a byte to produce, which means more content follows; or at the end of a
            // file that ends inside the member.
            return m_inputOffset == m_compressed.size() ? std::optional<FITSError>(incomplete())
                                                        : std::nullopt;
        case Z_MEM_ERROR:
            return outOfMemory();
        default:
            return damaged();
        }
    }

    bool hasEnded() const { return m_hasEnded; }
    qsizetype producedBytes() const { return m_produced; }
    QByteArrayView output() const { return QByteArrayView(m_output).first(m_produced); }

    QByteArray takeOutput() {
        m_output.resize(m_produced);
        return std::move(m_output);
    }

private:
    struct InflateStep {
        int status = Z_OK;
        qsizetype consumed = 0;
    };

    QByteArrayView remainingInput() const { return m_compressed.sliced(m_inputOffset); }

    // One call of inflate with the input left (in slices zlib can count).
    InflateStep inflateSome() {
        z_stream& stream = m_inflater.stream();
        stream.next_in =
            const_cast<Bytef*>(reinterpret_cast<const Bytef*>(m_compressed.data() + m_inputOffset));
        stream.avail_in = uInt(std::min(m_compressed.size() - m_inputOffset, zlibSliceBytes));
        const uInt offeredInput = stream.avail_in;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype consumed = qsizetype(offeredInput - stream.avail_in);
        m_inputOffset += consumed;
        return InflateStep{status, consumed};
    }

    QByteArrayView m_compressed;
    qsizetype m_maxInflatedBytes = 0;
    std::stop_token m_stop;
    InflateStream m_inflater;
    QByteArray m_output;
    qsizetype m_produced = 0;
    qsizetype m_inputOffset = 0;
    bool m_isAtMemberEnd = false; ///< the last member decompressed so far has ended
    bool m_hasEnded = false;      ///< no member follows it
};

FITSError tooLarge(qsizetype maxInflatedBytes) {
    return FITSError{FITSError::Kind::unsupportedFormat, inflatedTooLargeMessage(maxInflatedBytes)};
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

Result<QByteArray, FITSError> inflateGzip(QByteArrayView compressed, qsizetype maxInflatedBytes,
                                          std::stop_token stop) {
    GzipInflation inflation(compressed, maxInflatedBytes, std::move(stop));
    if (std::optional<FITSError> failure =
            inflation.start(initialOutputBytes(compressed, maxInflatedBytes))) {
        return *failure;
    }
    if (std::optional<FITSError> failure = inflation.inflateTo(maxInflatedBytes + 1)) {
        return *failure;
    }
    if (inflation.producedBytes() > maxInflatedBytes) {
        return tooLarge(maxInflatedBytes);
    }
    return inflation.takeOutput();
}

Result<QByteArray, FITSError> fitsBytesOfCompressedFile(QByteArray fileBytes, qsizetype maxInflatedBytes,
                                                        std::stop_token stop) {
    if (!hasGzipSignature(fileBytes)) {
        return fileBytes;
    }
    // A usual file is needed whole, and its trailer tells that size: one buffer holds it.
    GzipInflation inflation(fileBytes, maxInflatedBytes, std::move(stop));
    if (std::optional<FITSError> failure = inflation.start(initialOutputBytes(fileBytes, maxInflatedBytes))) {
        return *failure;
    }
    // Block by block as the reader's needs become known; what follows them is never decompressed.
    FitsReadNeed need = nextFitsReadNeed(QByteArrayView(), FitsReadCursor{});
    while (need.kind == FitsReadNeed::Kind::moreBytes) {
        // A size the headers declare beyond the limit is refused before any of it is decompressed.
        if (need.requiredBytes > maxInflatedBytes) {
            return tooLarge(maxInflatedBytes);
        }
        const qsizetype target = std::min(need.wantedBytes, maxInflatedBytes);
        if (std::optional<FITSError> failure = inflation.inflateTo(target)) {
            return *failure;
        }
        if (inflation.producedBytes() < target) {
            return inflation.takeOutput(); // the file ends first: the reader judges what it holds
        }
        need = nextFitsReadNeed(inflation.output(), need.cursor);
    }
    if (std::optional<FITSError> failure = inflation.checkEndAfterOutput()) {
        return *failure;
    }
    return inflation.takeOutput();
}

} // namespace halvane
