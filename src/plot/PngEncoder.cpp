/*
 * Turns a QImage into PNG bytes by converting it to straight 32-bit pixels and unpacking each row
 * to RGB or RGBA bytes. Each row is Up-filtered against the row before it and fed through one zlib
 * deflate stream, which collects all compressed output in a single buffer. Once the stream is
 * finished, the signature, an IHDR chunk, that buffer split into IDAT chunks and an IEND chunk are
 * written in that order. A null image, a failed conversion, a failed deflate set-up or call, or
 * empty compressed output all give an empty array.
 */
#include "PngEncoder.h"

#include <QImage>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The standard PNG file signature; it must be the first eight bytes of the file.
constexpr std::array<unsigned char, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// PNG filter type 2 ("Up"): each byte is stored as its difference from the byte directly above it.
constexpr unsigned char filterUp = 2;
// PNG colour type codes: 2 is truecolour without alpha and 6 is truecolour with alpha, here always
// at 8 bits per channel.
constexpr unsigned char colorTypeRgb = 2;
constexpr unsigned char colorTypeRgba = 6;
// Large IDAT chunks keep the chunk overhead negligible; any size up to 2^31 - 1 is valid.
constexpr qsizetype idatChunkBytes = 1 << 20;

// PNG stores every multi-byte integer big-endian, so lengths, widths, heights and CRCs all go
// through this.
void appendUInt32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// Writes one chunk as length, type, data and CRC. The length counts only the data. Zero-length
// chunks such as IEND may pass a null data pointer, because the data is only read when the length
// is positive.
void appendChunk(QByteArray& out, const char type[4], const unsigned char* data, qsizetype length) {
    appendUInt32(out, static_cast<quint32>(length));
    const qsizetype typeOffset = out.size();
    out.append(type, 4);
    if (length > 0) {
        out.append(reinterpret_cast<const char*>(data), length);
    }
    // The CRC covers the chunk type and data.
    uLong crc = crc32(0L, Z_NULL, 0);
    // The type's offset is remembered so the CRC can run over the bytes already appended, without
    // a separate copy. It covers 4 type bytes plus the data, for example 4 + 13 = 17 bytes for
    // IHDR.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(out.constData() + typeOffset),
                static_cast<uInt>(4 + length));
    appendUInt32(out, static_cast<quint32>(crc));
}

// Unpacks one row of 32-bit pixels into RGB or RGBA bytes.
void unpackRow(const QRgb* pixels, int width, bool hasAlpha, unsigned char* row) {
    // QRgb packs the channels into one word, so qRed, qGreen, qBlue and qAlpha pull them out in
    // the byte order PNG expects: R, G, B and then A.
    if (hasAlpha) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = pixels[x];
            row[0] = static_cast<unsigned char>(qRed(pixel));
            row[1] = static_cast<unsigned char>(qGreen(pixel));
            row[2] = static_cast<unsigned char>(qBlue(pixel));
            row[3] = static_cast<unsigned char>(qAlpha(pixel));
            row += 4;
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = pixels[x];
        row[0] = static_cast<unsigned char>(qRed(pixel));
        row[1] = static_cast<unsigned char>(qGreen(pixel));
        row[2] = static_cast<unsigned char>(qBlue(pixel));
        row += 3;
    }
}

} // namespace

