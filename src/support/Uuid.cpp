#include "Uuid.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>
#include <cstring>

namespace halvane {

namespace {

// xoshiro256** (Blackman and Vigna): 256 bits of state, statistically strong and a few cycles a call.
class Xoshiro256StarStar {
public:
    Xoshiro256StarStar() {
        // Seeded once from the operating system's entropy.
        QRandomGenerator::system()->fillRange(m_state.data(), m_state.size());
        if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0) {
            m_state[0] = 0x9E3779B97F4A7C15ULL; // the all-zero state never leaves zero
        }
    }

    std::uint64_t next() {
        const std::uint64_t result = rotateLeft(m_state[1] * 5, 7) * 9;
        const std::uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotateLeft(m_state[3], 45);
        return result;
    }

private:
    static std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<std::uint64_t, 4> m_state{};
};

} // namespace

QUuid makeRandomUuid() {
    thread_local Xoshiro256StarStar generator;
    const std::uint64_t high = generator.next();
    const std::uint64_t low = generator.next();
    QUuid uuid;
    uuid.data1 = static_cast<uint>(high >> 32);
    uuid.data2 = static_cast<ushort>(high >> 16);
    // Version 4 in the top nibble of data3.
    uuid.data3 = static_cast<ushort>((high & 0x0FFFU) | 0x4000U);
    for (int i = 0; i < 8; ++i) {
        uuid.data4[i] = static_cast<uchar>(low >> (56 - 8 * i));
    }
    // RFC 4122 variant: the two top bits of data4[0] are 10.
    uuid.data4[0] = static_cast<uchar>((uuid.data4[0] & 0x3FU) | 0x80U);
    return uuid;
}

} // namespace halvane
