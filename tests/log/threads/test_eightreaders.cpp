// Eight readers on threads of their own over one open log of each format read exactly what one
// reader reads: samples with their times, sample times and indexes of times, and columns.
#include "log_channelcolumnreader.h"
#include "log_datasourcekpo.h"
#include "log_datasourcewnlog.h"
#include "log_sampleblock.h"
#include "ulvo_log_writer.h"
#include "ulvolog_datasource.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using ryn::LogChannelPtr;
using ryn::LogDataSourcePtr;
namespace writer = ryn::testing;

constexpr std::uint64_t kUlvoSamples = 300000;
// Should divide kUlvoSamples evenly, as the burst length is their quotient: 300000 / 1500 = 200
// samples.
constexpr std::uint64_t kUlvoBursts = 1500;

// Two runs of a burst-rate record with four scaled and plain channels, and a variable-rate
// record with its own times: each stream spans several read windows, and the burst lists are
// longer than their cached records.
writer::UlvoLogDocument eightReadersUlvoDocument()
{
    writer::UlvoLogDocument document;
    document.logGroups = {writer::UlvoLogLogGroup{1, 1000}, writer::UlvoLogLogGroup{2, 1}};
    for (std::uint64_t r = 0; r < 2; ++r)
    {
        writer::UlvoLogRecordSpec bursty;
        for (std::uint64_t c = 0; c < 4; ++c)
        {
            std::vector<std::uint64_t> words(kUlvoSamples);
            // The slope depends on the channel and the start on the run, so mixed-up streams show:
            // sample 10 in run 1 is 37 in channel 0 and 47 in channel 1. The mask keeps each word
            // within the two bytes it is packed into.
            for (std::uint64_t i = 0; i < kUlvoSamples; ++i)
                words[i] = (i * (c + 3) + r * 7) & 0xFFFF;
            writer::UlvoLogChannel channel{.name = "Channel" + std::to_string(c)};
            // Channels 1 and 3 get a gain of 0.25 and 0.75 with an offset; 0 and 2 stay plain.
            if (c % 2 == 1)
            {
                channel.sensor = writer::UlvoLogChannel::Sensor::Scalar;
                channel.gain = 0.25 * static_cast<double>(c);
                channel.offset = -3.0;
            }
            writer::UlvoLogStreamSpec stream;
            stream.channels = {std::move(channel)};
            stream.data = writer::packElements(words, 2);
            writer::UlvoLogBursts bursts;
            const std::uint64_t burst = kUlvoSamples / kUlvoBursts;
            // Each burst starts 13 ticks later than an even rate would put it: burst 2 begins at
            // tick 400026 with sample 400. A time therefore depends on the burst and not on the
            // sample index alone.
            for (std::uint64_t b = 0; b < kUlvoBursts; ++b)
                bursts.records.emplace_back(b * burst * 1000 + b * 13, b * burst);
            stream.bursts = std::move(bursts);
            bursty.streams.push_back(std::move(stream));
        }
        constexpr std::uint64_t kVariableSamples = 150000;
        writer::UlvoLogRecordSpec variable;
        std::vector<std::uint64_t> words(kVariableSamples);
        std::vector<std::uint64_t> times(kVariableSamples);
        for (std::uint64_t i = 0; i < kVariableSamples; ++i)
        {
            words[i] = (i * 11 + r) & 0xFFFF;
            // The steps are uneven but the times still rise: sample 6 lies at 9600 and sample 7 at
            // 10500.
            times[i] = i * 1500 + (i % 7) * 100;
        }
        writer::UlvoLogStreamSpec stream;
        stream.channels = {writer::UlvoLogChannel{.name = "Variable"}};
        stream.data = writer::packElements(words, 2);
        variable.streams.push_back(std::move(stream));
        // The last time is about 225 million, which fits the four bytes.
        variable.timestamps = writer::UlvoLogTimestamps{.width = 4, .values = times};
        writer::UlvoLogRunSpec run;
        // Comes to 300020500 ticks, past the last burst sample at 300018487 and past all variable
        // times.
        run.durationTicks = kUlvoSamples * 1000 + kUlvoBursts * 13 + 1000;
        run.groups.push_back(writer::UlvoLogGroupSpec{0, {std::move(bursty)}});
        run.groups.push_back(writer::UlvoLogGroupSpec{1, {std::move(variable)}});
        document.runs.push_back(std::move(run));
    }
    return document;
}

