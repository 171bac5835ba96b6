#pragma once

// An independent reader of a PNG's chunk list for tests: walks the chunks itself, checks each CRC
// with zlib's crc32 and decodes the text chunks by the PNG rules (tEXt Latin-1, iTXt UTF-8).

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <optional>
#include <vector>

namespace halvane::pngtest {

/// One text chunk as stored.
struct StoredText {
    QByteArray chunkType; ///< "tEXt" or "iTXt"
    QString keyword;
    QString text;
    bool storedBeforeImageData = false;
};

/// Everything the walk found; `wellFormed` is false when the signature, a length or a CRC is wrong,
/// an iTXt chunk is compressed or carries a language, or the file does not end with IEND.
struct PngChunkWalk {
    bool wellFormed = false;
    std::vector<QByteArray> chunkTypes;
    std::vector<StoredText> texts;

    /// The text stored under `keyword`, when exactly one chunk has it.
    std::optional<StoredText> text(const QString& keyword) const {
        std::optional<StoredText> found;
        for (const StoredText& entry : texts) {
            if (entry.keyword == keyword) {
                if (found) {
                    return std::nullopt;
                }
                found = entry;
            }
        }
        return found;
    }
};

inline PngChunkWalk walkPngChunks(const QByteArray& png) {
    PngChunkWalk walk;
    if (!png.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8))) {
        return walk;
    }
    bool seenImageData = false;
    qsizetype offset = 8;
    while (offset + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + offset);
        if (length > quint32(png.size() - offset - 12)) {
            return walk;
        }
        const QByteArray typeAndData = png.mid(offset + 4, 4 + qsizetype(length));
        const quint32 storedCrc = qFromBigEndian<quint32>(png.constData() + offset + 8 + length);
        if (crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.constData()), uInt(typeAndData.size())) !=
            storedCrc) {
            return walk;
        }
        const QByteArray type = typeAndData.left(4);
        const QByteArray data = typeAndData.mid(4);
        walk.chunkTypes.push_back(type);
        seenImageData = seenImageData || type == "IDAT";
        if (type == "tEXt" || type == "iTXt") {
            const qsizetype keywordEnd = data.indexOf('\0');
            if (keywordEnd < 1) {
                return walk;
            }
            StoredText entry{type, QString::fromLatin1(data.left(keywordEnd)), QString(), !seenImageData};
            if (type == "tEXt") {
                entry.text = QString::fromLatin1(data.mid(keywordEnd + 1));
            } else {
                // Compression flag, method, then the language tag and the translated keyword.
                if (data.size() < keywordEnd + 5 || data[keywordEnd + 1] != 0 || data[keywordEnd + 2] != 0) {
                    return walk;
                }
                const qsizetype languageEnd = data.indexOf('\0', keywordEnd + 3);
                const qsizetype translatedEnd = languageEnd < 0 ? -1 : data.indexOf('\0', languageEnd + 1);
                if (languageEnd != keywordEnd + 3 || translatedEnd != languageEnd + 1) {
                    return walk;
                }
                entry.text = QString::fromUtf8(data.mid(translatedEnd + 1));
            }
            walk.texts.push_back(entry);
        }
        offset += 12 + qsizetype(length);
        if (type == "IEND") {
            walk.wellFormed = offset == png.size();
            return walk;
        }
    }
    return walk;
}

} // namespace halvane::pngtest
