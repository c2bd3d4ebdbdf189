// The whole road of a WNLOG log: opened by path on a log file's loader thread, announced on the
// GUI thread, then every channel read back in blocks, singly and by time against the writer's
// values.
#include "log_channelsamplereader.h"
#include "log_file.h"
#include "wnlog_fixture.h"

#include "ulvo_eventhandlers.h"

#include "console_app.h"
#include "ulvo_eventhandlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

class WnlogLoadRecorder : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LogLoaded>
{
public:
    void handleEvent(const ryn::events::LogLoaded& event) override
    {
        ++loaded;
        success = event.success;
        message = ulvo::toUtf8(event.message);
    }

    int loaded = 0;
    bool success = false;
    std::string message;
};

class WnlogSliceTest : public ulvo::testing::ConsoleAppTest
{
};

TEST_F(WnlogSliceTest, LogFileLoadsTheLogAndEveryChannelReadsBack)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("wnlog", {}, "make_wnlog.py"));
    std::mt19937 random(11);
    for (const std::string name : {"little", "big"})
    {
        SCOPED_TRACE(name);
        const ryn::testing::WnlogExpectation log = ryn::testing::loadWnlogExpectation(folder, name);
        WnlogLoadRecorder recorder;
        ryn::LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
        file->addEventHandler(&recorder);
        file->setFileName(log.path);
        file->open();
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return recorder.loaded > 0; }));
        ASSERT_TRUE(recorder.success) << recorder.message;
        EXPECT_EQ(file->getFileExtension(), ulvo::String(".wnlog"));

        std::vector<ulvo::String> names;
        file->getChannelNames(names);
        for (const std::string& channel : log.channelNames)
            EXPECT_NE(std::find(names.begin(), names.end(), ulvo::String(channel)), names.end()) << channel;

        for (std::size_t k = 0; k < log.channelCount(); ++k)
        {
            const ryn::LogChannelPtr channel = file->findChannel(log.channelNames[k]);
            ASSERT_TRUE(channel) << log.channelNames[k];
            for (const std::uint64_t blockSize : {2048, 1})
            {
                ryn::ChannelSampleReader reader(channel, blockSize);
                reader.rewind();
                for (std::uint64_t r = 0; r < log.recordCount(); ++r, reader.next())
                {
                    ASSERT_TRUE(reader.isValid()) << r;
                    ASSERT_EQ(reader.currentTime(), log.times[r]) << r;
                    ASSERT_TRUE(ryn::testing::wnlogSameValue(reader.currentAsReal(), log.value(r, k)))
                        << log.channelNames[k] << " record " << r << " block " << blockSize;
                }
            }
            for (int probe = 0; probe < 100; ++probe)
            {
                const std::uint64_t r = random() % log.recordCount();
                const std::int64_t time = log.times[r] + static_cast<std::int64_t>(random() % 3) - 1;
                std::uint64_t index = 0;
                ASSERT_TRUE(channel->findSampleIndex(time, &index));
                ASSERT_EQ(index, log.recordAt(time)) << time;
            }
        }
        file->close();
    }
}

} // namespace
