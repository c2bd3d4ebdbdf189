#include "process_storeblocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{

using ryn::logger::StoreBlocks;

constexpr std::size_t kBlock = 384 * 1024;

// Other tests' stores may have left blocks of this size too: the one given back is among those
// taken next, as many as are kept.
TEST(StoreBlocks, ABlockGivenBackComesAgain)
{
    std::uint8_t* given = nullptr;
    {
        auto block = StoreBlocks::take(kBlock);
        given = block.get();
        std::memset(block.get(), 0x5A, kBlock);
    }
    std::vector<std::shared_ptr<std::uint8_t>> taken;
    bool again = false;
    for (std::size_t i = 0; i < StoreBlocks::kMostKept / kBlock && !again; ++i)
    {
        taken.push_back(StoreBlocks::take(kBlock));
        again = taken.back().get() == given;
    }
    EXPECT_TRUE(again);
}

// More blocks live at once than are kept, taken and given back on many threads: a block is
// never held twice, which each holder's own pattern would show.
TEST(StoreBlocks, NoBlockHasTwoHoldersAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> faults(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [t, &faults]
            {
                for (int round = 0; round < 200; ++round)
                {
                    std::vector<std::shared_ptr<std::uint8_t>> held;
                    for (int i = 0; i < 8; ++i)
                    {
                        held.push_back(StoreBlocks::take(kBlock));
                        const auto mark = static_cast<std::uint8_t>(t * 16 + i);
                        for (std::size_t at = 0; at < kBlock; at += 4096)
                            held.back().get()[at] = mark;
                    }
                    for (int i = 0; i < 8; ++i)
                        for (std::size_t at = 0; at < kBlock; at += 4096)
                            faults[t] += held[i].get()[at] != static_cast<std::uint8_t>(t * 16 + i);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (const int count : faults)
        EXPECT_EQ(count, 0);
}

} // namespace
