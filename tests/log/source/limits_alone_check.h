/*
 * Recomputes a channel's limits, statistics and envelope in a pass of their own and expects the
 * stored ones to be identical. The samples are read block by block into a LimitsPass, whose bucket
 * size follows from the sample count, and finish must come before the result is taken. A failed
 * ASSERT leaves only this function, not the calling test.
 */
#pragma once

#include "log_channelinfo.h"
#include "log_channellimits.h"
#include "log_channelsamplereader.h"
#include "log_limitstatistics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ryn::testing
{

// Limits, statistics and envelope equal to one pass over the channel's own samples.
inline void expectLimitsAsComputedAlone(const LogChannelPtr& channel)
{
    // Comparing bits lets a NaN equal itself and tells -0.0 from 0.0, which comparing doubles
    // would not.
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    ChannelSampleReader reader(channel, 512);
    reader.rewind();
    const std::uint64_t total = reader.sampleCount();
    LimitsPass alone(true, envelopeBucketSize(total), total);
    std::vector<double> block;
    for (bool more = reader.isValid(); more; more = reader.nextBlock())
    {
        readBlockAsDoubles(reader, block);
        alone.add(block);
    }
    alone.finish();
    const LimitsResult expected = alone.result(1.0, 0.0);
    const LogChannelInfoPtr info = channel->getInfo();
    ASSERT_TRUE(hasDataLimits(*info));
    EXPECT_EQ(bits(info->dataLimitsMin), bits(expected.range.first));
    EXPECT_EQ(bits(info->dataLimitsMax), bits(expected.range.second));
    EXPECT_EQ(bits(info->limitsExtra), bits(expected.mean));
    EXPECT_EQ(bits(info->resolution), bits(expected.deviation));
    EXPECT_EQ(info->decimalPlacesSetting, expected.decimals);
    ASSERT_EQ(channel->envelopeBucketSize(), alone.bucketSize());
    std::vector<EnvelopeEntry> envelope(alone.envelope().size());
    ASSERT_EQ(channel->readEnvelope(0, envelope.data(), envelope.size()), envelope.size());
    // An empty vector may have a null data pointer, which memcmp must not be given even for zero
    // bytes.
    if (!envelope.empty())
    {
        EXPECT_EQ(
            std::memcmp(envelope.data(), alone.envelope().data(), envelope.size() * sizeof(EnvelopeEntry)),
            0);
    }
}

} // namespace ryn::testing
