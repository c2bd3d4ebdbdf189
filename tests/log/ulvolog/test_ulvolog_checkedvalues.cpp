#include "ulvolog_checkedvalues.h"
#include "ulvolog_datasource.h"
#include "ulvolog_test_support.h"

#include "log_limitscache.h"

#include "ulvo_exception.h"

#include "../../support/test_sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace ryn::testing
{
namespace
{

// A log of one stream of 40,000 words, its cache home in the test's folder.
class UlvoLogCheckedValuesTest : public ::testing::Test
{
protected:
    UlvoLogCheckedValuesTest()
    {
        m_environment.set("XDG_CACHE_HOME", m_folder / "cache");
        UlvoLogStreamSpec stream;
        stream.data = packElements(rampValues(40000, 20000), 2);
        m_words = stream.data;
        UlvoLogWriter::write(singleStreamDocument(std::move(stream)), m_path);
        settle();
        UlvoLogCheckedValues::forget();
    }
    ~UlvoLogCheckedValuesTest() override { UlvoLogCheckedValues::forget(); }

    ulvo::String logPath() const { return ulvo::String(m_path); }

    // Past the clock tick of the log's last write, so that a write now changes its times.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

    // The limits cache a first open leaves.
    void makeLimitsFolder() const
    {
        std::filesystem::create_directories(ulvo::toUtf8(LimitsCacheFile::folderFor(logPath())));
    }

    // Opens the log, reads 2,048 words from `first` and closes it: the first word read.
    std::uint64_t readWord(std::uint64_t first)
    {
        const ulvo::RCPtr<LogDataSourceUlvoLog> source(new LogDataSourceUlvoLog(nullptr));
        ulvo::String error;
        EXPECT_TRUE(source->open(logPath(), &error)) << error.ToStdString();
        SampleBlock block = rawBlock(2048, 2);
        block.firstIndex = first;
        const auto closing = [&] { source->close(); };
        try
        {
            EXPECT_EQ(source->readSamples(0, block, nullptr), 2048u);
        }
        catch (...)
        {
            closing();
            throw;
        }
        closing();
        return block.rawBytes[0] | block.rawBytes[1] << 8;
    }

    std::uint64_t dataOffset() const
    {
        std::ifstream in(m_path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return file.find(std::string(m_words.begin(), m_words.end()));
    }

    std::string cacheText() const
    {
        std::ifstream in(ulvo::toUtf8(UlvoLogCheckedValues::cachePathFor(logPath())));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ulvo::testing::ScratchFolder m_folder;
    testsupport::ScopedEnvironment m_environment;
    std::string m_path = m_folder / "log.ulvolog";
    std::vector<std::uint8_t> m_words;
};

// A check passes for the file as it was when the bytes were hashed, and for those bytes and hash
// only; a write to the file since, however small, leaves it to be hashed again.
TEST_F(UlvoLogCheckedValuesTest, ACheckPassesOnlyForTheFileAsItWasThen)
{
    const int descriptor = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    UlvoLogCheckedValues::remember(descriptor, 100, 2000, 0x1234);
    EXPECT_TRUE(UlvoLogCheckedValues::passed(descriptor, 100, 2000, 0x1234));
    EXPECT_FALSE(UlvoLogCheckedValues::passed(descriptor, 100, 2000, 0x1235));
    EXPECT_FALSE(UlvoLogCheckedValues::passed(descriptor, 101, 2000, 0x1234));
    EXPECT_FALSE(UlvoLogCheckedValues::passed(descriptor, 100, 1999, 0x1234));
    // The same byte written again: the content is as it was, but nothing tells a reader so.
    char byte = 0;
    ASSERT_EQ(::pread(descriptor, &byte, 1, 3), 1);
    ASSERT_EQ(::pwrite(descriptor, &byte, 1, 3), 1);
    EXPECT_FALSE(UlvoLogCheckedValues::passed(descriptor, 100, 2000, 0x1234));
    // Nor is a check kept for a file stamped within the clock's last tick (here: later than now).
    timespec later[2]{};
    ::clock_gettime(CLOCK_REALTIME, &later[1]);
    later[1].tv_sec += 60;
    later[0] = later[1];
    ASSERT_EQ(::futimens(descriptor, later), 0);
    UlvoLogCheckedValues::remember(descriptor, 100, 2000, 0x1234);
    EXPECT_FALSE(UlvoLogCheckedValues::passed(descriptor, 100, 2000, 0x1234));
    ::close(descriptor);
}

// What one process checked reaches the next through the log's limits cache folder, and the values
// read then are the logged ones; without a limits cache of the log nothing is written.
TEST_F(UlvoLogCheckedValuesTest, ChecksReachTheNextProcessBesideTheLimitsCache)
{
    EXPECT_EQ(readWord(30000), 50000u);
    EXPECT_FALSE(std::filesystem::exists(ulvo::toUtf8(UlvoLogCheckedValues::cachePathFor(logPath()))));
    makeLimitsFolder();
    EXPECT_EQ(readWord(30000), 50000u);
    const std::string saved = cacheText();
    EXPECT_NE(saved.find(std::to_string(dataOffset()) + " 80000 "), std::string::npos) << saved;

    UlvoLogCheckedValues::forget();
    UlvoLogCheckedValues::load(logPath());
    const int descriptor = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::size_t hashAt = saved.find(" 80000 ") + 7;
    const std::uint64_t hash = std::stoull(saved.substr(hashAt, 16), nullptr, 16);
    EXPECT_TRUE(UlvoLogCheckedValues::passed(descriptor, dataOffset(), 80000, hash));
    ::close(descriptor);
    EXPECT_EQ(readWord(1000), 21000u);
    // Nothing new to keep: the file stays as it was.
    EXPECT_EQ(cacheText(), saved);
}

// A cache file damaged, cut short or written for another state of the log gives no check, and a
// log damaged after its checks were kept still fails its reads with the storage's error.
TEST_F(UlvoLogCheckedValuesTest, DamagedCacheOrLogIsHashedAgain)
{
    makeLimitsFolder();
    EXPECT_EQ(readWord(0), 20000u);
    const std::string saved = cacheText();
    const std::string cachePath = ulvo::toUtf8(UlvoLogCheckedValues::cachePathFor(logPath()));
    const int descriptor = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::uint64_t hash = std::stoull(saved.substr(saved.find(" 80000 ") + 7, 16), nullptr, 16);
    std::string flipped = saved;
    flipped[flipped.find(" 80000 ") + 3] ^= 1;
    for (const std::string& text : {flipped, saved.substr(0, saved.size() - 5), std::string()})
    {
        std::ofstream(cachePath, std::ios::binary | std::ios::trunc) << text;
        UlvoLogCheckedValues::forget();
        UlvoLogCheckedValues::load(logPath());
        EXPECT_FALSE(UlvoLogCheckedValues::passed(descriptor, dataOffset(), 80000, hash)) << text;
    }
    ::close(descriptor);

    // The checks of the file before the write below, in memory and in the cache.
    std::ofstream(cachePath, std::ios::binary | std::ios::trunc) << saved;
    UlvoLogCheckedValues::forget();
    UlvoLogCheckedValues::load(logPath());
    {
        std::fstream file(m_path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(dataOffset() + 30000));
        file.put('\x5A');
    }
    UlvoLogCheckedValues::load(logPath());
    try
    {
        readWord(14000);
        ADD_FAILURE() << "read of the damaged log succeeded";
    }
    catch (const ulvo::Exception& failure)
    {
        EXPECT_EQ(failure.message().ToStdString(), "The integrity check of the file failed");
    }
}

} // namespace
} // namespace ryn::testing
