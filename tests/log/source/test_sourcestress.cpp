/*
 * Runs a log source under several threads to check that reading stays consistent while it is
 * changed and closed, and that a wrong lock order is refused. In the first test readers loop over
 * lookups and whole reads until a stop flag is set, while the main thread does all the writing. In
 * the second a helper thread holds a channel lock while the main thread tries to take it under the
 * source's write lock. Atomic flags and counters bring the threads into step.
 */
#include "fake_log_source.h"
#include "log_channelsamplereader.h"
#include "log_datachannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Readers find channels and read them whole while one writer changes the set, the markers and
// the laps and finally closes the source; every read either sees a consistent channel or
// nothing. Run it under the tsan preset.
TEST(SourceStressTest, EightReadersFindAndReadWhileAWriterPublishesAddsRemovesAndCloses)
{
    constexpr int kReaders = 8;
    constexpr int kSamples = 5000;
    std::vector<double> ramp(kSamples);
    for (int i = 0; i < kSamples; ++i)
        ramp[i] = i;
    // The sum of 0 to 4999 is 5000 * 4999 / 2 = 12497500. Whole numbers of this size are exact in
    // a double, so the readers can compare sums without a tolerance.
    const double rampSum = static_cast<double>(kSamples) * (kSamples - 1) / 2;

    ulvo::RCPtr<ryn::testing::FakeLogSource> source(new ryn::testing::FakeLogSource());
    source->setDuration(kSamples * 1000000LL);
    source->addChannelData(ryn::testing::fakeFixedRateChannel(L"Ramp", 1000000, ramp));
    source->addChannelData(ryn::testing::fakeVariableRateChannel(L"Steps", {0, 10, 20}, {1, 2, 3}));
    ulvo::String error;
    ASSERT_TRUE(source->open(L"fake", &error));

    std::atomic<bool> stop{false};
    std::atomic<int> wrongSums{0};
    std::atomic<long> completeReads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
    {
        readers.emplace_back(
            [&, r]
            {
                while (!stop.load())
                {
                    // Odd readers take the ramp, whose sum is known, and even ones read the time
                    // channel only to add load.
                    const ryn::LogChannelPtr channel = source->findChannel(r % 2 ? L"Ramp" : L":Time");
                    std::vector<ulvo::String> names;
                    source->getChannelNames(names);
                    if (!channel)
                        continue;
                    ryn::ChannelSampleReader reader(channel, 512);
                    reader.rewind();
                    double sum = 0;
                    std::uint64_t seen = 0;
                    // The loop also ends when the channel is detached. The sample count then falls
                    // short, and the cut-off read is left out of the sum check.
                    for (; reader.isValid() && !channel->isDetached(); reader.next(), ++seen)
                        sum += reader.currentAsReal();
                    if (r % 2 && seen == kSamples)
                    {
                        if (sum != rampSum)
                            ++wrongSums;
                        ++completeReads;
                    }
                    if (const auto laps = source->getLapInfo())
                        (void)laps->lapAt(static_cast<std::int64_t>(seen));
                }
            });
    }

    auto definition = ryn::LogChannelInfo::create();
    definition->name = L"Added";
    definition->logRate = ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(1, 1000));
    definition->setSampleCount(100);
    for (int round = 0; round < 200; ++round)
    {
        ryn::LogChannelPtr added(new ryn::NullChannel(definition));
        source->addChannel(added);
        ryn::Marker marker(ryn::MarkerType::Beacon, round * 1000000LL);
        source->addMarker(marker);
        // Replaces the whole list with one marker, so the list does not grow over the 200 rounds.
        source->setMarkers({marker});
        source->removeChannel(added);
        source->setActive(round % 2 == 0);
    }
    // Waits for eight complete ramp reads in all before closing. Otherwise the writer could finish
    // before any reader had checked a sum, and the test would pass without testing anything.
    while (completeReads.load() < kReaders)
        std::this_thread::yield();
    source->close();
    // Set only after the close, so the readers are still running while the source shuts down.
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrongSums.load(), 0);
    EXPECT_TRUE(source->loadChannelsState()->all.front()->isDetached());
}

// A worker that takes a channel lock while its thread writes the source is refused at once
// instead of deadlocking against a thread that holds the channel and waits for the source.
TEST(SourceStressTest, AChannelLockUnderTheWriteLockIsRefusedWhileOthersHoldTheChannel)
{
    ulvo::RCPtr<ryn::testing::FakeLogSource> source(new ryn::testing::FakeLogSource());
    source->addChannelData(ryn::testing::fakeFixedRateChannel(L"Ramp", 1000000, {1, 2, 3}));
    ulvo::String error;
    ASSERT_TRUE(source->open(L"fake", &error));
    const ryn::LogChannelPtr channel = source->findChannel(L"Ramp");

    std::atomic<bool> holding{false}, release{false};
    std::thread holder(
        [&]
        {
            ryn::ChannelLock lock(*channel);
            holding = true;
            while (!release.load())
                std::this_thread::yield();
        });
    // The lock must really be held by the other thread before the attempt below, or the test would
    // not cover the contended case.
    while (!holding.load())
        std::this_thread::yield();
    {
        ryn::SourceWriteLock writing(*source);
        // The refusal must come before any waiting. The holder lets go only after this block, so a
        // call that waited would hang the test.
        EXPECT_THROW(channel->lock(), ryn::LockOrderException);
    }
    // Has to come before the join, because the holder spins until it sees this flag.
    release = true;
    holder.join();
}

} // namespace
