/*
 * Checks that opening a log finds the end of its variable-rate stream where a plain walk of the
 * block chain finds it, and that values read back complete through such chains. A generated image
 * is damaged in memory, written out, then measured twice: once through the log reader and once by
 * seeking the raw compound stream to its last record. Both answers share one comparable result
 * type, in which a raised exception is an outcome of its own. The list of block offsets that comes
 * with each log tells the tests which eight bytes to overwrite.
 */
#include "log_kporeader.h"

#include "ulvo_compoundfile.h"
#include "ulvo_compoundstreamreader.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{

// A block's first 8 bytes hold its link, which leaves 52 for data: 3000 blocks carry 156000 bytes,
// or 19500 records of 8. As 52 is no multiple of 8, records run across block ends.
constexpr std::uint64_t kChainBlock = 60;
constexpr std::uint64_t kChainRecord = 8;

struct KpoChainEnd
{
    // Takes part in the comparison, so a raise on one side matches only a raise on the other,
    // whatever time was found.
    bool threw = false;
    std::uint64_t micros = 0;

    bool operator==(const KpoChainEnd&) const = default;
};

// Offsets are parsed until the first failure, so an absent list comes back empty; the caller's
// check of the count catches that before an index is used.
std::vector<std::uint64_t> kpoChainBlocks(const ulvo::testing::FixtureFolder& folder, const std::string& name)
{
    std::vector<std::uint64_t> blocks;
    std::ifstream in(folder.path(name + ".blocks"));
    for (std::uint64_t offset = 0; in >> offset;)
        blocks.push_back(offset);
    return blocks;
}

// The stream stays owned by the file, so the pointer must not outlive it. Callers dereference the
// result at once and therefore need a log that has a variable-rate stream.
ryn::KpoReaderStream* kpoVariableStream(const ryn::KpoFile& file)
{
    for (const auto& stream : file.streams())
        if (!stream->isFixedRate())
            return stream.get();
    return nullptr;
}

// The end as a plain walk of the chain reads it: the offset word of the last whole record, added
// to its block's time; the last block's time when the walk cannot reach the word; and a failed
// file read raises.
KpoChainEnd kpoWalkedEnd(const std::string& path, const ryn::KpoStreamHeader& header)
{
    KpoChainEnd end;
    try
    {
        ulvo::CompoundFile file;
        EXPECT_TRUE(file.open(ulvo::fromUtf8(path.c_str())));
        ulvo::CompoundStreamReader reader(file.openStream("Variable.ucd"));
        const std::uint64_t last = (reader.streamSize() / kChainRecord - 1) * kChainRecord;
        // Needs at least one position record. The loop below keeps the last one listed whose
        // position is not past the word: with 156000 bytes the word lies at 155992.
        const ryn::KpoPositionRecord* block = &header.records.front();
        for (const ryn::KpoPositionRecord& record : header.records)
            if (record.position <= last)
                block = &record;
        std::uint8_t word[4] = {};
        const bool read = reader.seek(last) && reader.read(word, sizeof(word));
        std::uint32_t offset = 0;
        std::memcpy(&offset, word, sizeof(offset));
        // The offset is added only when the word was really read; otherwise it is still zero and
        // belongs to no sample, so the last record's time stands alone.
        end.micros = *header.ticksToMicroseconds(read ? block->time + offset : header.records.back().time);
    }
    catch (const std::exception&)
    {
        end.threw = true;
    }
    return end;
}

KpoChainEnd kpoOpenedEnd(const std::string& path)
{
    KpoChainEnd end;
    try
    {
        ryn::KpoFile file;
        EXPECT_TRUE(file.open(ulvo::fromUtf8(path.c_str())));
        // Only the open and this call are compared with the walk; the duration covers the whole
        // log, so it may be later than this stream's end but not earlier.
        end.micros = kpoVariableStream(file)->endMicroseconds();
        EXPECT_GE(file.durationMicroseconds(), end.micros);
    }
    catch (const std::exception&)
    {
        end.threw = true;
    }
    return end;
}

