/*
 * Writes the two-run fixture to a scratch file, opens it through LogFile as an application would,
 * and compares what comes back with the times and values the fixture recorded while building it.
 * Opening reports its result by event, so the test runs the event loop until SliceLoaded has been
 * called, and only then asks for the data source. Each expected channel is read from start to end,
 * then probed at random samples to check that index and time convert both ways.
 */
#include "log_channelsamplereader.h"
#include "log_events.h"
#include "log_file.h"
#include "ulvo_eventhandlers.h"
#include "ulvolog_slice_fixture.h"
#include "ulvolog_test_support.h"

#include "../../support/console_app.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace ryn::testing
{
namespace
{

class SliceLoaded : public ulvo::GuardedObject, public ulvo::EventHandler<events::LogLoaded>
{
public:
    void handleEvent(const events::LogLoaded& event) override
    {
        loaded = true;
        success = event.success;
        message = ulvo::toUtf8(event.message);
    }
    bool loaded = false;
    bool success = false;
    std::string message;
};

class UlvoLogSliceTest : public ulvo::testing::ConsoleAppTest
{
};

void expectValuesEqual(const std::vector<double>& read, const std::vector<double>& expected,
                       const std::string& what)
{
    // The sizes must match before the loop, which indexes both vectors by the length of the first.
    ASSERT_EQ(read.size(), expected.size()) << what;
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        // NaN never compares near anything, itself included, so gaps are matched by kind instead
        // of by value.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(read[i])) << what << " sample " << i;
        else
            EXPECT_NEAR(read[i], expected[i], 1e-9) << what << " sample " << i;
    }
}

TEST_F(UlvoLogSliceTest, LoadedLogReadsBackEveryChannel)
{
    const ulvo::testing::ScratchFolder folder;
    const SliceFixture fixture = sliceFixture();
    const std::string path = folder / "slice.ulvolog";
    UlvoLogWriter::write(fixture.document, path);

    // Declared before the file so that it is destroyed after it, as the file is given a pointer to
    // this handler.
    SliceLoaded loaded;
    LogFilePtr file(new LogFile(nullptr, nullptr));
    file->addEventHandler(&loaded);
    file->setFileName(ulvo::fromUtf8(path.c_str()));
    file->open();
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return loaded.loaded; }));
    ASSERT_TRUE(loaded.success) << loaded.message;
    const LogDataSourcePtr source = file->getDataSource();
    ASSERT_TRUE(source);

    std::vector<ulvo::String> names;
    source->getChannelNames(names);
    for (const SliceChannel& expected : fixture.expected)
        EXPECT_NE(std::find(names.begin(), names.end(), ulvo::String(expected.name)), names.end())
            << expected.name;

    std::mt19937 random(5);
    for (const SliceChannel& expected : fixture.expected)
    {
        const LogChannelPtr channel = source->findChannel(ulvo::String(expected.name));
        ASSERT_TRUE(channel) << expected.name;
        EXPECT_EQ(channel->sampleCount(), expected.values.size()) << expected.name;
        // The longest channel has 900 samples, so 2048 can take a whole channel at once, while 1
        // needs a new block for each sample.
        for (const std::uint64_t blockSize : {2048u, 1u})
        {
            ChannelSampleReader reader(channel, blockSize);
            std::vector<double> values;
            std::vector<std::int64_t> times;
            for (reader.rewind(); reader.isValid(); reader.next())
            {
                values.push_back(reader.currentAsReal());
                times.push_back(reader.currentTime());
            }
            const std::string what = expected.name + " in blocks of " + std::to_string(blockSize);
            EXPECT_EQ(times, expected.times) << what;
            expectValuesEqual(values, expected.values, what);
        }
        for (int probe = 0; probe < 50; ++probe)
        {
            const std::size_t k = random() % expected.times.size();
            std::uint64_t index = 0;
            EXPECT_TRUE(channel->findSampleIndex(expected.times[k], &index)) << expected.name << " " << k;
            // An exact index can be expected because times within a channel strictly rise, also
            // from one run to the next.
            EXPECT_EQ(index, k) << expected.name << " at " << expected.times[k];
            EXPECT_EQ(channel->getSampleTime(k), expected.times[k]) << expected.name << " " << k;
        }
    }
    file->close();
}

} // namespace
} // namespace ryn::testing
