/*
 * Generates a KPO log, opens it by path and checks each expected channel against a list of known
 * times and values. Opening completes through an event, so the test registers a recorder, starts
 * the open and runs the event loop until the recorder has been told. The samples are then read in
 * order at two block sizes and looked up by time at random positions.
 */
#include "log_channelsamplereader.h"
#include "log_events.h"
#include "log_file.h"

#include "ulvo_eventhandlers.h"

#include "../../fixtures/fixture_folder.h"
#include "../../support/expected_samples.h"
#include "console_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

class KpoSliceLoaded : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LogLoaded>
{
public:
    void handleEvent(const ryn::events::LogLoaded& event) override
    {
        loaded = true;
        success = event.success;
    }

    bool loaded = false;
    bool success = false;
};

class KpoSliceTest : public ulvo::testing::ConsoleAppTest
{
};

void kpoSliceReadAll(const ryn::LogChannelPtr& channel, const ryn::testing::ExpectedSamples& expected,
                     std::uint64_t blockSize)
{
    ryn::ChannelSampleReader reader(channel, blockSize);
    // Lines the reader up with the last expected.times.size() samples: with 10 stored and 8
    // expected, reading begins at index 2. The subtraction is unsigned, so the channel must hold
    // at least as many samples as expected.
    reader.seekIndex(reader.sampleCount() - expected.times.size());
    for (std::size_t i = 0; i < expected.times.size(); ++i, reader.next())
    {
        ASSERT_TRUE(reader.isValid()) << i;
        ASSERT_EQ(reader.currentTime(), expected.times[i]) << i;
        const double value = reader.currentAsReal();
        // NaN never compares equal to itself, so a pair of NaN values has to be accepted
        // separately.
        ASSERT_TRUE(value == expected.values[i] || (std::isnan(value) && std::isnan(expected.values[i])))
            << i;
    }
}

TEST_F(KpoSliceTest, AKpoLogOpenedByPathReadsBackEveryChannel)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo"));
    const auto expected = ryn::testing::readExpectedSamples(folder.path("log.expect"));
    KpoSliceLoaded recorder;
    ryn::LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
    file->addEventHandler(&recorder);
    file->setFileName(ulvo::fromUtf8(folder.path("log.kpo").c_str()));
    file->open();
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return recorder.loaded; }));
    ASSERT_TRUE(recorder.success) << ulvo::toUtf8(file->getErrorText());
    std::vector<ulvo::String> names;
    file->getChannelNames(names);
    std::mt19937_64 random(5);
    for (const auto& [name, samples] : expected)
    {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(names.begin(), names.end(), ulvo::String(name)), names.end());
        const ryn::LogChannelPtr channel = file->findChannel(ulvo::String(name));
        ASSERT_TRUE(channel);
        kpoSliceReadAll(channel, samples, 2048);
        kpoSliceReadAll(channel, samples, 1);
        for (int k = 0; k < 200; ++k)
        {
            const std::size_t i = random() % samples.times.size();
            std::uint64_t index = 0;
            // The index must equal the drawn position, which needs distinct times within a
            // channel.
            ASSERT_TRUE(channel->findSampleIndex(samples.times[i], &index));
            ASSERT_EQ(index, i);
        }
    }
    file->close();
}

} // namespace
