#pragma once
// A fake log source that counts the reads of its channels, to show which reader steps read
// again, and a fixture that opens one channel on it.
#include "fake_log_source.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ryn::testing
{

inline constexpr std::int64_t kFakeSourceSecond = 1000000000;

class CountingFakeSource : public FakeLogSource
{
public:
    std::uint64_t readSamples(std::uint64_t channelIndex, SampleBlock& block,
                              std::uint64_t* nextIndex) override
    {
        ++reads;
        return FakeLogSource::readSamples(channelIndex, block, nextIndex);
    }
    int reads = 0;
};

class CountingSourceTest : public ::testing::Test
{
protected:
    // The channel of a 100 s log holding only `data`; its reads are counted from here.
    LogChannelPtr channelOf(FakeChannelData data)
    {
        source = new CountingFakeSource();
        source->setDuration(100 * kFakeSourceSecond);
        ulvo::String name = data.name;
        source->addChannelData(std::move(data));
        ulvo::String error;
        EXPECT_TRUE(source->open(L"fake", &error));
        source->reads = 0;
        return source->findChannel(name);
    }

    ulvo::RCPtr<CountingFakeSource> source;
};

} // namespace ryn::testing