// The caller gets either a complete PNG file or an empty array, never a partial file.
QByteArray encodePlotPng(const QImage& source) {
    if (source.isNull()) {
        return QByteArray();
    }
    // The source's alpha channel alone picks RGBA, even when every pixel happens to be opaque.
    const bool hasAlpha = source.hasAlphaChannel();
    // Straight (not premultiplied) 32-bit pixels are what PNG stores; RGB32 and ARGB32 need no copy.
    const QImage image = source.convertToFormat(hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        return QByteArray();
    }
    const int width = image.width();
    const int height = image.height();
    const std::size_t bytesPerPixel = hasAlpha ? 4 : 3;
    // Example: an 800-pixel-wide opaque image gives 800 × 3 = 2400 bytes per row, and 2401 bytes
    // once the filter byte is added in front.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;

    z_stream stream{};
    // A window-bits value of 15 selects the zlib wrapper, which is the format PNG requires inside
    // IDAT. Z_BEST_SPEED is combined with the Z_RLE strategy and memory level 9.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 9, Z_RLE) != Z_OK) {
        return QByteArray();
    }
    // Starts as zeros because PNG treats the row above the first row as all zero, so the first
    // row's Up filter leaves its bytes unchanged.
    std::vector<unsigned char> previous(rowBytes, 0);
    std::vector<unsigned char> current(rowBytes);
    std::vector<unsigned char> filtered(rowBytes + 1);
    // A scratch output buffer reused by every deflate call; its size only happens to match the
    // IDAT chunk size.
    std::vector<unsigned char> compressed(static_cast<std::size_t>(idatChunkBytes));
    QByteArray idat;
    bool isOk = true;

    // Feeds one block of input to the shared stream and appends whatever deflate produces to idat.
    // Any real error clears isOk, which also stops the row loop.
    const auto deflateInto = [&](const unsigned char* data, std::size_t length, int flush) {
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(length);
        int status = Z_OK;
        do {
            stream.next_out = compressed.data();
            stream.avail_out = static_cast<uInt>(compressed.size());
            status = deflate(&stream, flush);
            // Z_BUF_ERROR only says a call made no progress (all input taken, nothing pending).
            const bool isFine =
                status == Z_OK || status == Z_STREAM_END || (status == Z_BUF_ERROR && flush != Z_FINISH);
            if (!isFine) {
                isOk = false;
                return;
            }
            idat.append(reinterpret_cast<const char*>(compressed.data()),
                        static_cast<qsizetype>(compressed.size() - stream.avail_out));
            // Without flushing, a call that leaves output space has taken all the input; finishing
            // goes on until the stream's end is written.
        } while (flush == Z_FINISH ? status != Z_STREAM_END : stream.avail_out == 0);
    };

    // The filter-type byte is set once; each row only overwrites the bytes after it.
    filtered[0] = filterUp;
    for (int y = 0; y < height && isOk; ++y) {
        unpackRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width, hasAlpha, current.data());
        unsigned char* out = filtered.data() + 1;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The subtraction wraps modulo 256, which is what the PNG decoder undoes. Example:
            // current 10 and previous 250 store (10 − 250) mod 256 = 16, and the decoder computes
            // 250 + 16 = 266 mod 256 = 10.
            out[i] = static_cast<unsigned char>(current[i] - previous[i]);
        }
        deflateInto(filtered.data(), filtered.size(), Z_NO_FLUSH);
        // The swap makes this row the "above" row for the next one. The stale bytes left in
        // current are fully overwritten by the next unpackRow.
        std::swap(previous, current);
    }
    if (isOk) {
        // Finishing with no new input flushes what deflate still holds and writes the zlib
        // trailer.
        deflateInto(nullptr, 0, Z_FINISH);
    }
    // Runs on both success and failure once deflateInit2 has succeeded, so zlib's state is always
    // released.
    deflateEnd(&stream);
    if (!isOk || idat.isEmpty()) {
        return QByteArray();
    }

    QByteArray png;
    // The extra room covers the signature, IHDR, IEND and a few IDAT headers; larger outputs
    // simply grow the array.
    png.reserve(idat.size() + 128);
    png.append(reinterpret_cast<const char*>(pngSignature.data()), pngSignature.size());
    unsigned char header[13];
    // IHDR layout: width and height as big-endian 32-bit values, followed by five single-byte
    // fields.
    qToBigEndian(static_cast<quint32>(width), header);
    qToBigEndian(static_cast<quint32>(height), header + 4);
    header[8] = 8; // bits per channel
    header[9] = hasAlpha ? colorTypeRgba : colorTypeRgb;
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering with the five basic filters
    header[12] = 0; // not interlaced
    appendChunk(png, "IHDR", header, sizeof header);
    // Example: 2.5 MiB of compressed data becomes IDAT chunks of 1 MiB, 1 MiB and 0.5 MiB, in
    // order, since decoders concatenate their data.
    for (qsizetype offset = 0; offset < idat.size(); offset += idatChunkBytes) {
        appendChunk(png, "IDAT", reinterpret_cast<const unsigned char*>(idat.constData()) + offset,
                    std::min(idatChunkBytes, idat.size() - offset));
    }
    // IEND carries no data and must be the last chunk.
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}