// What a reader saw of a channel: every sample's value and time.
struct ChannelSeen
{
    std::vector<double> values;
    std::vector<std::int64_t> times;
    // Values are compared exactly, and a NaN would differ even from itself, so the test needs
    // channels without NaN.
    friend bool operator==(const ChannelSeen&, const ChannelSeen&) = default;
};

// Samples from `first` on in blocks of `size`, as far as the channel reaches.
void readStretch(const LogChannelPtr& channel, std::uint64_t first, std::uint64_t end, std::uint64_t size,
                 ChannelSeen& seen)
{
    // The caller must have sized `seen` for the whole channel, since results are stored at their
    // absolute indexes. That lets stretches arrive in any order.
    ryn::SampleBlock block;
    block.setLayout(channel->getInfo()->getSampleLayout());
    for (std::uint64_t at = first; at < end;)
    {
        // The last block shrinks to what is left: 100 samples remaining with a size of 512 make a
        // block of 100.
        block.resize(std::min(size, end - at), true);
        block.firstIndex = at;
        std::uint64_t next = 0;
        const std::uint64_t n = channel->readSamples(block, &next);
        // Without this a read of nothing would loop forever. ASSERT can only return from a void
        // function, which is why the result is an out parameter.
        ASSERT_GT(n, 0u) << at;
        // Such a block still holds raw bytes, and the loop below reads block.values, so decoding
        // comes first.
        if (block.hasAccessor() && !block.rawBytes.empty())
            block.decodeRaw();
        for (std::uint64_t k = 0; k < n; ++k)
        {
            seen.values[at + k] = block.values[k].toDouble();
            seen.times[at + k] = block.times[k];
        }
        // A read may give fewer samples than asked for; the next one goes on right behind them.
        at += n;
    }
}

ChannelSeen readWhole(const LogChannelPtr& channel, std::uint64_t size)
{
    const std::uint64_t count = channel->getInfo()->sampleCount();
    ChannelSeen seen{std::vector<double>(count), std::vector<std::int64_t>(count)};
    readStretch(channel, 0, count, size, seen);
    return seen;
}

// Every channel as doubles through one column reader, blocks of `size` from `first` on.
std::vector<std::vector<double>> readColumns(const std::vector<LogChannelPtr>& channels, std::uint64_t size)
{
    ryn::ChannelColumnReader columns(channels, size);
    std::vector<std::vector<double>> out(channels.size());
    // The step equals the block size given to the reader, so blocks neither overlap nor leave
    // gaps. The joined columns can then be compared between readers of different block sizes.
    for (std::uint64_t first = 0; columns.read(first); first += size)
        for (std::size_t k = 0; k < columns.size(); ++k)
            out[k].insert(out[k].end(), columns.column(k).begin(), columns.column(k).end());
    return out;
}

// The callback creates the log file in the folder it is given and returns the opened source.
struct FormatCase
{
    const char* name;
    std::function<LogDataSourcePtr(const ulvo::testing::FixtureFolder&)> open;
};

LogDataSourcePtr openSource(ryn::LogDataSource* source, const std::string& path)
{
    // The smart pointer takes over the raw pointer before anything can fail. A failed open marks
    // the test as failed but still returns the source.
    LogDataSourcePtr opened(source);
    ulvo::String error;
    EXPECT_TRUE(opened->open(ulvo::fromUtf8(path.c_str()), &error)) << error.ToStdString();
    return opened;
}

const FormatCase kFormats[] = {
    {"WNLOG",
     [](const ulvo::testing::FixtureFolder& folder)
     {
         EXPECT_TRUE(folder.generate("sized", {"300000", "3"}, "make_wnlog.py"));
         return openSource(new ryn::LogDataSourceWNLog(nullptr), folder.path("sized.wnlog"));
     }},
    {"KPO",
     [](const ulvo::testing::FixtureFolder& folder)
     {
         EXPECT_TRUE(folder.generate("kpo-bench", {"4"}));
         return openSource(new ryn::LogDataSourceKpo(nullptr), folder.path("bench.kpo"));
     }},
    {"ulvo log",
     [](const ulvo::testing::FixtureFolder& folder)
     {
         const std::string path = folder.path("eight.ulvolog");
         writer::UlvoLogWriter::write(eightReadersUlvoDocument(), path);
         return openSource(new ryn::LogDataSourceUlvoLog(nullptr), path);
     }},
};

