/*
 * Exercises the basic stream operations, a window over a parent stream and the rules in which
 * stream kinds differ. Memory streams supply bytes whose values mostly equal their offsets, so a
 * value read back tells where it came from. A slice and its parent share one position: moving
 * either shows in the other, and the slice tests check both sides. Expected errors are turned into
 * values so that their message and code can be compared.
 */
#include "ulvo_memorystream.h"
#include "ulvo_stream.h"

#include "memory_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ulvo;

namespace
{

std::vector<std::uint8_t> sequence(std::size_t count)
{
    // The counter is a byte and wraps, so element 256 is 0 again; the values equal their offsets
    // up to 255.
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

// Returns a copy of the exception, cut down to E when a derived type was thrown. An exception of
// another type passes through, and an action that throws nothing ends in logic_error, so either
// way the test fails.
template<class E>
E caught(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const E& error)
    {
        return error;
    }
    throw std::logic_error("expected exception not thrown");
}

// Counts the transfers so the chunking of copyFrom shows.
class CountingStream : public TDynamicMemStream
{
public:
    void read(void* dst, std::int64_t count) override
    {
        // The count is recorded before the call is forwarded, so a transfer that throws is listed
        // too.
        reads.push_back(count);
        TDynamicMemStream::read(dst, count);
    }
    void write(const void* src, std::int64_t count) override
    {
        writes.push_back(count);
        TDynamicMemStream::write(src, count);
    }
    std::vector<std::int64_t> reads;
    std::vector<std::int64_t> writes;
};

TEST(StreamTest, ValuesAreLittleEndianAndTheBigEndianHelperIsNot)
{
    TDynamicMemStream stream;
    stream.writeValue<std::uint32_t>(0x11223344);
    stream.writeValue<std::int16_t>(-2);
    stream.writeValue<std::uint64_t>(0x0102030405060708ULL);
    stream.writeUInt16BigEndian(0xA1B2);
    // The sum is 4 + 2 + 8 + 2. It is asserted because the next lines read 16 bytes through the
    // raw pointer.
    ASSERT_EQ(stream.size(), 16);
    const std::uint8_t* data = stream.data();
    EXPECT_EQ(
        std::vector<std::uint8_t>(data, data + 16),
        (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1, 0xA1, 0xB2}));

    ASSERT_TRUE(stream.seek(0, 0));
    std::uint32_t a = 0;
    std::int16_t b = 0;
    std::uint64_t c = 0;
    std::uint16_t d = 0;
    stream.readValue(a);
    stream.readValue(b);
    stream.readValue(c);
    stream.readValue(d);
    EXPECT_EQ(a, 0x11223344u);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0x0102030405060708ULL);
    // Written big endian as A1 B2 and read back little endian, the value comes out with its bytes
    // swapped.
    EXPECT_EQ(d, 0xB2A1);
}

TEST(StreamTest, ReadStringTakesExactlyTheLengthOrNothing)
{
    const std::string text = "header:payload";
    TConstMemRefStream stream(text.data(), static_cast<std::int64_t>(text.size()));
    std::string out = "unchanged";
    stream.readString(out, 7);
    EXPECT_EQ(out, "header:");

    out = "unchanged";
    // Seven of the 14 characters are left, so a request for 8 fails. Neither the string nor the
    // position may change, which is why the same stream can still deliver "payload" below.
    const auto error = caught<EReadError>([&] { stream.readString(out, 8); });
    EXPECT_EQ(error.message(), "Failed to read from stream: End of stream");
    EXPECT_EQ(error.code(), 38u);
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(stream.position(), 7);

    stream.readString(out, 7);
    EXPECT_EQ(out, "payload");
    stream.readString(out, 0);
    EXPECT_EQ(out, "");
}

TEST(StreamTest, CopyFromMovesThroughChunksOf8192)
{
    const auto bytes = sequence(20000);
    CountingStream source;
    source.write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Filling the source left it at its end; copyFrom reads from the current position, so it has
    // to be moved back first.
    ASSERT_TRUE(source.seek(100, 0));
    CountingStream target;
    target.copyFrom(source, 19000);
    // 19000 = 8192 + 8192 + 2616. The write that filled the source is in its own writes list and
    // doesn't disturb these counts.
    EXPECT_THAT(source.reads, ::testing::ElementsAre(8192, 8192, 2616));
    EXPECT_THAT(target.writes, ::testing::ElementsAre(8192, 8192, 2616));
    EXPECT_EQ(source.position(), 19100);
    ASSERT_EQ(target.size(), 19000);
    EXPECT_TRUE(std::equal(target.data(), target.data() + 19000, bytes.begin() + 100));
}

