#include "support/UpperVectorState.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>

#include <cstdint>

namespace {

// Whether the processor reports which register state is in use (XGETBV with ECX = 1).
bool canReadStateInUse() {
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) != 0 &&
           (eax & (1U << 2)) != 0;
}

// Whether the upper halves of the AVX registers count as in use: bit 2 of XINUSE.
bool areUpperHalvesInUse() {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & (1U << 2)) != 0;
}

// What a library compiled for AVX leaves behind when it returns without clearing: a whole
// 256-bit register written.
void leaveUpperHalvesInUse() {
    asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
}

TEST(UpperVectorStateTest, ClearsTheUpperHalvesAnotherLibraryLeftInUse) {
    if (!canReadStateInUse()) {
        GTEST_SKIP() << "this processor has no AVX or does not report the register state in use";
    }
    leaveUpperHalvesInUse();
    ASSERT_TRUE(areUpperHalvesInUse());
    halvane::clearUpperVectorState();
    EXPECT_FALSE(areUpperHalvesInUse());
}

} // namespace

#endif
