/*
 * Checks the logger through two kinds of sink. Most tests give a Logger a memory policy that
 * shares a Captured object with the test, so the records and the flush count can be read back
 * after each write. The file tests read the log from disk instead, and two of them call the policy
 * directly, without a Logger. The process-wide logger is tested by installing, replacing and
 * removing it, which leaves it null again for whatever runs next in the process.
 */
#include "ulvo_logging.h"

#include "memory_log.h"
#include "scratch_folder.h"
#include "ulvo_string.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace ulvo::logging;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

namespace
{

using Captured = ulvo::testing::CapturedLog;
using MemoryPolicy = ulvo::testing::MemoryLogPolicy;

// The part of a record after the clock fields.
std::string textOf(const std::string& record)
{
    // The separator is 5 characters long. The search stops at its first occurrence, so a copy
    // inside the message stays in the result. The record must contain it: npos + 5 would wrap
    // round to 4.
    return record.substr(record.find(" > ~ ") + 5);
}

std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps "\r\n" as two bytes on platforms that translate line ends, and the tests
    // below compare those bytes. A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using TempFolder = ulvo::testing::ScratchFolder;

class LoggerTest : public ::testing::Test
{
protected:
    LoggerTest() : logger(std::make_unique<MemoryPolicy>(captured)) {}

    // Must stay declared before logger: members are initialised in declaration order, and the
    // constructor hands this pointer to the policy.
    std::shared_ptr<Captured> captured = std::make_shared<Captured>();
    Logger logger;
};

TEST_F(LoggerTest, RecordsCarrySequenceClockAndLevel)
{
    logger.write(Level::Warning, "Something happened");
    logger.write(Level::Error, "e");
    logger.write(Level::Info, std::string("i"));
    logger.write(Level::Debug, std::string_view("d"));
    // A value outside the named levels is still written, with an empty name between the angle
    // brackets.
    logger.write(static_cast<Level>(7), "odd");
    logger.info("via info");

    const char* clock = "(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                        "[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}";
    ASSERT_EQ(captured->records.size(), 6u);
    EXPECT_THAT(captured->records[0],
                MatchesRegex(std::string("0 < ") + clock + " - [0-9]+ > ~ <Warning> :Something happened"));
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < captured->records.size(); ++i)
    {
        // Comparing two characters is enough because the six sequence numbers, 0 to 5, have one
        // digit each.
        EXPECT_EQ(captured->records[i].substr(0, 2), std::to_string(i) + " ");
        texts.push_back(textOf(captured->records[i]));
    }
    EXPECT_THAT(texts, ElementsAre("<Warning> :Something happened", "<Error> :e", "<Info> :i", "<Debug> :d",
                                   "<> :odd", "<Info> :via info"));
}

// Info and Warning leave the flush count at 0, and Error raises it to 1, so the threshold lies
// between Warning and Error.
TEST_F(LoggerTest, OnlyLevelsUpToTheFlushLevelAreFlushedAtOnce)
{
    logger.write(Level::Info, "i");
    logger.write(Level::Warning, "w");
    EXPECT_EQ(captured->flushes, 0);
    logger.write(Level::Error, "e");
    EXPECT_EQ(captured->flushes, 1);
}

// The pieces of one call are joined without a separator, so "two " has to bring its own space.
// Text held in a ulvo::String comes out as the same UTF-8 bytes it was built from, here up to a
// four-byte character.
TEST_F(LoggerTest, PiecesAndStringsAreWrittenAsUtf8)
{
    logger.write(Level::Error, "ulvo::Exception: ", ulvo::String("Fläche \xF0\x9F\x98\x80"));
    logger.write(Level::Info, "two ", "narrow");
    logger.write(Level::Info, ulvo::String("\xE2\x82\xAC"));
    EXPECT_THAT(captured->records[0],
                ::testing::EndsWith("<Error> :ulvo::Exception: Fläche \xF0\x9F\x98\x80"));
    EXPECT_EQ(textOf(captured->records[1]), "<Info> :two narrow");
    EXPECT_EQ(textOf(captured->records[2]), "<Info> :\xE2\x82\xAC");
}

