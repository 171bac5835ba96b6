#include "FreedMemoryReuse.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace halvane {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Fixing the thresholds also ends glibc's own adjustment of them, which starts at 128 KiB.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace halvane
