// The per-thread recycling of large blocks behind the measurement's vectors: a block comes back only
// for a request of its own size, to the thread that released it, and a vector made with a value holds
// that value whatever the block held before.

#include "measure/ScratchAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace halvane;

namespace {

constexpr std::size_t large = 256 * 1024;

TEST(ScratchAllocator, HandsAReleasedBlockBackForTheSameSizeNewestFirst) {
    void* older = scratch_blocks::take(large);
    void* newer = scratch_blocks::take(large);
    scratch_blocks::give(older, large);
    scratch_blocks::give(newer, large);
    void* first = scratch_blocks::take(large);
    void* second = scratch_blocks::take(large);
    EXPECT_EQ(first, newer);
    EXPECT_EQ(second, older);
    scratch_blocks::give(first, large);
    scratch_blocks::give(second, large);
}

TEST(ScratchAllocator, NeverHandsOutAKeptBlockForAnotherSize) {
    // While the thread keeps `kept`, no allocation can return its address, so any match would be
    // the recycling mixing up sizes.
    void* kept = scratch_blocks::take(large);
    scratch_blocks::give(kept, large);
    for (const std::size_t bytes : {large - 8, large + 8, 2 * large, large / 2}) {
        void* other = scratch_blocks::take(bytes);
        EXPECT_NE(other, kept) << bytes;
        scratch_blocks::give(other, bytes);
    }
    void* again = scratch_blocks::take(large);
    EXPECT_EQ(again, kept);
    scratch_blocks::give(again, large);
}

TEST(ScratchAllocator, KeepsBlocksToTheThreadThatReleasedThem) {
    void* kept = scratch_blocks::take(large);
    scratch_blocks::give(kept, large);
    void* takenElsewhere = nullptr;
    std::thread other([&] {
        takenElsewhere = scratch_blocks::take(large);
        scratch_blocks::give(takenElsewhere, large);
    });
    other.join();
    EXPECT_NE(takenElsewhere, kept);
    void* again = scratch_blocks::take(large);
    EXPECT_EQ(again, kept);
    scratch_blocks::give(again, large);
}

TEST(ScratchAllocator, AVectorMadeWithAValueHoldsItOverARecycledBlock) {
    const std::size_t count = large / sizeof(double);
    const double* block = nullptr;
    {
        ScratchVector<double> used(count, 7.0);
        block = used.data();
    }
    const ScratchVector<double> zeros(count, 0.0);
    EXPECT_EQ(zeros.data(), block);
    EXPECT_TRUE(std::all_of(zeros.begin(), zeros.end(), [](double value) { return value == 0.0; }));
}

} // namespace
