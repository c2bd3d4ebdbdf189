// Dealing record-table samples into channel stores: the transposing path for channels of one
// entry against a plain sample-by-sample deal, over table widths on both sides of eight,
// channels holding several entries, pieces starting mid-cycle and enough samples to spill.
#include "legacy_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{

// More samples per entry than a store keeps in memory.
constexpr std::size_t kSpillingSamples = ryn::legacy::LegacyChannel::kSpillThreshold / 2 + 4096;

struct DealCase
{
    std::size_t width;
    // Entries given to channels of their own before the rest share the first few channels.
    std::size_t ownChannels;
};

TEST(LegacySampleDealer, StoresEachChannelsSamplesInOrderAsAPlainDeal)
{
    const DealCase cases[] = {{1, 1}, {3, 2},   {7, 7},   {8, 8},   {8, 5},
                              {9, 9}, {12, 12}, {15, 10}, {17, 17}, {23, 20}};
    std::mt19937 random(65);
    for (const DealCase& c : cases)
    {
        SCOPED_TRACE(c.width);
        std::vector<std::unique_ptr<ryn::legacy::RK2Channel>> channels;
        std::vector<ryn::legacy::LegacyChannel*> distinct, entries;
        for (std::size_t e = 0; e < c.width; ++e)
        {
            const std::size_t channel = e < c.ownChannels ? e : random() % (c.ownChannels + 1);
            while (channels.size() <= channel)
            {
                channels.push_back(std::make_unique<ryn::legacy::RK2Channel>());
                distinct.push_back(channels.back().get());
            }
            entries.push_back(channels[channel].get());
        }
        ryn::legacy::LegacySampleDealer dealer;
        dealer.reset(distinct, entries);
        std::vector<std::size_t> channelOf;
        for (ryn::legacy::LegacyChannel* entry : entries)
            channelOf.push_back(static_cast<std::size_t>(std::find(distinct.begin(), distinct.end(), entry) -
                                                         distinct.begin()));
        std::vector<std::vector<std::uint8_t>> expected(distinct.size());
        std::size_t cursor = 0;
        std::size_t wraps = 0;
        std::size_t expectedWraps = 0;
        std::uint16_t next = 1;
        // Pieces of every length up to a few blocks, then long ones until every channel spilled.
        for (std::size_t piece = 0, total = 0; total < c.width * kSpillingSamples; ++piece)
        {
            const std::size_t count = piece < 300 ? random() % (20 * c.width + 3) : 20000 + random() % 9000;
            total += piece < 300 ? 0 : count;
            std::vector<std::uint8_t> bytes;
            for (std::size_t i = 0; i < count; ++i, ++next)
            {
                bytes.push_back(static_cast<std::uint8_t>(next >> 8));
                bytes.push_back(static_cast<std::uint8_t>(next));
                std::vector<std::uint8_t>& into = expected[channelOf[(cursor + i) % c.width]];
                into.push_back(static_cast<std::uint8_t>(next));
                into.push_back(static_cast<std::uint8_t>(next >> 8));
            }
            expectedWraps += (cursor + count) / c.width;
            wraps += dealer.deal(bytes.data(), count, cursor);
        }
        EXPECT_EQ(wraps, expectedWraps);
        for (std::size_t d = 0; d < distinct.size(); ++d)
        {
            ryn::legacy::LegacyChannel* channel = distinct[d];
            channel->finish();
            EXPECT_TRUE(channel->spilled());
            const std::vector<std::uint8_t>& want = expected[d];
            ASSERT_EQ(channel->byteCount(), want.size());
            std::vector<std::uint8_t> got(want.size());
            channel->store().read(0, got.data(), got.size());
            EXPECT_TRUE(got == want);
        }
    }
}

} // namespace
