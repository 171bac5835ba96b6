#include "ScratchAllocator.h"

#include <algorithm>
#include <array>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define HALVANE_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define HALVANE_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define HALVANE_POISON(block, bytes) ((void)(block), (void)(bytes))
#define HALVANE_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace halvane::scratch_blocks {

namespace {

// Below this the allocator's own free lists already reuse memory without page faults.
constexpr std::size_t smallestKept = 64 * 1024;
// A measurement holds about twenty such vectors at once, some 50 MB for a range of 200,000 samples;
// the bound on bytes caps what the thread keeps between measurements (the interface thread measures).
constexpr std::size_t mostBlocksKept = 32;
constexpr std::size_t mostBytesKept = std::size_t{64} * 1024 * 1024;

struct Block {
    void* data = nullptr;
    std::size_t bytes = 0;
};

/// The blocks a thread released, oldest first; freed when the thread ends.
class KeptBlocks {
public:
    KeptBlocks() = default;
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;
    ~KeptBlocks();

    void* take(std::size_t bytes) {
        // The newest first: its pages are the likeliest to be in cache.
        for (std::size_t i = m_count; i-- > 0;) {
            if (m_blocks[i].bytes == bytes) {
                void* data = m_blocks[i].data;
                remove(i);
                HALVANE_UNPOISON(data, bytes);
                return data;
            }
        }
        return nullptr;
    }

    void keep(void* data, std::size_t bytes) noexcept {
        if (bytes > mostBytesKept) {
            ::operator delete(data);
            return;
        }
        while (m_count == mostBlocksKept || m_bytes + bytes > mostBytesKept) {
            dropOldest();
        }
        HALVANE_POISON(data, bytes);
        m_blocks[m_count++] = {data, bytes};
        m_bytes += bytes;
    }

private:
    void remove(std::size_t i) noexcept {
        m_bytes -= m_blocks[i].bytes;
        std::copy(m_blocks.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  m_blocks.begin() + static_cast<std::ptrdiff_t>(m_count),
                  m_blocks.begin() + static_cast<std::ptrdiff_t>(i));
        --m_count;
    }

    void dropOldest() noexcept {
        const Block oldest = m_blocks[0];
        remove(0);
        HALVANE_UNPOISON(oldest.data, oldest.bytes);
        ::operator delete(oldest.data);
    }

    std::array<Block, mostBlocksKept> m_blocks{};
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;
};

// Set when the thread's blocks are freed: a scratch vector that outlives them (one in another
// thread_local object) is then freed directly.
thread_local bool keptBlocksGone = false;

KeptBlocks::~KeptBlocks() {
    keptBlocksGone = true;
    while (m_count > 0) {
        dropOldest();
    }
}

KeptBlocks& keptBlocks() {
    thread_local KeptBlocks kept;
    return kept;
}

} // namespace

void* take(std::size_t bytes) {
    if (bytes >= smallestKept && !keptBlocksGone) {
        if (void* kept = keptBlocks().take(bytes)) {
            return kept;
        }
    }
    return ::operator new(bytes);
}

void give(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
    if (bytes < smallestKept || keptBlocksGone) {
        ::operator delete(block);
        return;
    }
    keptBlocks().keep(block, bytes);
}

} // namespace halvane::scratch_blocks
