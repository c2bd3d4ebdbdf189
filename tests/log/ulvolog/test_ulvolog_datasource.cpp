/*
 * Writes small logs with UlvoLogWriter into a scratch folder, opens them through
 * LogDataSourceUlvoLog and compares what it hands out with what was written. Expected words come
 * from numeric ramps, so a word read back tells which run, stream and position it came from. Tests
 * of saving close the source and open the file again, so that what they compare comes from disk
 * and not from memory. Tests of damage change or cut the file on disk before or between reads. The
 * last two tests leave logs aside and check how UlvoLogAheadReaders spreads tasks over its
 * threads, using latches and counters rather than timing alone.
 */
#include "ulvolog_datablock.h"
#include "ulvolog_datasource.h"
#include "ulvolog_test_support.h"

#include "log_channelsamplereader.h"
#include "log_notes.h"

#include "setup_loggersetupkps.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_tempfile.h"

#include "../../support/console_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn::testing
{
namespace
{

// Sample, run and marker times of the source are in nanoseconds; this is one second of them.
constexpr std::int64_t kSourceSecond = 1000000000;

// Two runs of 60 s and 30 s at 10 Hz on a 1 kHz clock: "Speed" in both (scaled 0.5 x + 1),
// "Early" only in the first, "Late" only in the second.
UlvoLogDocument twoRunDocument()
{
    UlvoLogDocument document;
    document.frequency = 1000;
    // One sample every 100 ticks of the 1 kHz clock is the 10 Hz rate on which the sample counts
    // below rest.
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
            // Ten words for each second: the 60 s run holds 0 to 599 and the 30 s run 1000 to
            // 1299, so a word shows its run.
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
    // A failed assertion here returns from this helper only; the calling test carries on after the
    // call.
    void openSource(const UlvoLogDocument& document, const std::string& name = "log.ulvolog")
    {
        m_path = m_folder / name;
        UlvoLogWriter::write(document, m_path);
        m_source = new LogDataSourceUlvoLog(nullptr);
        ulvo::String error;
        ASSERT_TRUE(m_source->open(ulvo::String(m_path), &error)) << error.ToStdString();
    }

    // The name must be known to findChannel and also stand in the slot list, whose index is what
    // the read calls take. Without a match the test is marked failed and 0 is returned.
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
        // The position is both the start of a read and where the source puts the start of the next
        // one. A block may come back shorter than asked, for instance at the end of a run, so only
        // a read of 0 samples ends the loop.
        for (std::uint64_t position = 0;;)
        {
            SampleBlock block = rawBlock(step, 2);
            block.firstIndex = position;
            const std::uint64_t read = m_source->readSamples(slot, block, &position);
            for (std::uint64_t k = 0; k < read; ++k)
            {
                // Words are stored low byte first: 1000 is 0x03E8, read as the bytes E8 and 03.
                words.push_back(block.rawBytes[2 * k] | block.rawBytes[2 * k + 1] << 8);
                times.push_back(block.times[k]);
            }
            if (read == 0)
                return {words, times};
        }
    }

    // Declared before the source and so destroyed after it: the source lets go of its file before
    // the folder goes.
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
    // "Speed" of both runs is one channel; with "Early" and "Late" that makes three.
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
    // Blocks of 7 do not divide the first run's 600 samples: the one begun at 595 reaches past the
    // border between the runs. A block of 2,048 asks for more than the 900 samples there are. The
    // words and times must come out the same for each size.
    for (const std::uint64_t step : {1u, 7u, 2048u})
    {
        const auto [readWords, readTimes] = readSlot(speed, step);
        EXPECT_EQ(readWords, words) << "blocks of " << step;
        EXPECT_EQ(readTimes, times) << "blocks of " << step;
    }
    // The ends of the log and the two samples on either side of the border, 59.9 s and 60.0 s.
    for (const std::uint64_t index : {0u, 599u, 600u, 899u})
        EXPECT_EQ(m_source->getSampleTime(speed, index), times[index]);
    std::uint64_t index = 0;
    EXPECT_TRUE(m_source->findSampleIndex(speed, 60 * kSourceSecond, &index));
    EXPECT_EQ(index, 600u);
    // 75.05 s lies between sample 750 at 75.0 s and sample 751 at 75.1 s, and the earlier one is
    // expected. Sample 750 is the 600 of the first run and 15 s at 10 Hz of the second.
    EXPECT_TRUE(m_source->findSampleIndex(speed, 75 * kSourceSecond + 50000000, &index));
    EXPECT_EQ(index, 750u);

    // Engineering values through the channel and its sensor.
    ChannelSampleReader reader(m_source->findChannel(L"Speed"), 256);
    // Sample 601 is the second one of the second run: raw word 1001, which the sensor scales to
    // 501.5, at 60.1 s.
    reader.seekIndex(601);
    ASSERT_TRUE(reader.isValid());
    EXPECT_DOUBLE_EQ(reader.currentAsReal(), 0.5 * 1001 + 1);
    EXPECT_EQ(reader.currentTime(), 60 * kSourceSecond + kSourceSecond / 10);
}

// Sample indexes of a channel count only the samples it has, while its times stay on the clock of
// the whole log: index 0 of "Late" is at 60 s, not at 0.
TEST_F(UlvoLogSourceTest, ChannelsOfOneRunOnlyKeepTheirTimes)
{
    openSource(twoRunDocument());
    const std::uint64_t late = slotOf("Late");
    const auto [words, times] = readSlot(late, 64);
    ASSERT_EQ(words.size(), 300u);
    EXPECT_EQ(words.front(), 1000u);
    EXPECT_EQ(times.front(), 60 * kSourceSecond);
    EXPECT_EQ(m_source->getSampleTime(late, 0), 60 * kSourceSecond);
    // A slot keeps a segment for the first run even though "Late" is not in it; its entry is null,
    // so code that walks segments has to test for that.
    EXPECT_EQ(m_source->channelSlots()[late].segments[0].entry, nullptr);

    const std::uint64_t early = slotOf("Early");
    std::uint64_t index = 0;
    // "Early" ends at 60 s. A search past the end returns false and still sets the index, to the
    // sample count of 600.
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
    // The second run gets a logger of its own, at the same 1000 Hz as the global one. It is the
    // separate logger and not another rate that keeps the run out, and with it "Late" and its 30 s
    // of duration.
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
    // The file has no extension in its name, yet the source must report its own.
    openSource(twoRunDocument(), "noextension");
    const LogChannelInfoPtr copy = m_source->getChannelInfo(slotOf("Speed"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->sampleCount(), 900u);
    // The change stays in the copy: asking again for the same slot gives the old name. Changes
    // cannot be handed back either, as updateChannelInfo throws.
    copy->name = L"Changed";
    EXPECT_EQ(m_source->getChannelInfo(slotOf("Speed"))->name.ToStdString(), "Speed");
    EXPECT_FALSE(m_source->getChannelInfo(99));
    EXPECT_EQ(m_source->getFileExtension().ToStdString(), ".ulvolog");
    EXPECT_THROW(m_source->updateChannelInfo(copy), ulvo::Exception);
}

TEST_F(UlvoLogSourceTest, LoggerSetupHoldsACopyOfTheFirstRunsLogger)
{
    // A source that was never opened has no logger to copy, so the setup is null.
    EXPECT_FALSE(LogDataSourceUlvoLog(nullptr).getLoggerSetup());

    // The first run has equipment of its own at 500 Hz; the document's global one runs at 1 kHz.
    UlvoLogDocument document = twoRunDocument();
    // The two rates tell the loggers apart: a resolution of 1/500 in the copy shows that it was
    // made from the first run's logger and not from the global one.
    document.runs[0].ownFrequency = 500;
    document.notesText = "windy";
    openSource(document);
    const std::shared_ptr<LoggerSetup> setup = m_source->getLoggerSetup();
    const auto* kps = dynamic_cast<const LoggerSetupKps*>(setup.get());
    ASSERT_TRUE(kps);
    EXPECT_EQ(kps->loggerType(), 33);
    EXPECT_TRUE(kps->fileName().empty());

    const BL5_Item original = m_source->selectedRuns().front().run->equipment();
    const BL5_Item copy = kps->loggerItem();
    ASSERT_TRUE(kps::Item::isAttached(copy));
    // The copy lives in a storage session of its own, apart from that of the log, while its values
    // and its numbers of child items match the original's.
    EXPECT_NE(BL5_getItemSession(copy), BL5_getItemSession(original));
    EXPECT_EQ(kps::Logger::timestampResolution(copy), ulvo::Rational(1, 500));
    EXPECT_TRUE(BL5_areValuesEqual(copy, original));
    for (const std::uint16_t tid : {107, 264, 101})
        EXPECT_EQ(BL5_getItemCount(copy, tid), BL5_getItemCount(original, tid)) << tid;
    // The notes of the log travel with the setup: they are read from the root of the copy's
    // session.
    const BL5_Item notes = BL5_getItem(BL5_getRoot(BL5_getItemSession(copy)), 138, 0);
    ulvo::String text;
    EXPECT_TRUE(Brindle5::Item::readUtf16(notes, 1135, text));
    EXPECT_EQ(text.ToStdString(), "windy");

    // The copy is the setup's own: changing it leaves the log alone.
    const std::uint64_t frequency = 2000;
    BL5_setValue(copy, 13514, &frequency, sizeof frequency);
    EXPECT_EQ(kps::Logger::timestampResolution(original), ulvo::Rational(1, 500));
}

TEST_F(UlvoLogSourceTest, OpensInactiveOnlyWhenActivationIsEnabled)
{
    m_path = m_folder / "log.ulvolog";
    UlvoLogWriter::write(twoRunDocument(), m_path);
    for (const bool enabled : {true, false})
    {
        ulvo::RCPtr<LogDataSourceUlvoLog> source(new LogDataSourceUlvoLog(nullptr));
        // Has to be set before open, which decides whether the source starts out active. With
        // activation enabled it stays inactive until setActive(true); otherwise it is active at
        // once.
        source->setActivationEnabled(enabled);
        ulvo::String error;
        ASSERT_TRUE(source->open(ulvo::String(m_path), &error)) << error.ToStdString();
        EXPECT_EQ(source->isActive(), !enabled) << "activation enabled " << enabled;
        source->setActive(true);
        EXPECT_TRUE(source->isActive());
        source->close();
    }
}

TEST_F(UlvoLogSourceTest, SavingPointsTheStorageLibraryAtTheProgramsTemporaryFolder)
{
    ulvo::testing::ensureConsoleApp();
    openSource(twoRunDocument());
    // Set after the log was opened, so that a folder other than this one at the end can only come
    // from the save.
    BL5_setGlobalTempDir(u"/nowhere");
    ulvo::String error;
    ASSERT_TRUE(m_source->save(&error, L"")) << error.ToStdString();
    // The first call, without a buffer, gives the length to allocate. That length counts the
    // terminating null, which is taken off again before the comparison.
    std::u16string folder(static_cast<std::size_t>(BL5_getGlobalTempDir(nullptr, 0)), u'\0');
    BL5_getGlobalTempDir(folder.data(), static_cast<int>(folder.size()));
    folder.pop_back();
    EXPECT_EQ(Brindle5::fromUtf16(folder).ToStdString(), ulvo::fs::tempPath().ToStdString());
}

TEST_F(UlvoLogSourceTest, SavingWritesMarkersIntoTheirRuns)
{
    openSource(twoRunDocument());
    ulvo::String error;
    std::deque<Marker> markers;
    // The runs cover 0 to 60 s and 60 to 90 s: -5 lies before the first, 59 and 61 on either side
    // of the border, and 95 after the last.
    for (const std::int64_t seconds : {-5, 10, 59, 61, 95})
    {
        Marker marker(MarkerType::Hand, seconds * kSourceSecond);
        marker.title = ulvo::String::number(static_cast<int>(seconds));
        markers.push_back(marker);
    }
    m_source->setMarkers(markers);
    ASSERT_TRUE(m_source->save(&error, L"")) << error.ToStdString();
    // Closed and replaced by a new source, so that the markers below are read from the saved file.
    m_source->close();

    m_source = new LogDataSourceUlvoLog(nullptr);
    ASSERT_TRUE(m_source->open(ulvo::String((m_folder / "log.ulvolog")), &error));
    std::vector<std::pair<std::string, std::int64_t>> read;
    // The division drops fractions of a second, so times are compared to the whole second only.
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
    // Checked for presence only, since its value depends on when the test runs.
    EXPECT_FALSE(notes.valueAt(L"notes/main/dates/modified").empty());
}

// A stream of 40,000 words from 20,000 on: bytes found once in the file, many pages of them.
std::pair<UlvoLogDocument, std::vector<std::uint8_t>> pagesOfWords()
{
    UlvoLogStreamSpec stream;
    // The words run from 20000 to 59999, which fits 16 bits, so none repeats. At two bytes each
    // they fill 80,000 bytes.
    stream.data = packElements(rampValues(40000, 20000), 2);
    // Copied before the stream is moved into the document, since the caller needs the bytes to
    // find them in the file.
    std::vector<std::uint8_t> bytes = stream.data;
    return {singleStreamDocument(std::move(stream)), std::move(bytes)};
}

// Gives the first place where the bytes occur, so the caller must pass bytes that the file holds
// once. If they are not found the test is marked failed and npos is returned.
std::uint64_t offsetOfBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = file.find(std::string(bytes.begin(), bytes.end()));
    EXPECT_NE(at, std::string::npos);
    return at;
}

// Stream data damaged on disk is refused by its first read, and a file cut short under an open log
// gives read errors: neither hands out the bytes found nor ends the process.
TEST_F(UlvoLogSourceTest, DamagedOrCutStreamDataGivesReadErrors)
{
    const auto [document, words] = pagesOfWords();
    for (const bool cut : {false, true})
    {
        SCOPED_TRACE(cut ? "cut" : "damaged");
        const std::string name = cut ? "cut.ulvolog" : "damaged.ulvolog";
        const std::string path = m_folder / name;
        UlvoLogWriter::write(document, path);
        const std::uint64_t data = offsetOfBytes(path, words);
        if (!cut)
        {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            // Byte 30000 is the low byte of word 15000, whose value 35000 is 0x88B8: B8 becomes
            // 5A. The block ends right after, which closes the stream and so writes the byte
            // before the log is opened.
            file.seekp(static_cast<std::streamoff>(data + 30000));
            file.put('\x5A');
        }
        m_source = new LogDataSourceUlvoLog(nullptr);
        ulvo::String error;
        // Opening must succeed even with the damaged byte in place; the damage shows at the first
        // read of the stream.
        ASSERT_TRUE(m_source->open(ulvo::String(path), &error)) << error.ToStdString();
        const std::uint64_t slot = slotOf("Value");
        const auto read = [&](std::uint64_t first)
        {
            SampleBlock block = rawBlock(2048, 2);
            block.firstIndex = first;
            return m_source->readSamples(slot, block, nullptr);
        };
        if (cut)
        {
            // Read once, so that the pages cut off are ones the reader had mapped.
            EXPECT_EQ(read(0), 2048u);
            std::filesystem::resize_file(path, data + 4096);
        }
        // Neither block, 0 to 2047 or 30000 to 32047, holds the damaged word 15000. Both must fail
        // all the same, because the check covers the stream as a whole and not just the words
        // asked for.
        for (const std::uint64_t first : {0u, 30000u})
        {
            // The cut leaves 4,096 bytes, which are the first 2,048 words. A read at 0 may still
            // find its data, so after the cut only the read at 30000 has to throw.
            if (!cut || first > 0)
            {
                EXPECT_THROW(read(first), ulvo::Exception) << first;
            }
        }
        m_source->close();
    }
}

// Three runs of two channels, 10,000 words each, every stream's words found once in the file.
UlvoLogDocument threeRunsOfTwoChannels(std::vector<std::vector<std::uint8_t>>& streams)
{
    UlvoLogDocument document;
    document.frequency = 1000;
    // One sample per tick at 1 kHz, so the 10,000 words of a stream fill the 10,000 ticks of its
    // run.
    document.logGroups = {UlvoLogLogGroup{0, 1}};
    for (std::uint64_t r = 0; r < 3; ++r)
    {
        UlvoLogRecordSpec record;
        for (const char* name : {"A", "B"})
        {
            UlvoLogStreamSpec stream;
            stream.channels = {UlvoLogChannel{.name = name}};
            // The number of streams made so far sets the start of the ramp: stream 0 holds 0 to
            // 9999 and stream 5 holds 50000 to 59999, still within 16 bits. Stream k belongs to
            // run k / 2 and to channel k % 2, which the test below relies on.
            stream.data = packElements(rampValues(10000, streams.size() * 10000), 2);
            streams.push_back(stream.data);
            record.streams.push_back(std::move(stream));
        }
        UlvoLogRunSpec run;
        run.durationTicks = 10000;
        run.groups.push_back(UlvoLogGroupSpec{0, {std::move(record)}});
        document.runs.push_back(std::move(run));
    }
    return document;
}

// One damaged stream among several, first, in the middle or last in the file: every read of it
// gives the storage's error, again on a second read, while the streams read before and after it
// (whose checks run beside each other) give their words.
TEST_F(UlvoLogSourceTest, OneDamagedStreamFailsItsReadsOnly)
{
    std::vector<std::vector<std::uint8_t>> streams;
    const UlvoLogDocument document = threeRunsOfTwoChannels(streams);
    // Stream 0 is "A" of the first run, 3 is "B" of the second and 5 is "B" of the last.
    for (const std::size_t damaged : {0u, 3u, 5u})
    {
        SCOPED_TRACE(damaged);
        const std::string path = m_folder / ("damaged" + std::to_string(damaged) + ".ulvolog");
        UlvoLogWriter::write(document, path);
        {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            // Byte 15001 is the high byte of word 7500 of the stream. In streams 0, 3 and 5 it is
            // 1D, 92 and E0, so writing 5A changes it each time.
            file.seekp(static_cast<std::streamoff>(offsetOfBytes(path, streams[damaged]) + 15001));
            file.put('\x5A');
        }
        m_source = new LogDataSourceUlvoLog(nullptr);
        ulvo::String error;
        ASSERT_TRUE(m_source->open(ulvo::String(path), &error)) << error.ToStdString();
        const std::uint64_t slots[] = {slotOf("A"), slotOf("B")};
        // The second pass shows that a failed check is not taken for a passed one later, and that
        // good streams still read after a failure.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t stream = 0; stream < streams.size(); ++stream)
            {
                SampleBlock block = rawBlock(2048, 2);
                // Sample indexes run on across the runs of a channel: stream 5 is in the third
                // run, so its block starts at 2 * 10000 + 4000 = 24000. The block ends at word
                // 6047 of the stream, before the damaged word 7500.
                block.firstIndex = stream / 2 * 10000 + 4000;
                const auto read = [&] { return m_source->readSamples(slots[stream % 2], block, nullptr); };
                if (stream != damaged)
                {
                    ASSERT_EQ(read(), 2048u) << stream;
                    EXPECT_EQ(block.rawBytes[0] | block.rawBytes[1] << 8, (stream * 10000 + 4000) & 0xFFFF);
                    continue;
                }
                // Caught by hand rather than with EXPECT_THROW, because the text of the error is
                // compared too.
                try
                {
                    read();
                    ADD_FAILURE() << "read of the damaged stream succeeded, pass " << pass;
                }
                catch (const ulvo::Exception& failure)
                {
                    EXPECT_EQ(failure.message().ToStdString(), "The integrity check of the file failed")
                        << pass;
                }
            }
        m_source->close();
    }
}

TEST_F(UlvoLogSourceTest, ReadsAfterCloseFindNothing)
{
    openSource(twoRunDocument());
    // Looked up while the source is open. After close the same slot number must give no samples
    // and a failed search, without an exception.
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
    // The folder does not exist, so the file cannot be created there. The error must quote this
    // target and not the path of the open log.
    const std::string target = m_folder / "missing-folder/out.ulvolog";
    EXPECT_FALSE(m_source->save(&error, ulvo::String(target)));
    EXPECT_EQ(error.ToStdString(), "Failed to save '" + target + "'");
}

// Awaited tasks that each wait, for a while at most, until all of them are under way: they pass
// only when every thread runs one at once.
TEST(UlvoLogAheadReaders, AwaitedTasksRunSideBySideOnEveryThread)
{
    constexpr std::size_t kThreads = 4;
    // Only one of the four threads is shared, so the test also shows that awaited tasks are not
    // held to the shared ones.
    UlvoLogAheadReaders readers(kThreads, 1);
    std::mutex mutex;
    std::condition_variable arrived;
    std::size_t running = 0;
    std::atomic<std::size_t> sawAll{0};
    std::latch done(kThreads);
    std::vector<std::function<void()>> tasks;
    for (std::size_t k = 0; k < kThreads; ++k)
        tasks.push_back(
            [&]
            {
                std::unique_lock lock(mutex);
                ++running;
                arrived.notify_all();
                // Waiting releases the mutex, so the other tasks can get in and count themselves.
                // The count never goes down, so a task that wakes late still sees all four. The
                // limit of five seconds makes a missing thread fail the test instead of hanging
                // it.
                if (arrived.wait_for(lock, std::chrono::seconds(5), [&] { return running == kThreads; }))
                    ++sawAll;
                // Unlocked before the count goes down: the last count lets the test return and
                // destroy the mutex, which no task may hold by then.
                lock.unlock();
                done.count_down();
            });
    readers.postAwaited(tasks);
    done.wait();
    EXPECT_EQ(sawAll.load(), kThreads);
}

// Soon and later tasks keep to the shared threads, beside an awaited task that holds another one
// until they have all ended.
TEST(UlvoLogAheadReaders, OtherTasksKeepToTheSharedThreads)
{
    constexpr std::size_t kShared = 2;
    constexpr int kEach = 6;
    UlvoLogAheadReaders readers(4, kShared);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    // Counts the six soon and the six later tasks. The awaited task blocks on it and so keeps one
    // thread busy until all twelve have ended.
    std::latch others(2 * kEach);
    std::latch done(1);
    std::vector<std::function<void()>> awaited{[&]
                                               {
                                                   others.wait();
                                                   done.count_down();
                                               }};
    readers.postAwaited(awaited);
    const auto task = [&]
    {
        return [&]
        {
            const int now = ++running;
            int seen = most.load();
            // Raises the maximum without a lock. A failed exchange loads the current value into
            // seen, so the loop ends once this count is stored or another thread has stored one at
            // least as high.
            while (now > seen && !most.compare_exchange_weak(seen, now))
            {
            }
            // Keeps each task running long enough to overlap with others, so that too many at once
            // would show in the maximum.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --running;
            // Last, because the final count frees the awaited task and through it the test, whose
            // counters these tasks hold by reference.
            others.count_down();
        };
    };
    std::vector<std::function<void()>> later;
    std::vector<std::function<void()>> soon;
    for (int k = 0; k < kEach; ++k)
    {
        later.push_back(task());
        soon.push_back(task());
    }
    readers.postLater(later);
    readers.postSoon(soon);
    done.wait();
    // The awaited task leaves three threads free, so a count of 3 would mean that a task ran
    // outside the two shared ones.
    EXPECT_LE(most.load(), int(kShared));
}

} // namespace
} // namespace ryn::testing
