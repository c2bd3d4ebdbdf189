/*
 * Damages a small log at random, thousands of times over, and runs the reader across whatever
 * still opens. What is read is not checked: a round passes when the reader returns or raises a
 * standard exception. One seeded generator drives both the damage and the reads, so a run repeats
 * exactly, but a change in how often the exercise draws from it also changes the later rounds.
 */
#include "log_kporeader.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

// Every stream of the fixture lies in one block after the 1024-byte directory block.
constexpr std::size_t kKpoFuzzDirectoryBlock = 1024;

void kpoFuzzExercise(ryn::RynKpoReader& reader, std::mt19937_64& random)
{
    std::vector<std::uint64_t> values(256);
    std::vector<std::uint64_t> times(256);
    for (std::uint64_t c = 0; c < reader.channels().size(); ++c)
    {
        // Channels may share a stream, so one stream can be run through more than once.
        ryn::KpoReaderStream& stream = *reader.streamForChannel(c);
        stream.seekBytes(0);
        std::uint64_t total = 0;
        // The cap keeps a damaged sample count from holding the loop for long: it stops at a short
        // read or after 391 full ones, 100096 values.
        while (total < 100000 && stream.read64(values.data(), times.data(), values.size()) == values.size())
            total += values.size();
        for (int k = 0; k < 8; ++k)
        {
            // Four seeks fall near the times of a small log, four anywhere in 64 bits.
            stream.seekTicks(k < 4 ? random() % 20000 : random());
            stream.read16(values.data(), k % 2 ? times.data() : nullptr, 3);
            // Adding 2 lets the position reach the end and one byte past it, and keeps the divisor
            // above zero for an empty stream.
            stream.seekBytes(random() % (stream.dataSize() + 2));
            stream.read8(values.data(), times.data(), 2);
        }
        stream.endMicroseconds();
        reader.channels()[c]->getSampleLayout();
    }
    reader.file().duration();
}

TEST(KpoMutations, DamagedHeadersAndStreamsAreReadOrRefused)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo"));
    const std::vector<std::uint8_t> image = folder.bytes("fuzz.kpo");
    ASSERT_GT(image.size(), kKpoFuzzDirectoryBlock);
    const std::uint8_t interesting[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x24};
    std::mt19937_64 random(4242);
    int opened = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<std::uint8_t> mutated = image;
        // Damage starts behind the directory, so the streams can still be found and it is their
        // contents that are tested.
        const std::size_t span = image.size() - kKpoFuzzDirectoryBlock;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k)
        {
            const std::size_t at = kKpoFuzzDirectoryBlock + random() % span;
            if (random() % 2)
                mutated[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            else
                mutated[at] = interesting[random() % std::size(interesting)];
        }
        // Counts, sizes and times: whole words set to extremes.
        if (round % 5 == 0)
        {
            // The last 8 bytes are left out of the range so that a full word still fits inside the
            // image.
            const std::size_t at = kKpoFuzzDirectoryBlock + (random() % (span - 8));
            const std::uint64_t word = random() % 3 == 0 ? ~0ull : (random() % 2 ? 0x7FFFFFFFull : random());
            std::memcpy(&mutated[at], &word, random() % 2 ? 4 : 8);
        }
        folder.write("mutated.kpo", mutated);
        ryn::RynKpoReader reader;
        try
        {
            if (reader.open(folder.path("mutated.kpo")))
            {
                // Counted before the exercise, so a log that opens and raises later still counts
                // as opened.
                ++opened;
                kpoFuzzExercise(reader, random);
            }
        }
        catch (const std::exception&)
        {
            // A refusal with a message is a fine answer to a damaged header.
        }
    }
    // Most mutations leave a readable log: the loop reached the readers.
    EXPECT_GT(opened, 1000);
}

} // namespace
