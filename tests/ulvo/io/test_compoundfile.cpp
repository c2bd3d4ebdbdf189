/*
 * Checks the compound file reader against files made by a separate generator, comparing what
 * CompoundFile, its streams and the buffered CompoundStreamReader return with byte dumps of the
 * same streams. The suite generates the fixture folder once and parses its listing into a shared
 * table, which the tests use as the expected answer; each test opens its own CompoundFile on one
 * of the generated files. The tests go from the directory through reading and seeking to damaged
 * input, and end with random damage written back into the shared folder. Read failures raise an
 * exception unless setThrowing(false) was called, while failed opens, unknown names and
 * out-of-range requests are reported by return value.
 */
#include "ulvo_compoundfile.h"

#include "ulvo_compoundstreamreader.h"
#include "ulvo_storageerror.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace ulvo;

namespace
{

// One line of valid.list together with the bytes of its dump file: what the reader has to report
// and return for that stream.
struct ListedStream
{
    std::string name;
    std::uint64_t size;
    std::uint32_t blockSize;
    std::vector<std::uint8_t> content;
};

// Names are listed in hex because they may hold spaces and non-ASCII bytes, which would break the
// space-separated listing. Two digits make one byte, so "626967" gives "big"; an odd last digit is
// ignored.
std::string fromHex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Compound files from the independent writer: a valid one with its expected streams, and the
// damaged variants it derives.
class CompoundFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new ulvo::testing::FixtureFolder;
        ASSERT_TRUE(folder->generate("compound"));
        // A listing that cannot be opened gives no lines and no error here; the count check after
        // the loop is what catches it.
        std::ifstream listing(folder->path("valid.list"));
        std::string line;
        while (std::getline(listing, line))
        {
            std::istringstream fields(line);
            int index;
            std::string hexName;
            ListedStream stream;
            fields >> index >> hexName >> stream.size >> stream.blockSize;
            stream.name = fromHex(hexName);
            // The dump is found by the listed index, not by name, since two streams share the name
            // "alpha".
            stream.content = folder->bytes("valid." + std::to_string(index) + ".bin");
            listed.push_back(stream);
        }
        ASSERT_EQ(listed.size(), 8u);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        // The table is static and filled by push_back, so without this a repeated run of the suite
        // in one process would count 16 streams instead of 8.
        listed.clear();
    }

    static std::string path(const std::string& name) { return folder->path(name); }

    // Returns the first stream of that name, the same choice openStream makes for the doubled
    // "alpha". The name must be in the listing: the search result is dereferenced without a check.
    static const ListedStream& stream(const std::string& name)
    {
        return *std::find_if(listed.begin(), listed.end(),
                             [&](const ListedStream& s) { return s.name == name; });
    }

    // Copies n bytes from position at. The caller keeps at + n within the vector, as nothing here
    // checks it.
    static std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                           std::size_t n)
    {
        return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + n)};
    }

    static ulvo::testing::FixtureFolder* folder;
    static std::vector<ListedStream> listed;
    // GoogleTest builds a new fixture object for each test, so this one starts closed and in its
    // default throwing mode, unlike the static members above.
    CompoundFile file;
};

ulvo::testing::FixtureFolder* CompoundFileTest::folder = nullptr;
std::vector<ListedStream> CompoundFileTest::listed;

TEST_F(CompoundFileTest, TheDirectoryListsEveryStreamInFileOrder)
{
    ASSERT_TRUE(file.open(path("valid.ucf")));
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(toUtf8(file.path()), path("valid.ucf"));
    // Stops the test on a different count, because the loop indexes entries() by the length of the
    // listing.
    ASSERT_EQ(file.entries().size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        EXPECT_EQ(file.entries()[i].name, listed[i].name);
        EXPECT_EQ(file.entries()[i].size, listed[i].size);
        EXPECT_EQ(file.entries()[i].blockSize, listed[i].blockSize);
    }
}

