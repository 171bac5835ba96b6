#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace halvane {

namespace scratch_blocks {

/// A block of `bytes` bytes: one this thread released with the same size if it kept one, else a
/// fresh one. Released by give().
void* take(std::size_t bytes);

/// Releases a block from take(): the thread keeps large ones (within a bound on their number and
/// total size, dropping the oldest first) for the next request of the same size.
void give(void* block, std::size_t bytes) noexcept;

} // namespace scratch_blocks

/// An allocator for the vectors of one value per sample that a line measurement makes and drops
/// again. Fresh memory from the system costs a page fault per page on first touch; on a large series
/// that was a fifth of a measurement, and the next measurement, asking for the same sizes, got fresh
/// pages again. Recycling the blocks per thread keeps their pages mapped from one to the next.
template <typename T> struct ScratchAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks have the default alignment");
    using value_type = T;

    ScratchAllocator() noexcept = default;
    template <typename U> ScratchAllocator(const ScratchAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(scratch_blocks::take(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { scratch_blocks::give(block, count * sizeof(T)); }
};

template <typename T, typename U>
bool operator==(const ScratchAllocator<T>&, const ScratchAllocator<U>&) noexcept {
    return true;
}

/// A vector whose storage is recycled per thread (see ScratchAllocator).
template <typename T> using ScratchVector = std::vector<T, ScratchAllocator<T>>;

} // namespace halvane
