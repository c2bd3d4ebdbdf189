// The replacement setup of an MZ90 raw log, over the download make_legacy.py writes from the
// byte layout: in place when it fits, else a rebuilt copy; headers that do not fit the file fail.
#include "eculoggers_mz90rawlog.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using ryn::Mz90RawLogHeader;

// The lowest byte comes first, so 64 00 00 00 reads as 100. Each byte is widened to 32 bits
// unsigned before its shift, as shifting a promoted int by 24 could reach the sign bit. The caller
// must make sure that at + 3 lies within the bytes.
std::uint32_t le32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

// The inverse of le32: 90 is written as 5A 00 00 00. The bytes are overwritten in place and the
// size stays as it is.
void setLe32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

// Stands in for a setup of a chosen size. The bytes run A0, AD, BA and so on, so a setup placed
// one byte off would not compare equal.
Bytes image(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(0xA0 ^ (i * 13));
    return bytes;
}

class Mz90RawLogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new ulvo::testing::FixtureFolder;
        ASSERT_TRUE(s_folder->generate("mz90", {}, "make_legacy.py"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    // A copy of the download to change, so that every case starts from the writer's file.
    ulvo::String rawCopy(const Bytes& bytes)
    {
        s_folder->write("raw.log", bytes);
        return ulvo::fromUtf8(s_folder->path("raw.log").c_str());
    }
    ryn::Mz90OverrideInput place(const ulvo::String& raw, const Bytes& setup, bool mayModify)
    {
        // The copy's path is supplied by a function and is the same each time, so tests find a
        // rebuilt log at copy.log.
        return ryn::placeMz90SetupOverride(raw, setup, mayModify,
                                           [] { return ulvo::fromUtf8(s_folder->path("copy.log").c_str()); });
    }
    // Returns the header error's text, or an empty string if nothing was thrown; other exceptions
    // pass through and fail the test. The setup is only four bytes and changes are allowed, so
    // neither size nor permission calls for a copy.
    std::string headerError(Bytes raw)
    {
        try
        {
            place(rawCopy(raw), image(4), true);
        }
        catch (const ryn::Mz90RawLogHeaderError& error)
        {
            EXPECT_FALSE(std::filesystem::exists(s_folder->path("copy.log")));
            return ulvo::toUtf8(error.message());
        }
        return "";
    }

    static ulvo::testing::FixtureFolder* s_folder;
    // Declared ahead of the two offsets because members are initialised in declaration order and
    // both offsets are read from it.
    const Bytes download = s_folder->bytes("mz90.log");
    const std::uint32_t setupStart = le32(download, Mz90RawLogHeader::kSetupStartAt);
    const std::uint32_t logStart = le32(download, Mz90RawLogHeader::kLogStartAt);
};

ulvo::testing::FixtureFolder* Mz90RawLogTest::s_folder = nullptr;

TEST_F(Mz90RawLogTest, ASetupThatFitsTheSlotOfADownloadIsWrittenInPlace)
{
    ASSERT_EQ(setupStart, Mz90RawLogHeader::kSize);
    // Exactly the size of the slot, the largest setup that still fits. One byte more is the first
    // case of the next test.
    const Bytes setup = image(logStart - setupStart);
    const ulvo::String raw = rawCopy(download);
    const ryn::Mz90OverrideInput input = place(raw, setup, true);
    EXPECT_FALSE(input.isCopy);
    EXPECT_EQ(input.path, raw);
    // The expected file is the download with just the slot replaced, so comparing whole files also
    // covers the header and the log data.
    Bytes expected = download;
    std::copy(setup.begin(), setup.end(), expected.begin() + setupStart);
    EXPECT_EQ(s_folder->bytes("raw.log"), expected);
}

TEST_F(Mz90RawLogTest, ALargerSetupOrACallersOwnFileGetsARebuiltCopy)
{
    struct Case
    {
        const char* name;
        std::size_t size;
        bool mayModify;
    };
    // The first case needs a copy for its size although changes are allowed. The other two would
    // fit and need one because the file may not be changed.
    const std::size_t slot = logStart - setupStart;
    for (const Case& test :
         {Case{"one byte longer", slot + 1, true}, Case{"fits, caller's file", slot, false},
          Case{"smaller, caller's file", 5, false}})
    {
        SCOPED_TRACE(test.name);
        const Bytes setup = image(test.size);
        const ryn::Mz90OverrideInput input = place(rawCopy(download), setup, test.mayModify);
        ASSERT_TRUE(input.isCopy);
        EXPECT_EQ(s_folder->bytes("raw.log"), download);
        const Bytes copy = s_folder->bytes("copy.log");
        // The old setup is left out of the sum: header, new setup, then everything from logStart
        // on. With the 5-byte setup the log begins at kSize + 5.
        ASSERT_EQ(copy.size(), Mz90RawLogHeader::kSize + setup.size() + download.size() - logStart);
        EXPECT_EQ(le32(copy, Mz90RawLogHeader::kSetupStartAt), Mz90RawLogHeader::kSize);
        EXPECT_EQ(le32(copy, Mz90RawLogHeader::kLogStartAt), Mz90RawLogHeader::kSize + setup.size());
        // The other header bytes, the new setup and the log data follow unchanged.
        EXPECT_TRUE(
            std::equal(download.begin(), download.begin() + Mz90RawLogHeader::kSetupStartAt, copy.begin()));
        EXPECT_TRUE(std::equal(setup.begin(), setup.end(), copy.begin() + Mz90RawLogHeader::kSize));
        EXPECT_TRUE(std::equal(download.begin() + logStart, download.end(),
                               copy.begin() + std::ptrdiff_t(Mz90RawLogHeader::kSize + setup.size())));
        // Removed so that the next case cannot read this one's copy, and because headerError
        // expects no copy in the shared folder.
        std::filesystem::remove(s_folder->path("copy.log"));
    }
}

TEST_F(Mz90RawLogTest, AHeaderThatDoesNotFitTheFileFailsWithItsReason)
{
    const std::string afterLog = "Error reading log file header - setup start is after log start";
    const std::string beyond = "Error reading log file header - offsets beyond the file";
    struct Case
    {
        const char* name;
        std::uint32_t setup;
        std::uint32_t log;
        std::string text;
    };
    // The offsets past the end are derived from the real size. In the "both past the end" case the
    // setup still comes before the log (size + 10 and size + 20), so only the bounds are wrong.
    const auto size = std::uint32_t(download.size());
    for (const Case& test :
         {Case{"setup after log", 100, 90, afterLog}, Case{"log start past the end", 34, size + 1, beyond},
          Case{"both past the end", size + 10, size + 20, beyond},
          Case{"setup inside the header", 20, 90, beyond}})
    {
        Bytes raw = download;
        setLe32(raw, Mz90RawLogHeader::kSetupStartAt, test.setup);
        setLe32(raw, Mz90RawLogHeader::kLogStartAt, test.log);
        EXPECT_EQ(headerError(raw), test.text) << test.name;
    }
    // Twenty bytes cannot hold the header, so this must be reported as an error instead of reading
    // offsets past the end.
    EXPECT_EQ(headerError(Bytes(download.begin(), download.begin() + 20)), beyond) << "shorter than a header";
}

} // namespace