TEST_F(CompoundFileTest, EveryStreamReadsBackWhole)
{
    ASSERT_TRUE(file.open(path("valid.ucf")));
    // The first of the two entries named "alpha" is found; the name above U+FFFF is plain UTF-8.
    for (const std::string name :
         {"alpha", "notes", "big", "ecu_info", "\xF0\x9D\x84\x9E m\xC3\xBCsic", "exact"})
    {
        CompoundFileStream* s = file.openStream(name);
        ASSERT_NE(s, nullptr) << name;
        const ListedStream& expected = stream(name);
        EXPECT_EQ(s->size(), expected.size);
        std::vector<std::uint8_t> out(expected.size);
        ASSERT_TRUE(s->read(out.data(), out.size())) << name;
        EXPECT_EQ(out, expected.content) << name;
        EXPECT_EQ(s->tell(), expected.size);
        EXPECT_TRUE(s->atEnd());
    }
}

TEST_F(CompoundFileTest, ReadingPastTheEndReadsNothing)
{
    ASSERT_TRUE(file.open(path("valid.ucf")));
    CompoundFileStream* alpha = file.openStream("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->tell(), 0u);
    // Filled with a marker value so that the comparison after the refused read shows that no byte
    // was written, not even the 150 that exist.
    std::vector<std::uint8_t> out(151, 0xEE);
    EXPECT_FALSE(alpha->read(out.data(), 151));
    EXPECT_EQ(alpha->tell(), 0u);
    EXPECT_EQ(out, std::vector<std::uint8_t>(151, 0xEE));
    // A read of nothing succeeds and leaves the position alone, so the next read still gets all
    // 150 bytes.
    EXPECT_TRUE(alpha->read(out.data(), 0));
    ASSERT_TRUE(alpha->read(out.data(), 150));
    EXPECT_FALSE(alpha->read(out.data(), 1));

    // The end can be reached by reading but not by seeking: valid targets are 0 to size - 1, here
    // 0 to 149.
    EXPECT_FALSE(alpha->seek(150));
    ASSERT_TRUE(alpha->seek(149));
    EXPECT_FALSE(alpha->atEnd());
    std::uint8_t last = 0;
    ASSERT_TRUE(alpha->read(&last, 1));
    EXPECT_EQ(last, stream("alpha").content[149]);
}

TEST_F(CompoundFileTest, SeeksAcrossBlocksReadTheSameBytes)
{
    ASSERT_TRUE(file.open(path("valid.ucf")));
    const ListedStream& expected = stream("big");
    CompoundFileStream* big = file.openStream("big");
    ASSERT_NE(big, nullptr);
    // 992 payload bytes per block: positions inside the first, a middle and the last block, at
    // block edges, backwards and forwards.
    const std::uint64_t positions[] = {5000, 991, 992, 9999 - 40, 0, 1983, 7000, 6999, 2976};
    // With 992 bytes per block, 991 is the last byte of the first block, so its 40-byte read takes
    // 1 byte there and 39 from the second. 2976 is 3 * 992, the first byte of the fourth block,
    // and 9959 lies 39 bytes into the last one.
    for (const std::uint64_t at : positions)
    {
        ASSERT_TRUE(big->seek(at)) << at;
        EXPECT_EQ(big->tell(), at);
        const std::size_t n = std::min<std::size_t>(40, expected.size - at);
        std::vector<std::uint8_t> out(n);
        ASSERT_TRUE(big->read(out.data(), n)) << at;
        EXPECT_EQ(out, slice(expected.content, at, n)) << at;
    }
}

// 150001 blocks of 8 payload bytes: a reader keeps only every few blocks it reached, so seeks
// land between the kept ones, before and after the furthest reached, and across block edges.
TEST_F(CompoundFileTest, SeeksAmongManyTinyBlocksReadTheSameBytes)
{
    ASSERT_TRUE(file.open(path("many_blocks.ucf")));
    const std::vector<std::uint8_t> expected = folder->bytes("many_blocks.bin");
    CompoundFileStream* many = file.openStream("many");
    ASSERT_NE(many, nullptr);
    ASSERT_EQ(many->size(), expected.size());
    // The first seek goes to the last block, so the whole chain has been walked before the later
    // positions jump back into it.
    std::vector<std::uint64_t> positions = {8 * 150000 + 3, 0,         8 * 2 + 7,  8 * 3,     8 * 4 - 1,
                                            8 * 75001 + 5,  8 * 75000, 8 * 149999, 8 * 1 + 1, 8 * 150000};
    // Each step goes back 7919 blocks and 3 bytes, so the offset inside the block changes along
    // with the block.
    for (std::uint64_t at = expected.size() - 1; at > 8 * 7919; at -= 8 * 7919 + 3)
        positions.push_back(at);
    for (const std::uint64_t at : positions)
    {
        ASSERT_TRUE(many->seek(at)) << at;
        EXPECT_EQ(many->tell(), at);
        // 20 bytes touch three blocks from a block's start and four from offset 5 (3 + 8 + 8 + 1),
        // so a read follows links as well. Near the end it is cut to what is left.
        const std::size_t n = std::min<std::size_t>(20, expected.size() - at);
        std::vector<std::uint8_t> out(n);
        ASSERT_TRUE(many->read(out.data(), n)) << at;
        EXPECT_EQ(out, slice(expected, at, n)) << at;
    }
    EXPECT_FALSE(many->seek(expected.size()));
}

// A chain handed over by another reader of the stream is taken only when it starts where the
// stream does; either way the stream reads its own bytes.
TEST_F(CompoundFileTest, AStreamGivenAnotherReadersChainReadsTheSameBytes)
{
    ASSERT_TRUE(file.open(path("many_blocks.ucf")));
    const std::vector<std::uint8_t> expected = folder->bytes("many_blocks.bin");
    std::vector<std::uint64_t> starts;
    std::ifstream listing(path("many_blocks.blocks"));
    // The loop ends at the first value that does not parse as well as at the end of the file; the
    // count check after it tells a complete listing from a broken one.
    for (std::uint64_t start = 0; listing >> start;)
        starts.push_back(start);
    ASSERT_EQ(starts.size(), 150001u);
    // The same chain without its first block, so its first entry is not where the stream starts
    // and the list must not be used.
    const std::vector<std::uint64_t> elsewhere(starts.begin() + 1, starts.end());
    struct Given
    {
        const std::vector<std::uint64_t>* starts;
        std::uint64_t linked;
    };
    // The second case passes a count of 70000 with the full list, which leaves the later blocks
    // for the stream to find by itself.
    for (const Given& given : std::initializer_list<Given>{
             {&starts, starts.size()}, {&starts, 70000}, {&elsewhere, elsewhere.size()}})
    {
        CompoundFileStream* many = file.openStream("many");
        ASSERT_NE(many, nullptr);
        many->learnBlocks(*given.starts, given.linked);
        // Offset 8 * 69999 + 6 lies in the last of the 70000 blocks: its 12 bytes take 2 there, 8
        // from the next block and 2 from the one after, so the read runs across the end of the
        // part handed over.
        for (const std::uint64_t at : {std::uint64_t(8 * 150000 + 1), std::uint64_t(8 * 69999 + 6),
                                       std::uint64_t(8 * 70001), std::uint64_t(5)})
        {
            ASSERT_TRUE(many->seek(at)) << at;
            std::vector<std::uint8_t> out(std::min<std::size_t>(12, expected.size() - at));
            ASSERT_TRUE(many->read(out.data(), out.size())) << at;
            EXPECT_EQ(out, slice(expected, at, out.size())) << at << " " << given.linked;
        }
        // The next round opens a new reader, so nothing learned from this list can help it.
        file.closeStream(many);
    }
}

TEST_F(CompoundFileTest, StreamsWithoutBlocksAreAtTheirEnd)
{
    ASSERT_TRUE(file.open(path("valid.ucf")));
    CompoundFileStream* empty = file.openStream("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->atEnd());
    std::uint8_t byte;
    EXPECT_TRUE(empty->read(&byte, 0));
    EXPECT_FALSE(empty->read(&byte, 1));
    // Position 0 is refused too, since a seek target must be below the size and the size is 0.
    EXPECT_FALSE(empty->seek(0));
}

TEST_F(CompoundFileTest, NamesMatchByteForByte)
{
    ASSERT_TRUE(file.open(path("valid.ucf")));
    EXPECT_EQ(file.openStream("Alpha"), nullptr);
    EXPECT_EQ(file.lastError(), CompoundFile::kStreamNotFound);
    EXPECT_EQ(file.openStream("alph"), nullptr);
    // The length is given so that the trailing zero byte becomes part of the name. A lookup
    // comparing C strings would stop at it and wrongly find "alpha".
    EXPECT_EQ(file.openStream(std::string("alpha\0", 6)), nullptr);
}

TEST_F(CompoundFileTest, ReadersAreOwnedByTheirFile)
{
    ASSERT_TRUE(file.open(path("valid.ucf")));
    CompoundFileStream* first = file.openStream("notes");
    CompoundFileStream* second = file.openStream("notes");
    // Opening a name twice gives two separate readers, so closing one must leave the other usable,
    // as the last read checks.
    ASSERT_NE(first, second);
    EXPECT_TRUE(file.closeStream(first));
    EXPECT_FALSE(file.closeStream(first));
    CompoundFile other;
    // A file closes just the readers it opened itself; one from another file is refused and stays
    // open.
    EXPECT_FALSE(other.closeStream(second));
    std::uint8_t byte;
    EXPECT_TRUE(second->read(&byte, 1));
}

TEST_F(CompoundFileTest, SizeCopiesAreDecidedByVote)
{
    // Each name stands for two files: the plain one is judged by its number of entries, the
    // "stream_" one by the size of its first entry, which must come out as 150. The "none" pair
    // has to open as well.
    for (const char* name : {"vote_ac", "vote_bc", "vote_none"})
    {
        CompoundFile voted;
        ASSERT_TRUE(voted.open(path(std::string(name) + ".ucf"))) << name;
        EXPECT_EQ(voted.entries().size(), listed.size()) << name;
        ASSERT_TRUE(voted.open(path(std::string("stream_") + name + ".ucf"))) << name;
        EXPECT_EQ(voted.entries()[0].size, 150u) << name;
    }
}

TEST_F(CompoundFileTest, DamagedHeadersAndEntriesAreRefused)
{
    struct Case
    {
        std::string name;
        // Entries read before the damage was met stay listed after the refusal: 7 of the 8 for
        // tail_past_directory, 1 for block_size_8.
        std::size_t entriesKept;
    };
    std::vector<Case> cases = {
        {"header_only", 0},
        {"tail_huge", 0},
        {"name_too_long", 0},
        {"block_size_8", 1},
        {"tail_0", 0},
        {"tail_3", 0},
        {"tail_past_directory", 7},
        {"directory_block_61", 0},
        {"directory_block_8", 0},
    };
    // Adds magic_00 to magic_24; the file names have two digits, so numbers below 10 get a leading
    // zero.
    for (int i = 0; i < 25; ++i)
        cases.push_back({"magic_" + std::string(i < 10 ? "0" : "") + std::to_string(i), 0});
    for (const Case& c : cases)
    {
        // A new object per case, so the entries counted can come from this file alone.
        CompoundFile damaged;
        EXPECT_FALSE(damaged.open(path(c.name + ".ucf"))) << c.name;
        EXPECT_EQ(damaged.entries().size(), c.entriesKept) << c.name;
    }
}

TEST_F(CompoundFileTest, OpeningAgainStartsFromAnEmptyDirectory)
{
    ASSERT_TRUE(file.open(path("valid.ucf")));
    ASSERT_TRUE(file.open(path("valid.ucf")));
    // Appending to the old directory instead of replacing it would give 16 entries here.
    EXPECT_EQ(file.entries().size(), listed.size());
    // A failed open also drops the directory of the file that was open before.
    EXPECT_FALSE(file.open(path("header_only.ucf")));
    EXPECT_TRUE(file.entries().empty());
    ASSERT_TRUE(file.open(path("valid.ucf")));
    file.close();
    EXPECT_TRUE(file.entries().empty());
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.path().empty());
    // Closing a file that is already closed must do no harm.
    file.close();
}

TEST_F(CompoundFileTest, AMissingFileIsRefusedWithTheSystemError)
{
    EXPECT_FALSE(file.open(path("missing.ucf")));
    EXPECT_EQ(file.lastError(), CompoundFile::kOpenFailed);
    // Two error_code values are equal only if the category matches too, so the same number under
    // system_category would fail here.
    EXPECT_EQ(file.lastSystemError(), std::error_code(ENOENT, std::generic_category()));
}

// "big" has 992 payload bytes per block; its third block links backwards or to itself.
TEST_F(CompoundFileTest, ABadLinkEndsTheReadableStreamBeforeItsBlock)
{
    const ListedStream& expected = stream("big");
    for (const char* name : {"backward_link.ucf", "self_link.ucf"})
    {
        CompoundFile damaged;
        ASSERT_TRUE(damaged.open(path(name))) << name;
        CompoundFileStream* big = damaged.openStream("big");
        ASSERT_NE(big, nullptr);
        std::vector<std::uint8_t> out(1985);
        // The size still says 10000, but just the first two blocks, 2 * 992 = 1984 bytes, can be
        // reached. One byte more fails as a whole, and so does a seek to the third block.
        EXPECT_FALSE(big->read(out.data(), 1985)) << name;
        EXPECT_FALSE(big->seek(1984)) << name;
        // No seek comes before this read: getting the stream's first bytes shows that the two
        // failed calls left the position at 0.
        ASSERT_TRUE(big->read(out.data(), 1984)) << name;
        out.resize(1984);
        EXPECT_EQ(out, slice(expected.content, 0, 1984));
        // A bad link counts as an early end of the stream, not as a failed file read, so no error
        // is recorded and nothing is thrown.
        EXPECT_EQ(damaged.lastError(), CompoundFile::kNoError);
    }
}

// The file ends 42 bytes into the payload of the last block of "big" (992 bytes per block).
TEST_F(CompoundFileTest, AFileReadFailureRaisesOrReportsError5)
{
    ASSERT_TRUE(file.open(path("truncated.ucf")));
    CompoundFileStream* big = file.openStream("big");
    ASSERT_NE(big, nullptr);
    std::vector<std::uint8_t> out(10000);
    try
    {
        // Needs the bytes that the file no longer has. Throwing is on by default, so reaching the
        // next line means the failure went unreported.
        big->read(out.data(), out.size());
        ADD_FAILURE() << "no exception";
    }
    catch (const CompoundFileException& error)
    {
        EXPECT_EQ(error.code(), CompoundFile::kReadFailed);
        // rfind with position 0 tests for a prefix; the system's own text after it is left open
        // because it varies.
        EXPECT_EQ(toUtf8(error.message()).rfind("Read failure.  System error: ", 0), 0u);
    }
    EXPECT_EQ(big->tell(), 0u);
    file.setThrowing(false);
    EXPECT_FALSE(big->read(out.data(), out.size()));
    EXPECT_EQ(file.lastError(), CompoundFile::kReadFailed);
    EXPECT_EQ(big->tell(), 0u);
    // Ten whole blocks (9920 bytes) and the 42 bytes left of the last one are still readable, from
    // position 0, since neither failure moved the stream.
    ASSERT_TRUE(big->read(out.data(), 9920 + 42));
    out.resize(9920 + 42);
    EXPECT_EQ(out, slice(stream("big").content, 0, 9920 + 42));
}

TEST_F(CompoundFileTest, TheBufferedReaderServesAnySplitOfTheStream)
{
    ASSERT_TRUE(file.open(path("valid.ucf")));
    for (const char* name : {"big", "notes", "alpha"})
    {
        const ListedStream& expected = stream(name);
        CompoundStreamReader reader(file.openStream(name));
        EXPECT_EQ(reader.streamSize(), expected.size);
        std::vector<std::uint8_t> out;
        // Reads of a window or more go past it, from inside a window or from its start.
        const std::size_t splits[] = {1, 7, 4095, 1, 4097, 13, 3000, 5000, 1, 4096, 8193};
        // The list of sizes repeats until the stream is used up, and the last read is cut to fit.
        // The 10000 bytes of "big" are read as 1, 7, 4095, 1, 4097, 13 and 1786.
        for (std::size_t i = 0; out.size() < expected.size; ++i)
        {
            const std::size_t n = std::min(splits[i % std::size(splits)], expected.size - out.size());
            std::vector<std::uint8_t> chunk(n);
            ASSERT_TRUE(reader.read(chunk.data(), n)) << name << " at " << out.size();
            out.insert(out.end(), chunk.begin(), chunk.end());
        }
        EXPECT_EQ(out, expected.content) << name;
        EXPECT_EQ(reader.position(), expected.size);
        std::uint8_t byte;
        EXPECT_FALSE(reader.read(&byte, 1));
        // The failed read at the end must not move the position past the size.
        EXPECT_EQ(reader.position(), expected.size);
    }
}

TEST_F(CompoundFileTest, TheBufferedReaderSeeksInsideTheStreamOnly)
{
    ASSERT_TRUE(file.open(path("valid.ucf")));
    const ListedStream& expected = stream("big");
    CompoundStreamReader reader(file.openStream("big"));
    std::uint8_t bytes[3];
    // The targets go forwards and backwards, and a 3-byte read from 4095 or 8191 runs over a
    // multiple of 4096.
    for (const std::uint64_t at : {4095u, 9000u, 12u, 4096u, 8191u})
    {
        ASSERT_TRUE(reader.seek(at));
        ASSERT_TRUE(reader.read(bytes, 3)) << at;
        EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 3), slice(expected.content, at, 3)) << at;
    }
    EXPECT_FALSE(reader.seek(10000));
    // The refused seek keeps the position after the last read, 8191 + 3.
    EXPECT_EQ(reader.position(), 8194u);
    ASSERT_TRUE(reader.seek(9998));
    // Two bytes are left: the read fails, keeping what it could copy.
    EXPECT_FALSE(reader.read(bytes, 3));
    // So does a read past the window that the stream cannot satisfy.
    std::vector<std::uint8_t> tail(6000);
    ASSERT_TRUE(reader.seek(5000));
    EXPECT_FALSE(reader.read(tail.data(), tail.size()));
    // Unlike CompoundFileStream::read, which leaves its position alone on failure, the buffered
    // reader moves on by what it copied: 5000 of the 6000 bytes asked for, up to the end at 10000.
    EXPECT_EQ(reader.position(), expected.size);
    tail.resize(expected.size - 5000);
    EXPECT_EQ(tail, slice(expected.content, 5000, tail.size()));
}

