#include "PngEncoder.h"

#include <QImage>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace halvane {

namespace {

constexpr std::array<unsigned char, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char filterUp = 2;
constexpr unsigned char colorTypeRgb = 2;
constexpr unsigned char colorTypeRgba = 6;
// Large IDAT chunks keep the chunk overhead negligible; any size up to 2^31 - 1 is valid.
constexpr qsizetype idatChunkBytes = 1 << 20;

// Deflate (RFC 1951) limits and the fixed Huffman code of section 3.2.6.
constexpr int minimumMatch = 3;
constexpr int maximumMatch = 258;
constexpr int endOfBlock = 256;
constexpr std::array<int, 29> lengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> lengthExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// A code as it goes into the bit stream: deflate sends Huffman codes most significant bit first
// into a stream that is otherwise filled from the least significant bit, so codes are stored reversed.
struct BitCode {
    std::uint32_t bits = 0;
    int length = 0;
};

std::uint32_t reversedBits(std::uint32_t code, int length) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) {
        reversed = (reversed << 1) | (code & 1U);
        code >>= 1;
    }
    return reversed;
}

struct FixedHuffmanCodes {
    std::array<BitCode, 288> symbols;              ///< literal/length symbols 0..287
    std::array<BitCode, maximumMatch + 1> matches; ///< a whole match of length 3..258 at distance 1

    FixedHuffmanCodes() {
        for (int symbol = 0; symbol < 288; ++symbol) {
            std::uint32_t code = 0;
            int length = 0;
            if (symbol < 144) {
                code = 0x30 + symbol, length = 8;
            } else if (symbol < 256) {
                code = 0x190 + (symbol - 144), length = 9;
            } else if (symbol < 280) {
                code = symbol - 256, length = 7;
            } else {
                code = 0xC0 + (symbol - 280), length = 8;
            }
            symbols[symbol] = {reversedBits(code, length), length};
        }
        for (int matchLength = minimumMatch; matchLength <= maximumMatch; ++matchLength) {
            int index = static_cast<int>(lengthBase.size()) - 1;
            while (lengthBase[index] > matchLength) {
                --index;
            }
            // 258 has its own symbol (285); 227..257 use 284 with five extra bits.
            const BitCode symbol = symbols[257 + index];
            const int extraBits = lengthExtraBits[index];
            const std::uint32_t extra = static_cast<std::uint32_t>(matchLength - lengthBase[index]);
            // Distance 1 is distance code 0 in five bits (all zero) without extra bits.
            matches[matchLength] = {symbol.bits | (extra << symbol.length), symbol.length + extraBits + 5};
        }
    }
};

const FixedHuffmanCodes& fixedCodes() {
    static const FixedHuffmanCodes codes;
    return codes;
}

class BitWriter {
public:
    explicit BitWriter(QByteArray& out)
        : m_out(out) {}

    void put(BitCode code) {
        m_accumulator |= static_cast<std::uint64_t>(code.bits) << m_count;
        m_count += code.length;
        if (m_count >= 32) {
            char bytes[4];
            qToLittleEndian(static_cast<quint32>(m_accumulator), bytes);
            m_out.append(bytes, 4);
            m_accumulator >>= 32;
            m_count -= 32;
        }
    }

    void flushToByte() {
        while (m_count > 0) {
            m_out.append(static_cast<char>(m_accumulator & 0xFFU));
            m_accumulator >>= 8;
            m_count = std::max(0, m_count - 8);
        }
        m_accumulator = 0;
    }

private:
    QByteArray& m_out;
    std::uint64_t m_accumulator = 0;
    int m_count = 0;
};

// The length of the run of `value` starting at `data` (at most `available` bytes), a word at a time.
std::size_t runLength(const unsigned char* data, std::size_t available, unsigned char value) {
    const std::uint64_t pattern = 0x0101010101010101ULL * value;
    std::size_t length = 0;
    while (length + 8 <= available) {
        std::uint64_t word;
        std::memcpy(&word, data + length, 8);
        if (word != pattern) {
            break;
        }
        length += 8;
    }
    while (length < available && data[length] == value) {
        ++length;
    }
    return length;
}

