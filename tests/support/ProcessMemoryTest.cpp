// The terminal keeps memory it freed for the next large read instead of handing it back.
#include "support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The address and thread sanitizers both bring an allocator of their own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

} // namespace

TEST(ProcessMemory, FreedMemoryStaysWithTheProcessForTheNextRead)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's allocator has no such setting";
#else
    if (kSanitizerAllocator)
        GTEST_SKIP() << "the sanitizer's allocator keeps memory by its own rules";
    ASSERT_TRUE(ProcessMemory::keepFreedMemoryForReuse());
    const auto faults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };

    // A 16 MB block asked for when the heap has no room for it comes from the heap all the same,
    // and taken again after it was freed, it comes back with its pages already in.
    malloc_trim(0); // the heap's free top handed back: the block cannot come from there
    constexpr size_t kBlock = size_t(16) << 20;
    const auto touch = [](char *block) {
        for (size_t at = 0; at < kBlock; at += 4096)
            block[at] = 1;
    };
    std::unique_ptr<char[]> block(new char[kBlock]);
    touch(block.get());
    block.reset();
    const long before = faults();
    block.reset(new char[kBlock]);
    touch(block.get());
    EXPECT_LT(faults() - before, 256) << "a block of 4,096 pages was faulted in again";
    block.reset();

    // 64 MB in pieces below the size the allocator maps on their own, freed newest first so that
    // they join the top of the heap, where the allocator would trim them.
    std::vector<std::unique_ptr<char[]>> pieces;
    for (int i = 0; i < 2048; ++i) {
        pieces.emplace_back(new char[32 * 1024]);
        pieces.back()[0] = char(i); // touched, so the pages are the process's
    }
    const size_t heapWithPieces = mallinfo2().arena;
    while (!pieces.empty())
        pieces.pop_back();
    EXPECT_GE(mallinfo2().arena + size_t(1 << 20), heapWithPieces);
    EXPECT_GE(mallinfo2().fordblks, size_t(64) << 20);
#endif
}