TEST(StreamTest, CopyFromPassesTheSourceErrorOn)
{
    const auto bytes = sequence(10);
    TConstMemRefStream source(bytes.data(), 10);
    TDynamicMemStream target;
    EXPECT_THROW(target.copyFrom(source, 11), EReadError);
    std::uint8_t buffer[4];
    TMemRefStream small(buffer, 4);
    // The refused read above left the source at 0, so its ten bytes can be read here and the error
    // comes from the four-byte target.
    EXPECT_THROW(small.copyFrom(source, 10), EWriteError);
}

TEST(StreamTest, CloneIsRefusedUnlessTheKindSupportsIt)
{
    TDynamicMemStream parent;
    TStreamSlice slice(parent, 0, 0);
    const auto error = caught<Exception>([&] { slice.clone(); });
    EXPECT_EQ(error.message(), "Stream clone not implemented");
}

TEST(StreamTest, StreamErrorsAreLoggedOnceAndKeepTheirCodeWhenCopied)
{
    // The log has to be installed before the first exception is built, because construction makes
    // the entry. The copy adds none, hence the single expected text.
    ulvo::testing::InstalledMemoryLog log;
    const EWriteError original("Failed to write to stream", 38);
    const EWriteError copy(original);
    EXPECT_EQ(copy.code(), 38u);
    EXPECT_EQ(copy.message(), "Failed to write to stream");
    EXPECT_THAT(log.texts(), ::testing::ElementsAre("<Error> :ulvo::Exception: Failed to write to stream"));
    static_assert(std::is_base_of_v<Exception, EStreamError> && std::is_base_of_v<EStreamError, EReadError>);
}

// A parent of 200 bytes (byte i holds i) with a slice over [100, 110].
class SliceTest : public ::testing::Test
{
protected:
    SliceTest()
    {
        const auto bytes = sequence(200);
        parent.write(bytes.data(), 200);
        // The write leaves the parent at 200, outside the window; the tests rely on starting at
        // slice position 0.
        parent.seek(100, 0);
    }

    TDynamicMemStream parent;
    // Declared after parent because it refers to it. It is built before the constructor body fills
    // the parent, so the bounds 100 and 110 are accepted while the parent is still empty.
    TStreamSlice slice{parent, 100, 110};
};

TEST_F(SliceTest, SizeAndPositionAreThoseOfTheWindow)
{
    EXPECT_EQ(slice.size(), 10);
    EXPECT_EQ(slice.position(), 0);
    std::uint8_t byte = 0;
    slice.readValue(byte);
    EXPECT_EQ(byte, 100);
    EXPECT_EQ(slice.position(), 1);
}

TEST_F(SliceTest, SeekFollowsTheSliceRule)
{
    EXPECT_TRUE(slice.seek(0, 2));
    EXPECT_EQ(parent.position(), 110);
    // Origin 2 counts backwards from the end of the window: 110 - 3 = 107. A negative offset
    // therefore points behind the end and is refused, as in seek(-1, 2) below.
    EXPECT_TRUE(slice.seek(3, 2));
    EXPECT_EQ(parent.position(), 107);
    EXPECT_TRUE(slice.seek(2, 1));
    EXPECT_EQ(parent.position(), 109);
    EXPECT_FALSE(slice.seek(11, 0));
    EXPECT_FALSE(slice.seek(-1, 2));
    EXPECT_FALSE(slice.seek(11, 2));
    // 109 + 2 = 111 lies one past the end position 110, which itself is still a valid target.
    EXPECT_FALSE(slice.seek(2, 1));
    EXPECT_EQ(parent.position(), 109);
    EXPECT_TRUE(slice.seek(10, 0));
    EXPECT_EQ(slice.position(), 10);
    // Any other origin names a position of the parent.
    EXPECT_TRUE(slice.seek(105, 7));
    EXPECT_EQ(slice.position(), 5);
    EXPECT_FALSE(slice.seek(5, 7));
    // Adding these extremes to a window bound would overflow a signed 64-bit value, so they must
    // be refused before such a sum is formed.
    EXPECT_FALSE(slice.seek(INT64_MAX, 0));
    EXPECT_FALSE(slice.seek(INT64_MIN, 2));
    EXPECT_EQ(slice.position(), 5);
}