TEST(EightReaders, ReadTheSameSamplesAsOne)
{
    for (const FormatCase& format : kFormats)
    {
        SCOPED_TRACE(format.name);
        // Declared before the source so that it is destroyed after it.
        ulvo::testing::FixtureFolder folder;
        const LogDataSourcePtr source = format.open(folder);
        ASSERT_TRUE(source);
        std::vector<LogChannelPtr> channels;
        source->getChannels(channels);
        // Empty channels have to go: the probes below take a random number modulo the sample
        // count.
        std::erase_if(channels, [](const LogChannelPtr& c) { return c->getInfo()->sampleCount() == 0; });
        ASSERT_GE(channels.size(), 2u);

        // One reader: each channel whole, then all as columns.
        std::vector<ChannelSeen> one;
        // These results are complete before a thread starts and are only read afterwards, so the
        // readers share them without a lock.
        for (const LogChannelPtr& channel : channels)
            one.push_back(readWhole(channel, 2048));
        const std::vector<std::vector<double>> oneColumns = readColumns(channels, 4096);

        // Eight at once, each in an order and with block sizes of its own, stretches of every
        // channel in turn so that they step over each other's windows.
        std::atomic<int> differingSamples{0};
        // Differences are counted in the threads and checked once after the joins, which gives one
        // figure for each kind instead of a message for each sample.
        std::atomic<int> differingTimes{0};
        std::atomic<int> differingIndexes{0};
        std::atomic<int> differingColumns{0};
        std::vector<std::thread> readers;
        // `r` is captured by value because the loop changes it while the threads run. The rest can
        // be captured by reference, as the threads are joined in the same scope.
        for (unsigned r = 0; r < 8; ++r)
            readers.emplace_back(
                [&, r]
                {
                    // A fixed seed for each reader repeats its choices from run to run; only the
                    // interleaving of the threads varies.
                    std::mt19937_64 random(r + 1);
                    std::vector<ChannelSeen> seen;
                    for (const ChannelSeen& whole : one)
                        seen.push_back({std::vector<double>(whole.values.size()),
                                        std::vector<std::int64_t>(whole.times.size())});
                    // Gives 512, 1024, 2048 and 4096 for readers 0 to 3 and the same again for 4
                    // to 7.
                    const std::uint64_t size = 512u << (r % 4);
                    const std::uint64_t stretch = size * 8;
                    std::uint64_t most = 0;
                    for (const ChannelSeen& whole : one)
                        most = std::max<std::uint64_t>(most, whole.values.size());
                    // Stretch by stretch from one chosen at random, round to it again.
                    const std::uint64_t stretches = (most + stretch - 1) / stretch;
                    const std::uint64_t shift = random() % stretches;
                    for (std::uint64_t k = 0; k < stretches; ++k)
                        for (std::size_t c = 0; c < channels.size(); ++c)
                        {
                            const std::uint64_t count = seen[c].values.size();
                            // Wraps round: with 3 stretches and a shift of 2 the order is 2, 0, 1,
                            // so each is read once.
                            const std::uint64_t first = (k + shift) % stretches * stretch;
                            // Shorter channels have nothing in the later stretches.
                            if (first < count)
                                readStretch(channels[c], first, std::min(count, first + stretch), size,
                                            seen[c]);
                        }
                    for (std::size_t c = 0; c < channels.size(); ++c)
                    {
                        if (!(seen[c] == one[c]))
                            ++differingSamples;
                        for (int probe = 0; probe < 200; ++probe)
                        {
                            const std::uint64_t index = random() % one[c].times.size();
                            if (channels[c]->getSampleTime(index) != one[c].times[index])
                                ++differingTimes;
                            // The times are compared and not the indexes, because samples sharing
                            // a time would make more than one index right. The clamp keeps a
                            // result at or past the end within the vector.
                            std::uint64_t found = 0;
                            channels[c]->findSampleIndex(one[c].times[index], &found);
                            if (one[c].times[std::min<std::uint64_t>(found, one[c].times.size() - 1)] !=
                                one[c].times[index])
                                ++differingIndexes;
                        }
                    }
                    if (readColumns(channels, 1024u << (r % 3)) != oneColumns)
                        ++differingColumns;
                });
        // The joins must come before the counters are read and before the source is closed, since
        // the readers still use its channels.
        for (std::thread& reader : readers)
            reader.join();
        EXPECT_EQ(differingSamples.load(), 0);
        EXPECT_EQ(differingTimes.load(), 0);
        EXPECT_EQ(differingIndexes.load(), 0);
        EXPECT_EQ(differingColumns.load(), 0);
        source->close();
    }
}

} // namespace