// Each CR or LF becomes a backslash and a letter, whether it stands in a narrow piece, in a
// ulvo::String or at the very end. One write therefore stays one line, and the imitated header
// remains plain message text.
TEST_F(LoggerTest, LineBreaksInTextsCannotForgeRecords)
{
    logger.write(Level::Info, "a\r\n7 < forged > ~ <Error> :b\n");
    logger.write(Level::Info, "x\r", ulvo::String("y\nz"));
    EXPECT_EQ(textOf(captured->records[0]), "<Info> :a\\r\\n7 < forged > ~ <Error> :b\\n");
    EXPECT_EQ(textOf(captured->records[1]), "<Info> :x\\ry\\nz");
}

// With a null policy both calls have to return without using it. There is nothing to assert, so
// the test passes by not crashing.
TEST(LoggerPolicyless, WritesNothingAndKeepsNoState)
{
    Logger logger(nullptr);
    logger.write(Level::Error, "nowhere");
    logger.info("nowhere");
}

TEST(LoggerInstall, ProcessWideLoggerIsNullUntilInstalled)
{
    // Holds only while no earlier test in the same process has left a logger installed.
    ASSERT_EQ(logger(), nullptr);
    auto captured = std::make_shared<Captured>();
    installLogger(std::make_unique<Logger>(std::make_unique<MemoryPolicy>(captured)));
    ASSERT_NE(logger(), nullptr);
    logger()->info("first");
    auto second = std::make_shared<Captured>();
    // Installing again replaces the first logger: "second" reaches only the new sink, and
    // numbering restarts at 0 because the sequence belongs to the Logger. The shared Captured
    // objects keep the records readable after both loggers are gone.
    installLogger(std::make_unique<Logger>(std::make_unique<MemoryPolicy>(second)));
    logger()->info("second");
    removeLogger();
    EXPECT_EQ(logger(), nullptr);
    ASSERT_EQ(captured->records.size(), 1u);
    ASSERT_EQ(second->records.size(), 1u);
    EXPECT_EQ(second->records[0].substr(0, 2), "0 ");
}

// Eight threads write 500 records each, and each thread fills its records with its own letter, 'a'
// to 'h'. Bytes mixed from two records would break the pattern or the run of 100 letters. The
// records are read only after all threads have been joined.
TEST_F(LoggerTest, ConcurrentWritersProduceWholeRecordsInSequence)
{
    constexpr int kThreads = 8;
    constexpr int kRecords = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [this, t]
            {
                std::string tag = "thread " + std::to_string(t) + " record ";
                for (int i = 0; i < kRecords; ++i)
                    logger.write(Level::Info, tag, std::to_string(i) + " " + std::string(100, 'a' + t));
            });
    for (auto& thread : threads)
        thread.join();

    ASSERT_EQ(captured->records.size(), std::size_t(kThreads * kRecords));
    // Holds the record number expected next from each thread. Threads may interleave freely, but
    // the records of one thread have to appear in the order it wrote them.
    std::vector<int> next(kThreads, 0);
    for (std::size_t i = 0; i < captured->records.size(); ++i)
    {
        const std::string& record = captured->records[i];
        // Has to be an ASSERT: it limits the thread number to 0 to 7 before that number is used as
        // an index into next.
        ASSERT_THAT(
            record,
            MatchesRegex("[0-9]+ < [^<>]+ - [0-9]+ > ~ <Info> :thread [0-7] record [0-9]+ [a-h]{100}"));
        unsigned long sequence = 0;
        int t = 0;
        int n = 0;
        ASSERT_EQ(std::sscanf(record.c_str(), "%lu <", &sequence), 1);
        ASSERT_EQ(std::sscanf(textOf(record).c_str(), "<Info> :thread %d record %d", &t, &n), 2);
        EXPECT_EQ(sequence, i);
        EXPECT_EQ(n, next[t]++);
        EXPECT_THAT(record, ::testing::EndsWith(" " + std::string(100, 'a' + t)));
    }
}

