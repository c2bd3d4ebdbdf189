#include "ulvolog_datasource.h"
#include "ulvolog_test_support.h"

#include "log_channelsamplereader.h"
#include "log_notes.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ryn::testing
{
namespace
{

constexpr std::int64_t kSourceSecond = 1000000000;

// Two runs of 60 s and 30 s at 10 Hz on a 1 kHz clock: "Speed" in both (scaled 0.5 x + 1),
// "Early" only in the first, "Late" only in the second.
UlvoLogDocument twoRunDocument()
{
    UlvoLogDocument document;
    document.frequency = 1000;
    document.logGroups = {UlvoLogLogGroup{0, 100}};
    const auto runOf = [](std::uint64_t seconds, std::vector<UlvoLogChannel> channels, std::uint64_t from)
    {
        UlvoLogRunSpec run;
        run.durationTicks = seconds * 1000;
        UlvoLogRecordSpec record;
        for (UlvoLogChannel& channel : channels)
        {
            UlvoLogStreamSpec stream;
            stream.channels = {channel};
            stream.data = packElements(rampValues(seconds * 10, from), 2);
            record.streams.push_back(stream);
        }
        run.groups.push_back(UlvoLogGroupSpec{0, {record}});
        return run;
    };
    const UlvoLogChannel speed{
        .name = "Speed", .sensor = UlvoLogChannel::Sensor::Scalar, .gain = 0.5, .offset = 1};
    document.runs.push_back(runOf(60, {speed, UlvoLogChannel{.name = "Early"}}, 0));
    document.runs.push_back(runOf(30, {speed, UlvoLogChannel{.name = "Late"}}, 1000));
    document.runs[0].lapBeacon = 7;
    return document;
}

class UlvoLogSourceTest : public ::testing::Test
{
protected:
    void openSource(const UlvoLogDocument& document, const std::string& name = "log.ulvolog")
    {
        m_path = m_folder / name;
        UlvoLogWriter::write(document, m_path);
        m_source = new LogDataSourceUlvoLog(nullptr);
        ulvo::String error;
        ASSERT_TRUE(m_source->open(ulvo::String(m_path), &error)) << error.ToStdString();
    }

    std::uint64_t slotOf(const std::string& name) const
    {
        const LogChannelPtr channel = m_source->findChannel(ulvo::String(name));
        EXPECT_TRUE(channel) << name;
        for (std::uint64_t i = 0; i < m_source->channelSlots().size(); ++i)
            if (m_source->channelSlots()[i].info->name == ulvo::String(name))
                return i;
        ADD_FAILURE() << "no slot " << name;
        return 0;
    }

    // Raw words and times of a slot, read `step` samples at a time.
    std::pair<std::vector<std::uint64_t>, std::vector<std::int64_t>> readSlot(std::uint64_t slot,
                                                                              std::uint64_t step)
    {
        std::vector<std::uint64_t> words;
        std::vector<std::int64_t> times;
        for (std::uint64_t position = 0;;)
        {
            SampleBlock block = rawBlock(step, 2);
            block.firstIndex = position;
            const std::uint64_t read = m_source->readSamples(slot, block, &position);
            for (std::uint64_t k = 0; k < read; ++k)
            {
                words.push_back(block.rawBytes[2 * k] | block.rawBytes[2 * k + 1] << 8);
                times.push_back(block.times[k]);
            }
            if (read == 0)
                return {words, times};
        }
    }

    ulvo::testing::ScratchFolder m_folder;
    std::string m_path;
    ulvo::RCPtr<LogDataSourceUlvoLog> m_source;
};

TEST_F(UlvoLogSourceTest, RunsFollowEachOtherInOneLog)
{
    openSource(twoRunDocument());
    LogDataSourceInfo info;
    m_source->readInfo(info);
    EXPECT_EQ(info.duration, 90 * kSourceSecond);
    EXPECT_EQ(info.lapBeacon, 7);
    EXPECT_EQ(info.channelCount, 3u);
    ASSERT_EQ(m_source->selectedRuns().size(), 2u);
    EXPECT_EQ(m_source->selectedRuns()[1].startOffset, 60 * kSourceSecond);

    const std::uint64_t speed = slotOf("Speed");
    std::vector<std::uint64_t> words = rampValues(600);
    const std::vector<std::uint64_t> second = rampValues(300, 1000);
    words.insert(words.end(), second.begin(), second.end());
    std::vector<std::int64_t> times;
    for (std::int64_t i = 0; i < 900; ++i)
        times.push_back(i * kSourceSecond / 10);
    for (const std::uint64_t step : {1u, 7u, 2048u})
    {
        const auto [readWords, readTimes] = readSlot(speed, step);
        EXPECT_EQ(readWords, words) << "blocks of " << step;
        EXPECT_EQ(readTimes, times) << "blocks of " << step;
    }
    for (const std::uint64_t index : {0u, 599u, 600u, 899u})
        EXPECT_EQ(m_source->getSampleTime(speed, index), times[index]);
    std::uint64_t index = 0;
    EXPECT_TRUE(m_source->findSampleIndex(speed, 60 * kSourceSecond, &index));
    EXPECT_EQ(index, 600u);
    EXPECT_TRUE(m_source->findSampleIndex(speed, 75 * kSourceSecond + 50000000, &index));
    EXPECT_EQ(index, 750u);

    // Engineering values through the channel and its sensor.
    ChannelSampleReader reader(m_source->findChannel(L"Speed"), 256);
    reader.seekIndex(601);
    ASSERT_TRUE(reader.isValid());
    EXPECT_DOUBLE_EQ(reader.currentAsReal(), 0.5 * 1001 + 1);
    EXPECT_EQ(reader.currentTime(), 60 * kSourceSecond + kSourceSecond / 10);
}

TEST_F(UlvoLogSourceTest, ChannelsOfOneRunOnlyKeepTheirTimes)
{
    openSource(twoRunDocument());
    const std::uint64_t late = slotOf("Late");
    const auto [words, times] = readSlot(late, 64);
    ASSERT_EQ(words.size(), 300u);
    EXPECT_EQ(words.front(), 1000u);
    EXPECT_EQ(times.front(), 60 * kSourceSecond);
    EXPECT_EQ(m_source->getSampleTime(late, 0), 60 * kSourceSecond);
    EXPECT_EQ(m_source->channelSlots()[late].segments[0].entry, nullptr);

    const std::uint64_t early = slotOf("Early");
    std::uint64_t index = 0;
    EXPECT_FALSE(m_source->findSampleIndex(early, 70 * kSourceSecond, &index));
    EXPECT_EQ(index, 600u);
    EXPECT_EQ(readSlot(early, 2048).first.size(), 600u);
    // Out of range: nothing, and nothing raised.
    SampleBlock block = rawBlock(4, 2);
    block.firstIndex = 0;
    EXPECT_EQ(m_source->readSamples(99, block, nullptr), 0u);
    EXPECT_FALSE(m_source->findSampleIndex(99, 0, &index));
    EXPECT_EQ(m_source->getSampleTime(99, 0), 0);
}

TEST_F(UlvoLogSourceTest, RunsOfDifferentLoggersShowTheFirstOnly)
{
    UlvoLogDocument document = twoRunDocument();
    document.runs[1].ownFrequency = 1000;
    openSource(document);
    ASSERT_EQ(m_source->selectedRuns().size(), 1u);
    LogDataSourceInfo info;
    m_source->readInfo(info);
    EXPECT_EQ(info.duration, 60 * kSourceSecond);
    EXPECT_FALSE(m_source->findChannel(L"Late"));
}

TEST_F(UlvoLogSourceTest, DefinitionsAreHandedOutAsCopies)
{
    openSource(twoRunDocument(), "noextension");
    const LogChannelInfoPtr copy = m_source->getChannelInfo(slotOf("Speed"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->sampleCount(), 900u);
    copy->name = L"Changed";
    EXPECT_EQ(m_source->getChannelInfo(slotOf("Speed"))->name.ToStdString(), "Speed");
    EXPECT_FALSE(m_source->getChannelInfo(99));
    EXPECT_EQ(m_source->getFileExtension().ToStdString(), ".ulvolog");
    EXPECT_THROW(m_source->updateChannelInfo(copy), ulvo::Exception);
    EXPECT_FALSE(m_source->getLoggerSetup());
}

TEST_F(UlvoLogSourceTest, SavingWritesMarkersIntoTheirRuns)
{
    openSource(twoRunDocument());
    ulvo::String error;
    std::deque<Marker> markers;
    for (const std::int64_t seconds : {-5, 10, 59, 61, 95})
    {
        Marker marker(MarkerType::Hand, seconds * kSourceSecond);
        marker.title = ulvo::String::number(static_cast<int>(seconds));
        markers.push_back(marker);
    }
    m_source->setMarkers(markers);
    ASSERT_TRUE(m_source->save(&error, L"")) << error.ToStdString();
    m_source->close();

    m_source = new LogDataSourceUlvoLog(nullptr);
    ASSERT_TRUE(m_source->open(ulvo::String((m_folder / "log.ulvolog")), &error));
    std::vector<std::pair<std::string, std::int64_t>> read;
    for (const Marker& marker : m_source->getMarkerInfo()->markers)
        read.emplace_back(marker.title.ToStdString(), marker.time / kSourceSecond);
    // Outside every run: kept at the edge of the first or in the last run.
    EXPECT_EQ(read, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"-5", 0}, {"10", 10}, {"59", 59}, {"61", 61}, {"95", 95}}));
}

