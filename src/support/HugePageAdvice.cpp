#include "HugePageAdvice.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace halvane {

void adviseHugePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t sizeBytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePageBytes = 2 * 1024 * 1024;
    // Below a few huge pages the saving is small and the rounding waste relatively large.
    if (data == nullptr || sizeBytes < 4 * hugePageBytes) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + hugePageBytes - 1) & ~(hugePageBytes - 1);
    const std::uintptr_t last = (start + sizeBytes) & ~(hugePageBytes - 1);
    if (last > first) {
        // Only advice: a refusal changes nothing but speed.
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

} // namespace halvane