TEST(FileLoggerPolicy, EveryRecordReachesTheFileAsItIsWritten)
{
    TempFolder folder;
    auto path = std::filesystem::path(folder / "run.log");
    auto logger = std::make_unique<Logger>(std::make_unique<FileLoggerPolicy>(ulvo::String(path.c_str())));

    logger->write(Level::Error, "stored");
    std::string afterError = readFile(path);
    EXPECT_THAT(afterError, MatchesRegex("0 < .* - [0-9]+ > ~ <Error> :stored\r\n"));
    // A killed program leaves its Info and Debug records too, not only those flushed at once.
    logger->write(Level::Info, "info");
    logger->write(Level::Debug, "debug");
    // Read while the logger is still open, so the Info and Debug records must already have reached
    // the file without its destructor. The comparison after the reset shows that closing adds
    // nothing.
    std::string running = readFile(path);
    EXPECT_EQ(running.substr(0, afterError.size()), afterError);
    EXPECT_THAT(running.substr(afterError.size()),
                MatchesRegex("1 < .* > ~ <Info> :info\r\n2 < .* > ~ <Debug> :debug\r\n"));

    logger.reset();
    EXPECT_EQ(readFile(path), running);
}

TEST(FileLoggerPolicy, StopsAtTheSizeLimitWithoutCuttingARecord)
{
    TempFolder folder;
    auto path = std::filesystem::path(folder / "full.log");
    // 999 characters plus the "\r\n" added by the policy make 1001 bytes for each record.
    std::string record(999, 'r');
    {
        FileLoggerPolicy policy(ulvo::String(path.c_str()));
        for (int i = 0; i < 3000; ++i)
        {
            // 1000 + i runs from 1000 to 3999, always four digits, so the length stays 999 while
            // every record can be told apart.
            record.replace(0, 4, std::to_string(1000 + i));
            policy.write(record);
        }
    }
    // 2095 records of 1001 bytes fill 2,097,095 bytes; the next one still starts below the limit
    // and ends past it, and every later one is dropped.
    const std::size_t kept = 2096;
    std::string content = readFile(path);
    ASSERT_EQ(content.size(), kept * 1001);
    EXPECT_GT(content.size(), FileLoggerPolicy::kSizeLimit);
    for (std::size_t i = 0; i < kept; ++i)
    {
        // Offsets 997 and 998 hold the last two letters and 999 and 1000 the line end, so a
        // shortened or shifted record fails here. The number in front proves that the first 2096
        // records were kept, in order.
        std::string line = content.substr(i * 1001, 1001);
        ASSERT_EQ(line.substr(0, 4), std::to_string(1000 + i));
        ASSERT_EQ(line.substr(997), "rr\r\n");
    }
}

TEST(FileLoggerPolicy, TruncatesAnExistingFile)
{
    TempFolder folder;
    auto path = std::filesystem::path(folder / "old.log");
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the policy opens the file. Being longer than "new\r\n", it would leave a visible tail if the
    // file were merely overwritten.
    std::ofstream(path) << "old content that is longer than the record\n";
    {
        FileLoggerPolicy policy(ulvo::String(path.c_str()));
        policy.write("new");
    }
    EXPECT_EQ(readFile(path), "new\r\n");
}

TEST(FileLoggerPolicy, UnopenableFileThrows)
{
    TempFolder folder;
    try
    {
        // The folder "missing" doesn't exist and the policy doesn't create it, so the constructor
        // itself throws.
        FileLoggerPolicy policy(ulvo::String(std::filesystem::path(folder / "missing/run.log").c_str()));
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Failed to open log file stream");
    }
}

} // namespace
