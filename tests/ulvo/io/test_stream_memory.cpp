/*
 * Holds the memory-backed streams to one contract for seeking, reading, writing, growing and
 * cloning. Factories build each of the four kinds afresh with the same ten bytes at position 0, so
 * one loop body can check them alike. Typed tests repeat the growth rules for the two kinds that
 * own their storage; the rest cover what views and the dynamic buffer add. Refused calls are
 * followed by checks of position or content, because a failure must leave the stream as it was.
 */
#include "ulvo_memorystream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ulvo;

namespace
{

const std::string kTen = "0123456789";

// The four memory kinds, each holding the ten bytes of kTen at position 0.
struct Kind
{
    const char* name;
    std::function<std::unique_ptr<TStream>()> make;
};

std::vector<Kind> kinds()
{
    // Static, so the view made below still points at live bytes after this function returns. The
    // factory refills it on each call, which also means that two "ref" streams alive together
    // would share their bytes.
    static std::string writable = kTen;
    return {
        {"string",
         []
         {
             auto s = std::make_unique<TStdStringStream>();
             s->write(kTen.data(), 10);
             // The write leaves the position at 10, while a view starts at 0.
             s->seek(0, 0);
             return std::unique_ptr<TStream>(std::move(s));
         }},
        {"const ref", [] { return std::make_unique<TConstMemRefStream>(kTen.data(), 10); }},
        {"ref",
         []
         {
             writable = kTen;
             return std::make_unique<TMemRefStream>(writable.data(), 10);
         }},
        {"dynamic",
         []
         {
             auto s = std::make_unique<TDynamicMemStream>();
             s->write(kTen.data(), 10);
             s->seek(0, 0);
             return std::unique_ptr<TStream>(std::move(s));
         }},
    };
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end. From position 4,
// offset 6 with origin 1 lands on 10 and is accepted; offset -11 with origin 2 would land on -1,
// so it returns false and the position stays 4.
TEST(MemoryStreamTest, SeekAllowsZeroToTheLengthInclusive)
{
    struct Case
    {
        // The 64-bit extremes are included because 4 + LLONG_MAX does not fit the type; the range
        // test must refuse it without relying on the sum.
        std::int64_t offset;
        // An origin outside 0 to 2 reports success but moves nothing, as the cases with 3 and -1
        // expect.
        int origin;
        bool result;
        std::int64_t position;
    };
    // Each case starts at position 4.
    const Case cases[] = {
        {10, 0, true, 10}, {11, 0, false, 4}, {-1, 0, false, 4},        {0, 0, true, 0},
        {0, 2, true, 10},  {1, 2, false, 4},  {-10, 2, true, 0},        {-11, 2, false, 4},
        {6, 1, true, 10},  {-4, 1, true, 0},  {-5, 1, false, 4},        {7, 1, false, 4},
        {3, 3, true, 4},   {3, -1, true, 4},  {LLONG_MIN, 2, false, 4}, {LLONG_MAX, 1, false, 4},
    };
    for (const Kind& kind : kinds())
    {
        auto stream = kind.make();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message()
                         << kind.name << ": offset " << c.offset << " origin " << c.origin);
            ASSERT_TRUE(stream->seek(4, 0));
            EXPECT_EQ(stream->seek(c.offset, c.origin), c.result);
            EXPECT_EQ(stream->position(), c.position);
        }
    }
}

// From position 6 four bytes remain, so a read of 5 throws and a read of 4 ends exactly at 10.
TEST(MemoryStreamTest, AShortReadMovesNothingAndAnExactOneEndsAtTheEnd)
{
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        auto stream = kind.make();
        ASSERT_TRUE(stream->seek(6, 0));
        char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
        try
        {
            stream->read(buffer, 5);
            ADD_FAILURE() << "no exception";
        }
        catch (const EReadError& error)
        {
            EXPECT_EQ(error.message(), "Failed to read from stream");
            EXPECT_EQ(error.code(), 38u);
        }
        // The x filling would reveal a partial copy of the four bytes that were available.
        EXPECT_EQ(std::string(buffer, 8), "xxxxxxxx");
        EXPECT_EQ(stream->position(), 6);
        EXPECT_THROW(stream->read(buffer, -1), EReadError);

        stream->read(buffer, 4);
        EXPECT_EQ(std::string(buffer, 4), "6789");
        EXPECT_EQ(stream->position(), 10);
        // Reading nothing at the very end is a success, not a read past it.
        stream->read(buffer, 0);
        EXPECT_EQ(stream->position(), 10);
    }
}

TEST(MemoryStreamTest, FixedViewsRefuseWritesThatDoNotFit)
{
    TConstMemRefStream readOnly(kTen.data(), 10);
    try
    {
        readOnly.write("a", 1);
        ADD_FAILURE() << "no exception";
    }
    catch (const EWriteError& error)
    {
        EXPECT_EQ(error.message(), "Failed to write to read-only stream");
        EXPECT_EQ(error.code(), 19u);
    }

    std::string memory = kTen;
    TMemRefStream stream(memory.data(), 10);
    // Three bytes are left from here: four are refused without storing the part that fits, and
    // three fill the view to its end.
    stream.seek(7, 0);
    try
    {
        stream.write("abcd", 4);
        ADD_FAILURE() << "no exception";
    }
    catch (const EWriteError& error)
    {
        EXPECT_EQ(error.message(), "Failed to write to stream");
        EXPECT_EQ(error.code(), 38u);
    }
    EXPECT_EQ(memory, kTen);
    EXPECT_EQ(stream.position(), 7);
    stream.write("abc", 3);
    EXPECT_EQ(memory, "0123456abc");
    EXPECT_EQ(stream.size(), 10);
}

