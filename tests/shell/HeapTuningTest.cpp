// The heap settings for huge entries: on glibc a block bigger than any map threshold comes from
// the heap, and once freed it stays there for the next edit instead of going back to the system,
// until the memory is given back.

#include "app/HeapTuning.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

TEST(HeapTuning, BigBlocksComeFromTheHeapAndStayForReuse)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the tuning applies to glibc only";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's heap";
#else
    tarvenix::HeapTuning::apply();
    constexpr std::size_t size = 64 * 1024 * 1024; // beyond glibc's largest map threshold
    const struct mallinfo2 before = mallinfo2();

    auto *block = static_cast<volatile char *>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    block[size - 1] = 1;
    EXPECT_EQ(mallinfo2().hblks, before.hblks); // no memory map of its own

    std::free(const_cast<char *>(block));
    EXPECT_GE(mallinfo2().arena, before.arena + size); // not given back
#endif
}

TEST(HeapTuning, GiveBackReturnsTheFreedMemory)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the tuning applies to glibc only";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's heap";
#else
    tarvenix::HeapTuning::apply();
    tarvenix::HeapTuning::giveBack(); // what earlier tests left at the top
    constexpr std::size_t size = 64 * 1024 * 1024;
    const struct mallinfo2 before = mallinfo2();
    auto *block = static_cast<volatile char *>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    block[size - 1] = 1;
    std::free(const_cast<char *>(block));
    ASSERT_GE(mallinfo2().arena, before.arena + size);

    tarvenix::HeapTuning::giveBack();
    EXPECT_LT(mallinfo2().arena, before.arena + size); // the heap's top went back
#endif
}
