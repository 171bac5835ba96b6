// Feeds arbitrary bytes to the reader of the single-instance socket's messages, as one received
// message. A message it accepts must be exactly what the sender would write for its paths.

#include "FuzzCheck.h"

#include "platform/OpenRequestMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane;
    const QByteArray message(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 announced = OpenRequestMessage::announcedPayloadBytes(message);
    FUZZ_REQUIRE(announced >= -1 && announced <= qint64(UINT32_MAX));

    const OpenRequestMessage::Decoded decoded = OpenRequestMessage::decode(message);
    if (!decoded.isValid) {
        FUZZ_REQUIRE(decoded.paths.isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(announced == message.size() - OpenRequestMessage::headerBytes);
    FUZZ_REQUIRE(decoded.paths.size() <= OpenRequestMessage::maxPathCount);
    for (const QString& path : decoded.paths) {
        FUZZ_REQUIRE(path.startsWith(u'/'));
    }
    const QList<QByteArray> resent = OpenRequestMessage::encode(decoded.paths);
    FUZZ_REQUIRE(resent.size() == 1 && resent.front() == message);
    return 0;
}