// The growing kinds with a given cap.
template<class S>
class GrowingStreamTest : public ::testing::Test
{
};
using GrowingKinds = ::testing::Types<TStdStringStream, TDynamicMemStream>;
TYPED_TEST_SUITE(GrowingStreamTest, GrowingKinds);

// Writing 3 bytes at position 4 of 6 replaces two and appends one, giving size 7.
TYPED_TEST(GrowingStreamTest, WritesOverwriteThenGrow)
{
    TypeParam stream;
    stream.write("abcdef", 6);
    ASSERT_TRUE(stream.seek(4, 0));
    stream.write("XYZ", 3);
    EXPECT_EQ(stream.size(), 7);
    EXPECT_EQ(stream.position(), 7);
    std::string out;
    stream.seek(0, 0);
    stream.readString(out, 7);
    EXPECT_EQ(out, "abcdXYZ");
}

// With a cap of 8 and 5 bytes stored, 4 more would make 9 and throw, while 3 more reach the cap
// exactly.
TYPED_TEST(GrowingStreamTest, TheCapIsInclusiveAndAFailedGrowthChangesNothing)
{
    TypeParam stream(8);
    stream.write("abcde", 5);
    EXPECT_THROW(stream.write("fghi", 4), std::domain_error);
    EXPECT_EQ(stream.size(), 5);
    EXPECT_EQ(stream.position(), 5);
    stream.write("fgh", 3);
    EXPECT_EQ(stream.size(), 8);
    stream.seek(2, 0);
    stream.write("CDEFGH", 6); // rewriting up to the cap needs no growth
    try
    {
        stream.write("!", 1);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::domain_error& error)
    {
        EXPECT_STREQ(error.what(), "Resize of buffer exceeds size limit");
    }
    EXPECT_THROW(stream.write("!", -1), EWriteError);
}

TYPED_TEST(GrowingStreamTest, TheDefaultCapIs16777215Bytes)
{
    TypeParam stream;
    const std::vector<char> block(kMemoryStreamLimit, 'a');
    stream.write(block.data(), kMemoryStreamLimit);
    EXPECT_EQ(stream.size(), 16777215);
    EXPECT_THROW(stream.write("b", 1), std::domain_error);
    EXPECT_EQ(stream.size(), 16777215);
}

// The copy starts at 2, so two bytes take it to 4 and three more would need 7, over the inherited
// cap of 6. The original still reads its own "cdef", so the content is not shared.
TYPED_TEST(GrowingStreamTest, ACloneCopiesContentPositionAndCap)
{
    TypeParam stream(6);
    stream.write("abcdef", 6);
    stream.seek(2, 0);
    auto copy = stream.clone();
    EXPECT_EQ(copy->position(), 2);
    EXPECT_EQ(copy->size(), 6);
    copy->write("XY", 2);
    EXPECT_THROW(copy->write("XYZ", 3), std::domain_error);
    std::string out;
    stream.readString(out, 4);
    EXPECT_EQ(out, "cdef");
}

TEST(MemoryStreamTest, ViewClonesShareTheCallerMemory)
{
    std::string memory = kTen;
    TMemRefStream stream(memory.data(), 10);
    stream.seek(3, 0);
    auto copy = stream.clone();
    EXPECT_EQ(copy->position(), 3);
    copy->write("x", 1);
    EXPECT_EQ(memory, "012x456789");
    EXPECT_EQ(stream.position(), 3);

    TConstMemRefStream readOnly(memory.data(), 10);
    readOnly.seek(8, 0);
    auto readCopy = readOnly.clone();
    std::string out;
    readCopy->readString(out, 2);
    EXPECT_EQ(out, "89");
}

// The view points into the caller's memory, so the image must outlive it. After 12 of the 19
// bytes, 7 remain: asking for 8 throws and leaves the position at 12.
TEST(MemoryStreamTest, ViewTakesTheNextBytesWithoutCopying)
{
    const std::string image = "ULVO-SETUP01payload";
    TConstMemRefStream stream(image.data(), static_cast<std::int64_t>(image.size()));
    const std::string_view header = stream.view<12>();
    EXPECT_EQ(header, "ULVO-SETUP01");
    EXPECT_EQ(header.data(), image.data());
    EXPECT_EQ(stream.position(), 12);
    EXPECT_THROW(stream.view<8>(), EReadError);
    EXPECT_EQ(stream.position(), 12);
    EXPECT_EQ(stream.view<7>(), "payload");
}

// The storage changes owner without being copied, hence the same address. The stream is left empty
// at position 0 and can be written again.
TEST(MemoryStreamTest, TheDynamicBufferCanBeTakenOver)
{
    TDynamicMemStream stream;
    stream.write("abc", 3);
    const std::uint8_t* storage = stream.data();
    cbuffer<std::uint8_t> taken;
    stream.takeBuffer(taken);
    EXPECT_EQ(taken.data(), storage);
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(stream.size(), 0);
    EXPECT_EQ(stream.position(), 0);
    stream.write("d", 1);
    EXPECT_EQ(stream.size(), 1);
}

} // namespace