// The same calls mean different things on a memory stream and on a slice of equal size.
TEST_F(SliceTest, SeekRulesDifferFromTheMemoryRule)
{
    const auto bytes = sequence(10);
    TConstMemRefStream memory(bytes.data(), 10);
    struct Case
    {
        std::int64_t offset;
        int origin;
        bool memoryResult;
        std::int64_t memoryPosition;
        bool sliceResult;
        std::int64_t slicePosition;
    };
    // Each case starts with both streams at position 4.
    const Case cases[] = {
        {0, 2, true, 10, true, 10}, {3, 2, false, 4, true, 7},   {-3, 2, true, 7, false, 4},
        {6, 1, true, 10, true, 10}, {7, 1, false, 4, false, 4},  {102, 5, true, 4, true, 2},
        {2, 5, true, 4, false, 4},  {10, 0, true, 10, true, 10}, {-1, 0, false, 4, false, 4},
    };
    // With offset 3 and origin 2 the memory stream aims at 10 + 3 = 13, refuses and stays at 4,
    // while the slice goes to 10 - 3 = 7. With offset 102 and origin 5 the memory stream reports
    // success without moving, while the slice takes 102 as a parent position and lands on 2.
    for (const Case& c : cases)
    {
        ASSERT_TRUE(memory.seek(4, 0));
        ASSERT_TRUE(slice.seek(4, 0));
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " origin " << c.origin);
        EXPECT_EQ(memory.seek(c.offset, c.origin), c.memoryResult);
        EXPECT_EQ(memory.position(), c.memoryPosition);
        EXPECT_EQ(slice.seek(c.offset, c.origin), c.sliceResult);
        EXPECT_EQ(slice.position(), c.slicePosition);
    }
}

TEST_F(SliceTest, ReadsStopAtTheEndOfTheWindow)
{
    std::uint8_t buffer[11] = {};
    slice.seek(4, 0);
    // 4 + 7 = 11 exceeds the window of 10. The parent does hold that byte, so the limit must come
    // from the slice, and the request is refused as a whole.
    const auto error = caught<EReadError>([&] { slice.read(buffer, 7); });
    EXPECT_EQ(error.message(), "Failed to read from stream: End of stream");
    EXPECT_EQ(error.code(), 38u);
    EXPECT_EQ(slice.position(), 4);
    slice.read(buffer, 6);
    EXPECT_EQ(buffer[0], 104);
    EXPECT_EQ(buffer[5], 109);
    EXPECT_EQ(slice.position(), 10);
    EXPECT_THROW(slice.read(buffer, 1), EReadError);
}

TEST_F(SliceTest, AParentMovedOutsideTheWindowIsNotReadThroughTheSlice)
{
    std::uint8_t byte = 0;
    parent.seek(90, 0);
    // Position 90 lies before the window, so a check against the upper bound alone would let the
    // transfer through.
    EXPECT_THROW(slice.read(&byte, 1), EReadError);
    EXPECT_THROW(slice.write(&byte, 1), EWriteError);
    EXPECT_EQ(parent.position(), 90);
}

TEST_F(SliceTest, WritesAreBoundedByTheWindow)
{
    const std::uint8_t ones[4] = {1, 1, 1, 1};
    slice.seek(8, 0);
    // Bytes 108 and 109 would still fit, but a write that reaches beyond the window stores none of
    // its bytes: 108 keeps its value.
    const auto error = caught<EWriteError>([&] { slice.write(ones, 4); });
    EXPECT_EQ(error.message(), "Failed to write to stream");
    EXPECT_EQ(error.code(), 38u);
    EXPECT_EQ(parent.data()[108], 108);
    EXPECT_EQ(parent.data()[110], 110);
    EXPECT_EQ(parent.size(), 200);
    EXPECT_EQ(slice.position(), 8);

    slice.write(ones, 2);
    EXPECT_EQ(parent.data()[109], 1);
    EXPECT_EQ(parent.data()[110], 110);
    EXPECT_EQ(slice.position(), 10);
}

TEST(StreamSliceTest, BadBoundsAreRefused)
{
    TDynamicMemStream parent;
    // The end may equal the start, as the empty slice in the clone test shows, but may not lie
    // before it.
    EXPECT_THROW(TStreamSlice(parent, 10, 9), std::invalid_argument);
    EXPECT_THROW(TStreamSlice(parent, -1, 9), std::invalid_argument);
}

} // namespace