// The Adler-32 checksum of the zlib stream, fed with the same literals and runs as the compressor:
// a run of n equal bytes advances it in constant time instead of byte by byte.
class Adler32 {
public:
    void addByte(unsigned char value) {
        m_a = (m_a + value) % modulus;
        m_b = (m_b + m_a) % modulus;
    }
    void addRun(unsigned char value, std::uint64_t count) {
        // After k more bytes a = a0 + k * value, so b grows by n * a0 + value * n (n + 1) / 2.
        const std::uint64_t n = count % (2 * modulus); // keeps n (n + 1) / 2 exact and small
        const std::uint64_t triangle = (n * (n + 1) / 2) % modulus;
        m_b = (m_b + (count % modulus) * m_a + value * triangle) % modulus;
        m_a = (m_a + (count % modulus) * value) % modulus;
    }
    std::uint32_t value() const { return static_cast<std::uint32_t>((m_b << 16) | m_a); }

private:
    static constexpr std::uint64_t modulus = 65521;
    std::uint64_t m_a = 1;
    std::uint64_t m_b = 0;
};

// Compresses one filtered row: each byte as a literal, and the bytes repeating it as matches at
// distance 1. Runs never reach into the next row, so rows are independent.
void deflateRow(BitWriter& writer, Adler32& checksum, const unsigned char* row, std::size_t size) {
    const FixedHuffmanCodes& codes = fixedCodes();
    std::size_t position = 0;
    while (position < size) {
        const unsigned char value = row[position];
        writer.put(codes.symbols[value]);
        checksum.addByte(value);
        ++position;
        std::size_t run = runLength(row + position, size - position, value);
        position += run;
        checksum.addRun(value, run);
        while (run >= static_cast<std::size_t>(minimumMatch)) {
            std::size_t length = std::min<std::size_t>(run, maximumMatch);
            // Never leave a tail of one or two bytes when a shorter match can avoid it.
            const std::size_t rest = run - length;
            if (rest > 0 && rest < static_cast<std::size_t>(minimumMatch)) {
                length = run - minimumMatch;
            }
            writer.put(codes.matches[length]);
            run -= length;
        }
        for (; run > 0; --run) {
            writer.put(codes.symbols[value]);
        }
    }
}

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
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.constData() + typeOffset),
              static_cast<uInt>(4 + length));
    appendUInt32(out, static_cast<quint32>(crc));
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

} // namespace

QByteArray encodePlotPng(const QImage& source) {
    if (source.isNull()) {
        return QByteArray();
    }
    const bool hasAlpha = source.hasAlphaChannel();
    // Straight (not premultiplied) 32-bit pixels are what PNG stores; RGB32 and ARGB32 need no copy.
    const QImage image = source.convertToFormat(hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        return QByteArray();
    }
    const int width = image.width();
    const int height = image.height();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (hasAlpha ? 4 : 3);

    // The zlib stream: header (deflate, 32 KiB window, fastest), one final fixed-Huffman block,
    // Adler-32 of the uncompressed data.
    QByteArray stream;
    stream.reserve(static_cast<qsizetype>(std::min<std::size_t>(rowBytes * height / 16 + 1024, 64U << 20)));
    stream.append('\x78');
    stream.append('\x01');
    BitWriter writer(stream);
    writer.put({0b011, 3}); // BFINAL = 1, BTYPE = 01 (fixed Huffman), sent least significant bit first
    Adler32 checksum;
    std::vector<unsigned char> previous(rowBytes, 0);
    std::vector<unsigned char> current(rowBytes);
    std::vector<unsigned char> filtered(rowBytes + 1);
    filtered[0] = filterUp;
    for (int y = 0; y < height; ++y) {
        unpackRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width, hasAlpha, current.data());
        unsigned char* out = filtered.data() + 1;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            out[i] = static_cast<unsigned char>(current[i] - previous[i]);
        }
        deflateRow(writer, checksum, filtered.data(), filtered.size());
        std::swap(previous, current);
    }
    writer.put(fixedCodes().symbols[endOfBlock]);
    writer.flushToByte();
    appendUInt32(stream, checksum.value());

    QByteArray png;
    png.reserve(stream.size() + 128);
    png.append(reinterpret_cast<const char*>(pngSignature.data()), pngSignature.size());
    char header[13];
    qToBigEndian(static_cast<quint32>(width), header);
    qToBigEndian(static_cast<quint32>(height), header + 4);
    header[8] = 8; // bits per channel
    header[9] = static_cast<char>(hasAlpha ? colorTypeRgba : colorTypeRgb);
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering with the five basic filters
    header[12] = 0; // not interlaced
    appendChunk(png, "IHDR", header, sizeof header);
    for (qsizetype offset = 0; offset < stream.size(); offset += idatChunkBytes) {
        appendChunk(png, "IDAT", stream.constData() + offset,
                    std::min(idatChunkBytes, stream.size() - offset));
    }
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace halvane
