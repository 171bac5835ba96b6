/*
 * Tests the message format that carries file paths to a running instance. Message::encode turns a
 * path list into one or more framed messages, and Message::decode turns one message back into
 * paths or a single DecodeError. The local framed helper builds messages by hand, so the tests can
 * make malformed variants that encode never produces. The tests cover an exact round trip, the
 * empty request, splitting under the count and size limits, each reason a message is rejected, and
 * reading the announced payload length from a header alone.
 */
#include "platform/OpenRequestMessage.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace halvane {
namespace {

namespace Message = OpenRequestMessage;

// Frames a payload the way the tests expect encode to: the first 8 bytes of Message::tag, the
// payload size as 4 big-endian bytes, then the payload. For example, "/a\0" (3 bytes) gives the
// tag, then 00 00 00 03, then the 3 bytes, 15 bytes in all.
QByteArray framed(const QByteArray& payload) {
    // The (const char*, size) constructor copies exactly 8 bytes of the tag, with no stop at a
    // terminator.
    QByteArray message(Message::tag, 8);
    char length[4];
    qToBigEndian(quint32(payload.size()), length);
    message.append(length, 4);
    return message + payload;
}

TEST(OpenRequestMessageTest, PathsRoundTripExactlyInOrder) {
    // The payload ends each path with a NUL, so spaces, a newline, non-ASCII text and names that
    // start with a dash must all come back unchanged.
    const QStringList paths{
        QStringLiteral("/data/m31.fits"),
        QStringLiteral("/data/-platform"),
        QStringLiteral("/data/with space/and\nnewline.fit"),
        QStringLiteral("/données/étoile ★.fits.gz"),
        QStringLiteral("/data/--export"),
    };
    const QList<QByteArray> messages = Message::encode(paths);
    ASSERT_EQ(messages.size(), 1);
    const Message::Decoded decoded = Message::decode(messages.first());
    ASSERT_TRUE(decoded.isValid);
    EXPECT_EQ(decoded.paths, paths);
}

TEST(OpenRequestMessageTest, NoPathsIsOneEmptyMessage) {
    const QList<QByteArray> messages = Message::encode({});
    ASSERT_EQ(messages.size(), 1);
    // With no paths the one message is the header alone, with an announced payload of zero.
    EXPECT_EQ(messages.first().size(), Message::headerBytes);
    const Message::Decoded decoded = Message::decode(messages.first());
    EXPECT_TRUE(decoded.isValid);
    EXPECT_TRUE(decoded.paths.isEmpty());
}

// Many files from one launch are split so that every message stays within the limits, and none is lost.
TEST(OpenRequestMessageTest, LargeRequestsAreSplitWithinTheLimits) {
    // Each case is sized to push encode past one limit; the case names say which. For example, 600
    // paths of 4000 characters come to over 2.4 million payload bytes.
    struct Case {
        const char* name;
        int pathCount;
        int pathLength;
    };
    for (const Case& testCase : {Case{"count limit", 25001, 20}, Case{"size limit", 600, 4000},
                                 Case{"exactly one full message", 10000, 30}}) {
        SCOPED_TRACE(testCase.name);
        QStringList paths;
        for (int index = 0; index < testCase.pathCount; ++index) {
            const QString name = QStringLiteral("/f%1").arg(index);
            // Pads each path with 'x' to exactly pathLength characters, so index 7 at length 20
            // gives "/f7" plus 17 x's. The numbered prefix keeps every path distinct, so a loss or
            // a reordering shows up in the final comparison.
            paths.append(name + QString(testCase.pathLength - name.size(), u'x'));
        }
        const QList<QByteArray> messages = Message::encode(paths);
        QStringList received;
        for (const QByteArray& message : messages) {
            // Bounds every message as a whole: the header plus at most maxPayloadBytes of payload.
            EXPECT_LE(message.size(), Message::headerBytes + qsizetype(Message::maxPayloadBytes));
            const Message::Decoded decoded = Message::decode(message);
            ASSERT_TRUE(decoded.isValid);
            EXPECT_LE(decoded.paths.size(), Message::maxPathCount);
            received += decoded.paths;
        }
        // Joining the decoded parts in message order must give back the input exactly, with no
        // path lost, repeated or moved across a split.
        EXPECT_EQ(received, paths);
    }
}

TEST(OpenRequestMessageTest, MalformedMessagesAreDroppedWhole) {
    const QByteArray goodPayload = QByteArray("/a.fits\0/b.fits\0", 16);
    QByteArray tooManyPaths;
    // Since the loop runs while index <= maxPathCount, it makes maxPathCount + 1 terminated paths,
    // one over the limit.
    for (int index = 0; index <= Message::maxPathCount; ++index) {
        tooManyPaths += "/x" + QByteArray::number(index) + '\0';
    }
    // This header announces one byte more than the limit and is followed by no payload. Because
    // tooLarge is expected rather than truncated, decode must reject on the announced length
    // before it checks for missing bytes.
    QByteArray oversizedHeader(Message::tag, 8);
    char length[4];
    qToBigEndian(quint32(Message::maxPayloadBytes + 1), length);
    oversizedHeader.append(length, 4);

    struct Case {
        const char* name;
        QByteArray message;
        Message::DecodeError error;
    };
    // An empty message reports badTag, so the tag is checked first. The byte-order-mark case shows
    // that leading bytes are not stripped: the path then does not start with '/' and is rejected.
    const Case cases[] = {
        {"empty", QByteArray(), Message::DecodeError::badTag},
        {"wrong tag", "HLVOPEN2" + framed(goodPayload).mid(8), Message::DecodeError::badTag},
        {"header cut short", framed(goodPayload).first(10), Message::DecodeError::truncated},
        {"payload cut short", framed(goodPayload).chopped(1), Message::DecodeError::truncated},
        {"bytes after the payload", framed(goodPayload) + "x", Message::DecodeError::trailingBytes},
        {"announced payload too large", oversizedHeader, Message::DecodeError::tooLarge},
        {"too many paths", framed(tooManyPaths), Message::DecodeError::tooManyPaths},
        {"last path unterminated", framed(QByteArray("/a.fits\0/b.fits", 15)),
         Message::DecodeError::unterminated},
        {"invalid UTF-8", framed(QByteArray("/a\xff\xfe.fits\0", 10)), Message::DecodeError::invalidUtf8},
        {"option-like text", framed(QByteArray("-platform\0", 10)), Message::DecodeError::notAbsolutePath},
        {"relative path", framed(QByteArray("/a.fits\0b.fits\0", 15)), Message::DecodeError::notAbsolutePath},
        {"empty path", framed(QByteArray("/a.fits\0\0", 9)), Message::DecodeError::notAbsolutePath},
        {"path behind a byte-order mark", framed(QByteArray("\xef\xbb\xbf/a.fits\0", 11)),
         Message::DecodeError::notAbsolutePath},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Message::Decoded decoded = Message::decode(testCase.message);
        EXPECT_FALSE(decoded.isValid);
        EXPECT_EQ(decoded.error, testCase.error);
        // A rejected message yields no paths at all, not even the valid paths that come before the
        // fault.
        EXPECT_TRUE(decoded.paths.isEmpty());
    }
}

// announcedPayloadBytes reads the length from the header alone: 3 for a full frame, and -1 when
// the header is shorter than 12 bytes or when the tag differs.
TEST(OpenRequestMessageTest, TheHeaderAnnouncesThePayloadLength) {
    const QByteArray payload("/a\0", 3);
    EXPECT_EQ(Message::announcedPayloadBytes(framed(payload)), 3);
    EXPECT_EQ(Message::announcedPayloadBytes(framed(payload).first(11)), -1);
    EXPECT_EQ(Message::announcedPayloadBytes("NOTOURS!" + framed(payload).mid(8)), -1);
}

} // namespace
} // namespace halvane
