/*
 * Tests ChannelRecord, which takes in the raw samples of a channel, and SampleSpillStore, which
 * keeps sample bytes in memory up to a threshold and in a temporary file beyond it. Bytes go in
 * through append or tail and commit, can be taken back with unwind, and end up in a BL5 item
 * through insertInto or insertData. The tests follow them along that path and compare with plain
 * vectors. They also check that the temporary file is gone once the store is destroyed or its data
 * inserted.
 */
#include "file_size_limit.h"
#include "process_channelrecord.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_fs.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>

namespace
{

using ryn::logger::ChannelRecord;
using ryn::logger::MultiplexDefinition;
using ryn::logger::SampleSpillStore;

std::vector<std::uint8_t> samples(ChannelRecord& record, std::size_t)
{
    // The record hands its data to an item in a session made for this call. The item lives in that
    // session, so its bytes are copied out before the reference is dropped.
    BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    BL5_appendItems(BL5_getRoot(session), 135, 1);
    BL5_Item item = BL5_getItem(BL5_getRoot(session), 135, 0);
    record.insertData(item);
    std::vector<std::uint8_t> bytes = Brindle5::Item(item).dataBytes();
    BL5_remRefCount(session);
    return bytes;
}

TEST(ChannelRecord, SwapsMostSignificantFirstSamplesUnlessMasked)
{
    const std::uint8_t sample[2] = {0x12, 0x34};
    ChannelRecord plain(0x0101);
    plain.appendSample(sample, 2);
    EXPECT_EQ(samples(plain, 2), (std::vector<std::uint8_t>{0x34, 0x12}));
    ChannelRecord masked(0x0101);
    // A byteMask with both bits set keeps the two bytes in the order they came; the record above,
    // without a mask, turns 12 34 into 34 12.
    masked.byteMask = 0x3;
    masked.appendSample(sample, 2);
    EXPECT_EQ(samples(masked, 2), (std::vector<std::uint8_t>{0x12, 0x34}));
}

TEST(SampleSpillStore, SpillsToItsOwnFileUnwindsFromItAndRemovesIt)
{
    ulvo::String path;
    {
        // Twelve bytes go into a store with a threshold of 8, so it has to open a file. The inner
        // scope ends the store before the last check looks for that file.
        SampleSpillStore store(L"Channel", 8);
        for (std::uint8_t i = 0; i < 6; ++i)
        {
            const std::uint8_t pair[2] = {i, static_cast<std::uint8_t>(i + 100)};
            store.append(pair, 2);
        }
        ASSERT_TRUE(store.hasFile());
        path = store.filePath();
        EXPECT_TRUE(std::filesystem::path(ulvo::toUtf8(path)).filename().string().starts_with("Channel-"));
        store.flush();
        // Space reserved ahead never shows as file bytes.
        EXPECT_EQ(std::filesystem::file_size(ulvo::toUtf8(path)), 12u);
        std::uint8_t last[2];
        // unwind removes the given number of bytes and then fills the buffer with the bytes that
        // are now last, not with those removed. Dropping the pair 5, 105 gives 4, 104, and the
        // next call gives 3, 103. The file shrinks with it, from 12 bytes to 10.
        ASSERT_TRUE(store.unwind(2, last));
        EXPECT_EQ(store.size(), 10u);
        EXPECT_EQ(std::filesystem::file_size(ulvo::toUtf8(path)), 10u);
        EXPECT_EQ(last[0], 4);
        EXPECT_EQ(last[1], 104);
        ASSERT_TRUE(store.unwind(2, last));
        EXPECT_EQ(last[0], 3);
        std::uint8_t tooMany[40];
        // Eight bytes are left, so 40 cannot be taken back and the call returns false.
        EXPECT_FALSE(store.unwind(40, tooMany));
    }
    EXPECT_FALSE(std::filesystem::exists(ulvo::toUtf8(path)));
}

TEST(SampleSpillStore, InsertedDataComesFromTheFileAndTheNameIsGone)
{
    BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    BL5_appendItems(BL5_getRoot(session), 135, 1);
    BL5_Item item = BL5_getItem(BL5_getRoot(session), 135, 0);
    SampleSpillStore store(L"Channel", 4);
    std::vector<std::uint8_t> expected;
    for (std::uint8_t i = 0; i < 50; ++i)
    {
        store.append(&i, 1);
        expected.push_back(i);
    }
    // The path is read before insertInto, after which the file can no longer be found under it.
    // The item must still deliver the 50 bytes, so its data cannot depend on that name.
    const ulvo::String path = store.filePath();
    ASSERT_EQ(store.insertInto(item), BL5_OK);
    EXPECT_FALSE(std::filesystem::exists(ulvo::toUtf8(path)));
    EXPECT_EQ(Brindle5::Item(item).dataBytes(), expected);
    BL5_remRefCount(session);
}

void checkPiecesWrittenAlongside(std::size_t threshold, int rounds)
{
    SampleSpillStore store(L"Channel", threshold);
    std::vector<std::uint8_t> expected;
    std::uint32_t seed = 7;
    for (int round = 0; round < rounds; ++round)
    {
        // The seed gives the same uneven pieces on each run, from 1 to 4000 bytes long. The first
        // has 333 bytes, enough for the unwind that already happens in round 0.
        seed = seed * 1103515245u + 12345u;
        std::vector<std::uint8_t> piece(1 + (seed >> 16) % 4000);
        for (std::uint8_t& byte : piece)
            byte = static_cast<std::uint8_t>(seed += 2654435761u);
        if (round % 2 == 0)
            store.append(piece.data(), piece.size());
        else
        {
            // The second way in: tail gives room for the bytes at the end of the store, and commit
            // counts them after they have been written there. The rounds alternate between this
            // and append, so both meet the same piece borders.
            std::memcpy(store.tail(piece.size()), piece.data(), piece.size());
            store.commit(piece.size());
        }
        expected.insert(expected.end(), piece.begin(), piece.end());
        if (round % 97 == 0)
        {
            // Takes three bytes off the store and the vector alike, then compares the buffer with
            // the new end of the vector.
            std::uint8_t last[3];
            ASSERT_TRUE(store.unwind(3, last));
            expected.resize(expected.size() - 3);
            EXPECT_TRUE(std::equal(last, last + 3, expected.end() - 3));
        }
        if (round % 211 == 210)
        {
            // Reads the last 5000 bytes back while filling goes on, so the range can include bytes
            // that are still in memory or on their way to the file. The first such read comes in
            // round 210, when far more than 5000 bytes are there and the subtraction cannot wrap.
            std::vector<std::uint8_t> back(5000);
            const std::uint64_t from = expected.size() - back.size();
            store.read(from, back.data(), back.size());
            EXPECT_TRUE(
                std::equal(back.begin(), back.end(), expected.begin() + static_cast<std::ptrdiff_t>(from)));
        }
    }
    ASSERT_TRUE(store.hasFile());
    EXPECT_EQ(store.size(), expected.size());
    BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    BL5_appendItems(BL5_getRoot(session), 135, 1);
    BL5_Item item = BL5_getItem(BL5_getRoot(session), 135, 0);
    ASSERT_EQ(store.insertInto(item), BL5_OK);
    EXPECT_TRUE(Brindle5::Item(item).dataBytes() == expected);
    BL5_remRefCount(session);
}

// Pieces are written by the spill writers while the store fills the next: several megabytes in
// uneven appends, unwinds and reads between them, end up as the same bytes kept in a vector. With
// the channels' threshold the memory kept until the first spill takes the pieces after it, and a
// store can end while that first piece is still being written.
TEST(SampleSpillStore, PiecesWrittenAlongsideKeepEveryByteInOrder)
{
    struct Case
    {
        std::size_t threshold;
        int rounds;
    };
    // A piece averages about 2000 bytes, so 3000 rounds give roughly 6 MB and 542 rounds a little
    // over 1 MB.
    for (const Case& test : {Case{1000, 3000}, Case{ChannelRecord::kSpillThreshold, 3000},
                             Case{ChannelRecord::kSpillThreshold, 542}})
    {
        SCOPED_TRACE(test.rounds);
        checkPiecesWrittenAlongside(test.threshold, test.rounds);
    }
}

void checkFailedWriteReachesUser(std::size_t threshold)
{
    // Declared before the store, so the limit still holds while the store is destroyed. The loop
    // offers 4 MiB against a limit of 512 KiB.
    const ryn::testing::FileSizeLimit limit(512 * 1024);
    ASSERT_TRUE(limit.held());
    std::string message;
    ulvo::String path;
    {
        SampleSpillStore store(L"Channel", threshold);
        const std::vector<std::uint8_t> piece(4096, 0x5A);
        try
        {
            for (int i = 0; i < 1024; ++i)
            {
                store.append(piece.data(), piece.size());
                // Remembered in each round because the store no longer exists when the path is
                // checked. It stays empty until the store has a file.
                path = store.filePath();
            }
            // A write may fail after the last append has returned; flush is the last point where
            // the store can still report it.
            store.flush();
        }
        catch (const ulvo::Exception& error)
        {
            message = error.what();
        }
    }
    EXPECT_THAT(message, ::testing::StartsWith("Failed to write temporary file "));
    EXPECT_FALSE(path.empty());
    EXPECT_FALSE(std::filesystem::exists(ulvo::toUtf8(path)));
}

// A file that cannot grow (here: the process's file size limit) fails the store's next write
// or flush with its message, on the thread that fills the store; the file goes with the store.
// With the channels' threshold the first piece already fails, while the store fills behind it.
TEST(SampleSpillStore, AFailedWriteReachesTheStoresUser)
{
    for (const std::size_t threshold : {std::size_t{16}, ChannelRecord::kSpillThreshold})
    {
        SCOPED_TRACE(threshold);
        checkFailedWriteReachesUser(threshold);
    }
}

TEST(ChannelRecord, MultiplexedSelectorFeedsOneSubChannelAndHoldsTheOthers)
{
    ChannelRecord source(0x1101);
    source.byteMask = 0x3;
    source.sampleLength = 2;
    // The mask 0x2 selects the second byte of a sample, and the selector is the four bits from bit
    // 0 of the first. Both definitions read the same selector bits, so they share one group, whose
    // sub-channels are looked up by selector value.
    MultiplexDefinition one{L"One", 0x2, 0, 4, 1, true};
    MultiplexDefinition two{L"Two", 0x2, 0, 4, 2, true};
    source.addMultiplex(one);
    source.addMultiplex(two);
    ASSERT_EQ(source.multiplexGroups.size(), 1u);
    auto& subs = source.multiplexGroups[0].subChannels;
    const std::uint8_t first[2] = {0x01, 0xAA};
    const std::uint8_t second[2] = {0x02, 0xBB};
    const std::uint8_t neither[2] = {0x03, 0xCC};
    source.appendSample(first, 2);
    source.appendSample(second, 2);
    source.appendSample(neither, 2);
    // Sub-channel 1 gets 0xAA from the first sample and repeats it while the selector is 2 and 3.
    // Sub-channel 2 holds 0 until its selector comes, then 0xBB. Both thus stay as long as the
    // source, three samples each.
    EXPECT_EQ(samples(*subs.at(1), 1), (std::vector<std::uint8_t>{0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(samples(*subs.at(2), 1), (std::vector<std::uint8_t>{0x00, 0xBB, 0xBB}));
    EXPECT_EQ(subs.at(1)->name, L"One");
}

TEST(ChannelRecord, MultiplexDefinitionsOutOfRangeAreRefused)
{
    ChannelRecord source(0x1101);
    source.byteMask = 0x3;
    // The three refusals are a mask bit outside the source's bytes, an empty mask, and a selector
    // from bit 60 with 5 bits, which would end at 65 and so past a 64-bit value.
    EXPECT_THROW(source.addMultiplex(MultiplexDefinition{L"Wide", 0x100, 0, 4, 1, true}), ulvo::Exception);
    EXPECT_THROW(source.addMultiplex(MultiplexDefinition{L"None", 0, 0, 4, 1, true}), ulvo::Exception);
    EXPECT_THROW(source.addMultiplex(MultiplexDefinition{L"Past", 0x1, 60, 5, 1, true}), ulvo::Exception);
}

} // namespace
