#include "PointId.h"

#include <cstdint>

namespace halvane {

namespace {

constexpr int lowRandomBits = 62; // below the variant bits
constexpr std::uint64_t lowRandomMask = (std::uint64_t(1) << lowRandomBits) - 1;
constexpr std::uint64_t highRandomMask = (std::uint64_t(1) << 60) - 1; // the other 60 random bits

} // namespace

QUuid derivedPointId(const QUuid& base, std::size_t index) {
    // The UUID as two big-endian 64-bit halves: the high half ends in the version nibble and 12
    // random bits, the low half starts with the two variant bits.
    std::uint64_t high = (std::uint64_t(base.data1) << 32) | (std::uint64_t(base.data2) << 16) | base.data3;
    std::uint64_t low = 0;
    for (int i = 0; i < 8; ++i) {
        low = (low << 8) | base.data4[i];
    }
    const std::uint64_t versionBits = high & 0xF000U;
    const std::uint64_t variantBits = low & ~lowRandomMask;
    // The random bits as one 122-bit number, high part above the low part.
    std::uint64_t randomLow = low & lowRandomMask;
    std::uint64_t randomHigh = ((high >> 16) << 12) | (high & 0x0FFFU);

    const auto wideIndex = std::uint64_t(index);
    randomLow += wideIndex & lowRandomMask;
    randomHigh = (randomHigh + (wideIndex >> lowRandomBits) + (randomLow >> lowRandomBits)) & highRandomMask;
    randomLow &= lowRandomMask;

    high = ((randomHigh >> 12) << 16) | versionBits | (randomHigh & 0x0FFFU);
    low = variantBits | randomLow;
    QUuid id;
    id.data1 = uint(high >> 32);
    id.data2 = ushort(high >> 16);
    id.data3 = ushort(high);
    for (int i = 0; i < 8; ++i) {
        id.data4[i] = uchar(low >> (56 - 8 * i));
    }
    return id;
}

} // namespace halvane