// The links of a chain laid out in equal steps, or in steps that change now and then, damaged in
// every way a walk meets: the end the open finds is the walk's, raising where the walk raises.
TEST(KpoChains, VariableStreamEndsWhereAWalkOfItsChainEnds)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo-chains"));
    for (const std::string layout : {"steady", "changing"})
    {
        const std::vector<std::uint8_t> image = folder.bytes(layout + ".kpo");
        const std::vector<std::uint64_t> blocks = kpoChainBlocks(folder, layout);
        ASSERT_EQ(blocks.size(), 3000u);
        const std::uint64_t n = blocks.size();
        ryn::KpoFile plain;
        ASSERT_TRUE(plain.openStreamsOnly(ulvo::fromUtf8(folder.path(layout + ".kpo").c_str())));
        // Taken from the undamaged log, so the walk has intact position records to work with in
        // each case. It is a copy and stays valid while the damaged files come and go.
        const ryn::KpoStreamHeader header = kpoVariableStream(plain)->header();
        struct Damage
        {
            const char* what;
            std::uint64_t block;
            // Empty leaves the links as they are, and the block number then only labels the case.
            // A link of 0 is a value to write, which is why the field is optional.
            std::optional<std::uint64_t> link;
            // New length of the file in bytes, 0 for no cut. A cut at a block's offset plus 30
            // falls in its data, one at plus 4 in the middle of its link.
            std::uint64_t cutAt = 0;
        };
        const Damage damages[] = {
            {"none", 0, std::nullopt},
            {"ends early", 17, 0},
            {"ends early", 41, 0},
            {"ends early", 1500, 0},
            {"points back", 20, blocks[20] - kChainBlock},
            {"points back", 905, blocks[905] - 1},
            {"last points back", n - 1, blocks[n - 1] - kChainBlock},
            {"last points far on", n - 1, ~std::uint64_t(0) - 200},
            {"past the file", 30, image.size() + 4096},
            {"past the file", 2000, image.size() + 4096},
            {"skips a block", 500, blocks[502]},
            {"skips a block", n - 3, blocks[n - 1]},
            {"into the padding", 1200, blocks[1200] + kChainBlock},
            {"file cut", 0, std::nullopt, blocks[1000] + 30},
            {"file cut", 0, std::nullopt, blocks[n - 1] + 4},
        };
        for (const Damage& damage : damages)
        {
            SCOPED_TRACE(layout + ": " + damage.what + " at " + std::to_string(damage.block));
            std::vector<std::uint8_t> damaged = image;
            if (damage.link)
                std::memcpy(&damaged[blocks[damage.block]], &*damage.link, 8);
            if (damage.cutAt != 0)
                damaged.resize(damage.cutAt);
            folder.write("damaged.kpo", damaged);
            const std::string path = folder.path("damaged.kpo");
            EXPECT_EQ(kpoOpenedEnd(path), kpoWalkedEnd(path, header));
        }
        // The undamaged end is the last sample's own time.
        const KpoChainEnd whole = kpoOpenedEnd(folder.path(layout + ".kpo"));
        EXPECT_FALSE(whole.threw);
        // In milliseconds this is 194000 + 693 = 194693: the start of the last of 195 groups of
        // 100 samples, plus 99 steps of 7.
        EXPECT_EQ(whole.micros, (194 * 1000 + 99 * 7 + 0) * 1000u);
    }
}

// Reads ahead end at block ends wherever they can: the values read in long steps and short ones
// are still every stored value in order, records cut by block ends included.
TEST(KpoChains, StepsThroughChainsOfSmallBlocksGiveEveryValue)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo-chains"));
    for (const std::string layout : {"steady", "changing"})
        for (const std::size_t step : {std::size_t(2048), std::size_t(7)})
        {
            SCOPED_TRACE(layout + " in steps of " + std::to_string(step));
            ryn::KpoFile file;
            ASSERT_TRUE(file.open(ulvo::fromUtf8(folder.path(layout + ".kpo").c_str())));
            for (const auto& stream : file.streams())
            {
                const bool variable = !stream->isFixedRate();
                std::vector<std::uint32_t> values(step);
                std::vector<std::uint32_t> all;
                ASSERT_TRUE(stream->seekBytes(0));
                // A short read ends the loop. 19500 values in steps of 2048 give nine full reads
                // and one of 1068; a count that divided evenly would take one more read, returning
                // 0.
                for (std::size_t got = step; got == step;)
                {
                    got = stream->read32(values.data(), nullptr, step);
                    all.insert(all.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(got));
                }
                ASSERT_EQ(all.size(), variable ? 19500u : 40000u);
                // Neighbouring values differ by one, so a lost, repeated or swapped record shows
                // at its own index.
                for (std::size_t i = 0; i < all.size(); ++i)
                    ASSERT_EQ(all[i], variable ? 0x3F800000u + i : i & 0xFFFF) << i;
            }
        }
}

} // namespace
