// Giving the heap's free memory back: freed blocks below the heap's top stay resident until
// giveBack() hands their pages to the system.

#include "ui/LongEntryTuning.h"

#include <gtest/gtest.h>

#include <cstdlib> // defines __GLIBC__ on glibc
#include <cstring>
#include <vector>

#ifdef __GLIBC__
#include <fstream>

#include <unistd.h>

namespace {

[[maybe_unused]] long long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace
#endif

TEST(LongEntryTuning, GiveBackReturnsTheFreedMemory)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the give-back applies to glibc only";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's heap";
#else
    constexpr std::size_t blockSize = 64 * 1024; // below glibc's memory map threshold
    constexpr std::size_t total = 64 * 1024 * 1024;
    std::vector<void *> blocks;
    for (std::size_t i = 0; i < total / blockSize; ++i) {
        blocks.push_back(std::malloc(blockSize));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, blockSize);
    }
    void *above = std::malloc(64); // keeps the freed blocks off the heap's top
    ASSERT_NE(above, nullptr);
    for (void *block : blocks)
        std::free(block);
    const long long kept = residentBytes();

    tarvenix::LongEntryTuning::giveBack();
    EXPECT_LT(residentBytes(), kept - static_cast<long long>(total / 2));
    std::free(above);
#endif
}