TEST_F(UlvoLogSourceTest, NotesAreKeptInTheDocument)
{
    UlvoLogDocument document = twoRunDocument();
    document.notesText = "windy";
    openSource(document);
    ulvo::String text;
    m_source->getNotesText(text);
    EXPECT_EQ(text.ToStdString(), "windy");
    m_source->setNotesText(L"dry");
    m_source->setLoggerVersion("4.2");
    ulvo::String error;
    ASSERT_TRUE(m_source->save(&error, L"")) << error.ToStdString();
    m_source->close();

    m_source = new LogDataSourceUlvoLog(nullptr);
    ASSERT_TRUE(m_source->open(ulvo::String(m_path), &error));
    m_source->getNotesText(text);
    EXPECT_EQ(text.ToStdString(), "dry");
    m_source->getNotesXml(text);
    LogNotes notes;
    ASSERT_TRUE(notes.loadXml(text));
    EXPECT_EQ(notes.valueAt(L"notes/main/logger/version").ToStdString(), "4.2");
    EXPECT_FALSE(notes.valueAt(L"notes/main/dates/modified").empty());
}

TEST_F(UlvoLogSourceTest, ReadsAfterCloseFindNothing)
{
    openSource(twoRunDocument());
    const std::uint64_t speed = slotOf("Speed");
    m_source->close();
    SampleBlock block = rawBlock(8, 2);
    block.firstIndex = 0;
    EXPECT_EQ(m_source->readSamples(speed, block, nullptr), 0u);
    std::uint64_t index = 0;
    EXPECT_FALSE(m_source->findSampleIndex(speed, kSourceSecond, &index));
}

TEST_F(UlvoLogSourceTest, SaveFailuresNameTheTarget)
{
    LogDataSourceUlvoLog never(nullptr);
    ulvo::String error;
    EXPECT_FALSE(never.save(&error, L""));
    EXPECT_EQ(error.ToStdString(), "Invalid filename");

    openSource(twoRunDocument());
    const std::string target = m_folder / "missing-folder/out.ulvolog";
    EXPECT_FALSE(m_source->save(&error, ulvo::String(target)));
    EXPECT_EQ(error.ToStdString(), "Failed to save '" + target + "'");
}

} // namespace
} // namespace ryn::testing