// Random damage to a valid file gives refusals and read errors, never a crash, hang or huge
// allocation. Deterministic: the same damage on every run.
TEST_F(CompoundFileTest, RandomDamageGivesErrorsOnly)
{
    const std::vector<std::uint8_t> valid = folder->bytes("valid.ucf");
    // The C++ standard fixes the output of mt19937 for a given seed, which makes a failing round
    // repeatable.
    std::mt19937 random(20240611);
    int opened = 0;
    int refused = 0;
    for (int round = 0; round < 1500; ++round)
    {
        std::vector<std::uint8_t> damaged = valid;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c)
        {
            const std::size_t at = random() % damaged.size();
            switch (random() % 4)
            {
            case 0:
                damaged[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                break;
            case 1:
                damaged[at] = static_cast<std::uint8_t>(random());
                break;
            case 2:
                // A wild 64-bit value, as a damaged link or size would be.
                for (std::size_t k = at; k < std::min(at + 8, damaged.size()); ++k)
                    damaged[k] = static_cast<std::uint8_t>(random());
                break;
            default:
                // Cuts the file at a random place, which may be 0. The check after the switch then
                // ends the changes, since the next one would take a remainder by an empty size.
                damaged.resize(at);
                break;
            }
            if (damaged.empty())
                break;
        }
        folder->write("damaged.ucf", damaged);
        CompoundFile candidate;
        // Even rounds report read failures by exception and odd ones by return value, so both ways
        // meet damaged data.
        candidate.setThrowing(round % 2 == 0);
        if (!candidate.open(path("damaged.ucf")))
        {
            ++refused;
            continue;
        }
        ++opened;
        // Walks a copy of the entries, so the loop does not lean on the candidate's own list while
        // it opens streams.
        for (const CompoundFileEntry& entry : std::vector<CompoundFileEntry>(candidate.entries()))
        {
            try
            {
                CompoundStreamReader reader(candidate.openStream(entry.name));
                std::vector<std::uint8_t> chunk(4096);
                // Stops at the first failed read, and after 64 reads of at most 4096 bytes in any
                // case, so a wildly large damaged size cannot make the round long.
                for (int i = 0; i < 64 && reader.read(chunk.data(), 1 + random() % chunk.size()); ++i)
                {
                }
                CompoundFileStream* direct = candidate.openStream(entry.name);
                // A remainder by zero is undefined, so empty streams skip the seek. The results of
                // seek and read are ignored because damage may make either fail.
                if (entry.size > 0)
                    direct->seek(random() % entry.size);
                direct->read(chunk.data(), 1 + random() % chunk.size());
            }
            catch (const CompoundFileException& error)
            {
                EXPECT_EQ(error.code(), CompoundFile::kReadFailed);
            }
        }
    }
    // Both outcomes must be common: if nearly all files were refused, the reading code above would
    // hardly run, and if nearly none were, the header checks would go untested.
    EXPECT_GT(opened, 100);
    EXPECT_GT(refused, 100);
}

} // namespace
