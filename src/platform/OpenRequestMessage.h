#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace halvane {

/// The message a second launch sends to the running viewer: its file paths, nothing else.
///
/// Wire form: the 8-byte tag "HLVOPEN1", the payload length as a 32-bit big-endian unsigned
/// integer, then the payload: every path as UTF-8 followed by one NUL byte. Paths are absolute, so
/// no forwarded text can ever look like an option; NUL cannot occur inside a file path.
namespace OpenRequestMessage {

/// The tag that opens every message.
inline constexpr char tag[] = "HLVOPEN1";
/// Bytes before the payload: the tag and the payload length.
inline constexpr qsizetype headerBytes = 8 + 4;
/// The largest payload accepted (1 MiB); larger messages are dropped unread.
inline constexpr std::uint32_t maxPayloadBytes = 1024 * 1024;
/// The most paths one message may carry.
inline constexpr qsizetype maxPathCount = 10000;

/// Why a received message was dropped.
enum class DecodeError {
    badTag,          ///< the message does not start with the tag
    truncated,       ///< fewer bytes than the header announces
    trailingBytes,   ///< more bytes than the header announces
    tooLarge,        ///< the announced payload exceeds maxPayloadBytes
    tooManyPaths,    ///< more than maxPathCount paths
    unterminated,    ///< the payload does not end with a NUL byte
    invalidUtf8,     ///< a path is not valid UTF-8
    notAbsolutePath, ///< a path is empty or not absolute
};

/// The paths of a well-formed message, or why it was dropped.
struct Decoded {
    QStringList paths;
    bool isValid = false;
    DecodeError error = DecodeError::badTag;
};

/// Encodes absolute paths into messages that each respect the size and count limits, in order.
/// Several messages are returned when the paths do not fit in one; a path whose UTF-8 form alone
/// is larger than the payload limit (no real file path is) is left out. An empty list gives one
/// message without paths: a launch that names no file.
QList<QByteArray> encode(const QStringList& absolutePaths);

/// The payload length announced by a header, or -1 when fewer than headerBytes are given or the
/// tag is wrong. Lets a receiver reject an oversized message before reading its payload.
qint64 announcedPayloadBytes(const QByteArray& header);

/// Decodes one complete message (header and payload, nothing more). Anything malformed drops the
/// whole message: a message is used entirely or not at all.
Decoded decode(const QByteArray& message);

} // namespace OpenRequestMessage
} // namespace halvane
