#include "PngEncoder.h"

#include "support/HugePageAdvice.h"

#include <QImage>
#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace halvane {

namespace {

constexpr std::array<unsigned char, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char filterUp = 2;
constexpr unsigned char colorTypeRgb = 2;
constexpr unsigned char colorTypeRgba = 6;
// Large IDAT chunks keep the chunk overhead negligible; any size up to 2^31 - 1 is valid.
constexpr qsizetype idatChunkBytes = 1 << 20;
// The largest chunk data PNG allows.
constexpr qsizetype maxChunkBytes = 0x7FFFFFFF;
// On plot scanlines level 1 is the slowest of the fast levels (the long runs of zeros defeat its
// match finder), and levels above 2 cost up to twice the time on dense plots for a few per cent.
constexpr int compressionLevel = 2;

// The filtered scanlines of the whole image, ready for the compressor.
struct Scanlines {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
};

void appendUInt32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char type[4], const char* data, qsizetype length) {
    appendUInt32(out, static_cast<quint32>(length));
    const qsizetype typeOffset = out.size();
    out.append(type, 4);
    if (length > 0) {
        out.append(data, length);
    }
    // The CRC covers the chunk type and data.
    appendUInt32(out,
                 libdeflate_crc32(0, out.constData() + typeOffset, static_cast<std::size_t>(4 + length)));
}

// PNG keywords: 1 to 79 printable Latin-1 characters, spaces only single and inside.
bool isValidKeyword(const QString& keyword) {
    if (keyword.isEmpty() || keyword.size() > 79 || keyword.startsWith(u' ') || keyword.endsWith(u' ') ||
        keyword.contains(QStringLiteral("  "))) {
        return false;
    }
    return std::all_of(keyword.cbegin(), keyword.cend(), [](QChar character) {
        const char16_t code = character.unicode();
        return (code >= 0x20 && code <= 0x7E) || (code >= 0xA1 && code <= 0xFF);
    });
}

bool isLatin1(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar character) { return character.unicode() <= 0xFF; });
}

// A tEXt chunk's data for Latin-1 text, else an iTXt chunk's (no compression, no language, no
// translated keyword); false for a text too long for one chunk.
bool appendTextChunk(QByteArray& out, const PngText& entry) {
    QString text = entry.text;
    // NUL ends a keyword and may not appear in a text: its place is kept visible instead.
    text.replace(QChar(u'\0'), QChar(QChar::ReplacementCharacter));
    const bool latin1 = isLatin1(text);
    QByteArray data = entry.keyword.toLatin1();
    data.append('\0');
    if (latin1) {
        data.append(text.toLatin1());
    } else {
        data.append("\0\0\0\0", 4); // uncompressed, compression method, empty language, empty translation
        data.append(text.toUtf8());
    }
    if (data.size() > maxChunkBytes) {
        return false;
    }
    appendChunk(out, latin1 ? "tEXt" : "iTXt", data.constData(), data.size());
    return true;
}

// Unpacks one row of 32-bit pixels into RGB or RGBA bytes.
void unpackRow(const QRgb* pixels, int width, bool hasAlpha, unsigned char* row) {
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = pixels[x];
        *row++ = static_cast<unsigned char>(qRed(pixel));
        *row++ = static_cast<unsigned char>(qGreen(pixel));
        *row++ = static_cast<unsigned char>(qBlue(pixel));
        if (hasAlpha) {
            *row++ = static_cast<unsigned char>(qAlpha(pixel));
        }
    }
}

// Every row behind its filter byte, stored with the "Up" filter (the row minus the one above): the
// flat background and repeated rows of a plot become runs of zeros, which compress smaller at the
// fast levels than the other filters do.
Scanlines upFilteredScanlines(const QImage& image, bool hasAlpha) {
    const int width = image.width();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (hasAlpha ? 4 : 3);
    Scanlines scanlines;
    scanlines.size = (rowBytes + 1) * static_cast<std::size_t>(image.height());
    scanlines.bytes = std::make_unique_for_overwrite<unsigned char[]>(scanlines.size);
    // 19 MB of fresh memory for an export: in 4 KiB pages, touching it costs more than filtering it.
    adviseHugePages(scanlines.bytes.get(), scanlines.size);
    std::vector<unsigned char> previous(rowBytes, 0);
    std::vector<unsigned char> current(rowBytes);
    unsigned char* out = scanlines.bytes.get();
    for (int y = 0; y < image.height(); ++y) {
        unpackRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width, hasAlpha, current.data());
        *out++ = filterUp;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            out[i] = static_cast<unsigned char>(current[i] - previous[i]);
        }
        out += rowBytes;
        std::swap(previous, current);
    }
    return scanlines;
}

// The zlib stream (header, deflate data, Adler-32) of the scanlines; empty on failure.
QByteArray zlibCompressed(const Scanlines& scanlines) {
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(compressionLevel), &libdeflate_free_compressor);
    if (!compressor) {
        return QByteArray();
    }
    // Only the bytes written are ever touched, so the worst-case size costs no memory.
    QByteArray stream(
        static_cast<qsizetype>(libdeflate_zlib_compress_bound(compressor.get(), scanlines.size)),
        Qt::Uninitialized);
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), scanlines.bytes.get(), scanlines.size,
                                                      stream.data(), static_cast<std::size_t>(stream.size()));
    stream.truncate(static_cast<qsizetype>(size));
    return stream;
}

} // namespace

QByteArray encodePlotPng(const QImage& source, std::span<const PngText> texts) {
    if (source.isNull() || !std::all_of(texts.begin(), texts.end(),
                                        [](const PngText& entry) { return isValidKeyword(entry.keyword); })) {
        return QByteArray();
    }
    const bool hasAlpha = source.hasAlphaChannel();
    // Straight (not premultiplied) 32-bit pixels are what PNG stores; RGB32 and ARGB32 need no copy.
    const QImage image = source.convertToFormat(hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        return QByteArray();
    }
    const QByteArray stream = zlibCompressed(upFilteredScanlines(image, hasAlpha));
    if (stream.isEmpty()) {
        return QByteArray();
    }

    QByteArray png;
    png.reserve(stream.size() + 128);
    png.append(reinterpret_cast<const char*>(pngSignature.data()), pngSignature.size());
    char header[13];
    qToBigEndian(static_cast<quint32>(image.width()), header);
    qToBigEndian(static_cast<quint32>(image.height()), header + 4);
    header[8] = 8; // bits per channel
    header[9] = static_cast<char>(hasAlpha ? colorTypeRgba : colorTypeRgb);
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering with the five basic filters
    header[12] = 0; // not interlaced
    appendChunk(png, "IHDR", header, sizeof header);
    // Before the image data, where a reader that stops at the first IDAT still finds them.
    for (const PngText& entry : texts) {
        if (!appendTextChunk(png, entry)) {
            return QByteArray();
        }
    }
    for (qsizetype offset = 0; offset < stream.size(); offset += idatChunkBytes) {
        appendChunk(png, "IDAT", stream.constData() + offset,
                    std::min(idatChunkBytes, stream.size() - offset));
    }
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace halvane
