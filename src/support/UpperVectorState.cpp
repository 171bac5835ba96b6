#include "UpperVectorState.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define HALVANE_HAS_AVX_RESET 1
#endif

namespace halvane {

#if defined(HALVANE_HAS_AVX_RESET)

namespace {

// Compiled for AVX on its own, so the rest of the program stays plain x86-64; only ever called
// after the processor and the operating system are known to support AVX.
[[gnu::target("avx")]] void zeroUpperHalves() {
    _mm256_zeroupper();
}

bool hasAvx() {
    // The compiler's check includes the operating system's support (XCR0).
    static const bool isSupported = __builtin_cpu_supports("avx");
    return isSupported;
}

} // namespace

void clearUpperVectorState() {
    if (hasAvx()) {
        zeroUpperHalves();
    }
}

#else

void clearUpperVectorState() {}

#endif

} // namespace halvane
