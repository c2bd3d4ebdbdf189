/*
 * Tests a block pipeline that carries work between threads, and a helper that faults in memory
 * pages ahead of a writer. In the pipeline a producer acquires, fills and publishes a block, a
 * work function squares it, and the test thread takes and releases it in order; an exception from
 * the producer or the work comes out of take(). The page test counts resident pages before and
 * after finish().
 */
#include "track_buildpipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{

struct Numbers
{
    // Parentheses matter here: braces would make a vector with the single element 64.
    std::vector<int> values = std::vector<int>(64);
    int first = 0;
    bool squared = false;
};

using Pipeline = ryn::BlockPipeline<Numbers>;

// Blocks of 64 numbers from `from` on, `blocks` of them.
void produce(Pipeline& pipeline, int blocks)
{
    for (int b = 0; b < blocks; ++b)
    {
        Numbers* block = pipeline.acquire();
        // Null means that the pipeline is stopping; returning here is what lets an endless
        // producer end.
        if (!block)
            return;
        block->first = b * 64;
        // A block that comes round again would otherwise still carry the flag of its last use and
        // pass for worked.
        block->squared = false;
        for (int i = 0; i < 64; ++i)
            block->values[i] = block->first + i;
        pipeline.publish();
    }
}

void square(Numbers& block)
{
    for (int& value : block.values)
        value *= value;
    block.squared = true;
}

// Helpers finish blocks out of order; the consumer still sees every block once, in order, worked.
TEST(BlockPipeline, BlocksReachTheConsumerInOrderOnceWorked)
{
    // With no helpers at all the blocks must still arrive squared.
    for (const std::size_t helpers : {0u, 1u, 3u})
    {
        Pipeline pipeline(4, helpers);
        pipeline.start([](Pipeline& p) { produce(p, 500); }, square);
        int expected = 0;
        while (Numbers* block = pipeline.take())
        {
            ASSERT_TRUE(block->squared) << helpers;
            ASSERT_EQ(block->first, expected) << helpers;
            // Work done twice would show here, as 2 would come out as 16. The largest number is
            // 31999, whose square 1,023,936,001 still fits an int.
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(block->values[i], (expected + i) * (expected + i)) << helpers;
            expected += 64;
            pipeline.release();
        }
        // A stream that ended early would pass each check in the loop and fail only here.
        EXPECT_EQ(expected, 500 * 64) << helpers;
    }
}

TEST(BlockPipeline, FailuresReachTheConsumerAndAnEarlyStopJoinsEveryThread)
{
    {
        Pipeline pipeline(4, 2);
        pipeline.start(
            [](Pipeline& p)
            {
                produce(p, 10);
                throw std::runtime_error("read failed");
            },
            square);
        int blocks = 0;
        EXPECT_THROW(
            {
                while (pipeline.take())
                {
                    ++blocks;
                    pipeline.release();
                }
            },
            std::runtime_error);
        // How many blocks arrive before the exception is a matter of timing, so only the upper
        // limit is fixed.
        EXPECT_LE(blocks, 10);
    }
    {
        Pipeline pipeline(4, 2);
        pipeline.start([](Pipeline& p) { produce(p, 100); },
                       [](Numbers& block)
                       {
                           // The eighth block, whose first number is 448, fails in the work
                           // function instead of in the producer.
                           if (block.first == 64 * 7)
                               throw std::runtime_error("work failed");
                           square(block);
                       });
        EXPECT_THROW(
            {
                while (pipeline.take())
                    pipeline.release();
            },
            std::runtime_error);
    }
    // A producer that would go on for ever is stopped when the consumer leaves.
    Pipeline pipeline(2, 1);
    pipeline.start([](Pipeline& p) { produce(p, 1 << 30); }, square);
    // The block is not released and the pipeline is destroyed right after this, so a thread that
    // did not stop would hang the test here.
    ASSERT_TRUE(pipeline.take());
}

// mincore() wants a page-aligned address, which is why callers pass begin - 16. It fills one byte
// per page, with the lowest bit telling whether the page is resident.
std::size_t residentPages(const char* begin, std::size_t bytes)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> flags((bytes + page - 1) / page);
    EXPECT_EQ(::mincore(const_cast<char*>(begin), bytes, flags.data()), 0);
    std::size_t resident = 0;
    for (const unsigned char flag : flags)
        resident += flag & 1;
    return resident;
}

// Pages are faulted in ahead of the writer without touching what it wrote, and those past what it
// wrote in the end are given back.
TEST(PageFaulter, FaultsAheadOfTheWriterAndGivesBackWhatItDidNotWrite)
{
    constexpr std::size_t kBytes = std::size_t(64) << 20;
    constexpr std::size_t kLarge = std::size_t(2) << 20;
    void* mapped = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    // An unaligned start, as an allocator's block has.
    char* const begin = static_cast<char*>(mapped) + 16;
    const std::size_t bytes = kBytes - 4096;
    // Ends 1000 bytes into the sixth 2 MiB stretch from begin, 10,486,760 bytes in all, so the
    // last large page is only partly used.
    const std::size_t written = 5 * kLarge + 1000;
    {
        ryn::PageFaulter faulter(begin, bytes);
        for (std::size_t done = 0; done < written; done += 4096)
        {
            const std::size_t n = std::min<std::size_t>(4096, written - done);
            std::memset(begin + done, 0x5a, n);
            // Takes the total written so far, not the size of this step.
            faulter.written(done + n);
        }
        // Wait for it to reach ahead of the writer.
        for (int i = 0; i < 2000 && residentPages(begin - 16, kBytes) * 4096 < written + 2 * kLarge; ++i)
            ::usleep(1000);
        EXPECT_GE(residentPages(begin - 16, kBytes) * 4096, written + 2 * kLarge) << "ahead of the writer";
        faulter.finish(written);
    }
    for (std::size_t i = 0; i < written; ++i)
        ASSERT_EQ(begin[i], 0x5a) << i;
    const std::size_t kept = residentPages(begin - 16, kBytes) * 4096;
    EXPECT_GE(kept, written);
    EXPECT_LE(kept, written + kLarge) << "the pages past the last large page written are given back";
    ::munmap(mapped, kBytes);
}

} // namespace
