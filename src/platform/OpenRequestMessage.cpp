/*
 * Converts absolute paths to framed byte messages and back. encode() packs NUL-terminated UTF-8
 * paths into payloads that stay within the byte and path-count limits, and frames each payload
 * with the tag and a big-endian length. decode() checks a whole message in a fixed order: tag,
 * header length, announced size, exact size, terminating NUL, path count, then each path's UTF-8
 * and absoluteness. It returns either every path or a single error. announcedPayloadBytes() reads
 * only the header, so a receiver can refuse an oversized message before its payload arrives.
 */
#include "OpenRequestMessage.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cstring>

namespace halvane::OpenRequestMessage {

namespace {

// Only the tag's eight characters go on the wire, not the NUL that ends the char array.
constexpr qsizetype tagBytes = 8;

QByteArray frame(const QByteArray& payload) {
    QByteArray message;
    message.reserve(headerBytes + payload.size());
    message.append(tag, tagBytes);
    char length[4];
    // The length counts payload bytes only; encode() never lets a payload exceed maxPayloadBytes,
    // so the 32-bit cast cannot cut it short.
    qToBigEndian(static_cast<std::uint32_t>(payload.size()), length);
    message.append(length, 4);
    message.append(payload);
    return message;
}

Decoded failure(DecodeError error) {
    Decoded decoded;
    decoded.error = error;
    return decoded;
}

// An absolute path in the sense of this platform; on Unix every absolute path starts with "/".
bool isAbsolutePath(const QString& path) {
#ifdef Q_OS_WIN
    // Accepts a drive form such as "C:/" or "C:\"; anything shorter than three characters is not
    // absolute.
    return path.size() >= 3 && path.at(1) == u':' && (path.at(2) == u'/' || path.at(2) == u'\\');
#else
    return path.startsWith(u'/');
#endif
}

} // namespace

QList<QByteArray> encode(const QStringList& absolutePaths) {
    QList<QByteArray> messages;
    QByteArray payload;
    qsizetype pathsInPayload = 0;
    for (const QString& path : absolutePaths) {
        QByteArray entry = path.toUtf8();
        entry.append('\0');
        // A path too long for any payload is left out rather than split, so each message can be
        // decoded on its own.
        if (entry.size() > qsizetype(maxPayloadBytes)) {
            continue;
        }
        // Flushes first when this entry would overflow the payload or the payload already holds
        // maxPathCount paths; 10001 short paths give messages of 10000 and 1.
        if (payload.size() + entry.size() > qsizetype(maxPayloadBytes) || pathsInPayload == maxPathCount) {
            messages.append(frame(payload));
            payload.clear();
            pathsInPayload = 0;
        }
        payload.append(entry);
        ++pathsInPayload;
    }
    // With no paths, or with every path left out, this still sends one empty-payload message.
    if (pathsInPayload > 0 || messages.isEmpty()) {
        messages.append(frame(payload));
    }
    return messages;
}

qint64 announcedPayloadBytes(const QByteArray& header) {
    if (header.size() < headerBytes || std::memcmp(header.constData(), tag, tagBytes) != 0) {
        return -1;
    }
    // The size and tag checks above guarantee that the four length bytes follow the tag.
    return qFromBigEndian<std::uint32_t>(header.constData() + tagBytes);
}

Decoded decode(const QByteArray& message) {
    // A message shorter than the tag is reported as badTag, not truncated.
    if (message.size() < tagBytes || std::memcmp(message.constData(), tag, tagBytes) != 0) {
        return failure(DecodeError::badTag);
    }
    if (message.size() < headerBytes) {
        return failure(DecodeError::truncated);
    }
    const qint64 payloadBytes = announcedPayloadBytes(message);
    // Checked before the size comparisons, so a huge announcement reads as tooLarge even when its
    // bytes are missing too.
    if (payloadBytes > qint64(maxPayloadBytes)) {
        return failure(DecodeError::tooLarge);
    }
    if (message.size() < headerBytes + payloadBytes) {
        return failure(DecodeError::truncated);
    }
    if (message.size() > headerBytes + payloadBytes) {
        return failure(DecodeError::trailingBytes);
    }
    const QByteArrayView payload = QByteArrayView(message).sliced(headerBytes);
    Decoded decoded;
    // An empty payload is a valid message with no paths.
    if (payload.isEmpty()) {
        decoded.isValid = true;
        return decoded;
    }
    if (payload.back() != '\0') {
        return failure(DecodeError::unterminated);
    }
    // Splits at every NUL; because the last byte is NUL, no unterminated piece is left over, and
    // two adjacent NULs give an empty entry that later fails the absolute-path test.
    const QList<QByteArrayView> entries = [&] {
        QList<QByteArrayView> parts;
        qsizetype start = 0;
        for (qsizetype index = 0; index < payload.size(); ++index) {
            if (payload.at(index) == '\0') {
                parts.append(payload.sliced(start, index - start));
                start = index + 1;
            }
        }
        return parts;
    }();
    if (entries.size() > maxPathCount) {
        return failure(DecodeError::tooManyPaths);
    }
    decoded.paths.reserve(entries.size());
    for (const QByteArrayView entry : entries) {
        // A byte-order mark is kept, so a path hiding behind one is not absolute and is refused.
        QStringDecoder toUtf16(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString path = toUtf16(entry);
        if (toUtf16.hasError()) {
            return failure(DecodeError::invalidUtf8);
        }
        if (!isAbsolutePath(path)) {
            return failure(DecodeError::notAbsolutePath);
        }
        decoded.paths.append(path);
    }
    decoded.isValid = true;
    return decoded;
}

} // namespace halvane::OpenRequestMessage
