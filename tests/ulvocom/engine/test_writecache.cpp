// The write cache alone, driven by hand with a protocol that carries at most 8 bytes a frame,
// and the range cursor.
#include "console_app.h"
#include "engine_sim.h"

#include "ulvocom_memoryrangecursor.h"
#include "ulvocom_writecache.h"

#include <gtest/gtest.h>

#include <deque>

using enginetest::MediatorEvent;
using ulvocom::EcuDataRef;
using ulvocom::Operation;
using ulvocom::comms::MemoryRangeCursor;
using ulvocom::comms::WriteCache;

namespace
{

using CacheBytes = std::vector<std::uint8_t>;

// Frames carry 8 bytes; nothing else of it is used.
class EightByteProtocol : public ulvocom::IProtocol
{
public:
    using Descriptor = ulvocom::ProtocolDescriptor;
    // Leaves the buffer alone: these tests look at the operations themselves and do not need
    // frames.
    void encodeCommand(const Descriptor&, std::vector<std::uint8_t>&, const Operation&) const override {}
    std::uint32_t parseFrame(const Descriptor&, ulvocom::Bytes, Operation*,
                             ulvocom::ByteBuffer*) const override
    {
        return 0;
    }
    bool responseIncomplete(const Descriptor&, const Operation&, ulvocom::Bytes, int&) const override
    {
        return false;
    }
    bool commandIncomplete(const Descriptor&, const Operation&, ulvocom::Bytes, int&) const override
    {
        return false;
    }
    std::uint32_t responseLength(const Descriptor&, const Operation&) const override { return 0; }
    std::uint32_t commandLength(const Descriptor&, const Operation&, std::uint32_t) const override
    {
        return 0;
    }
    ulvocom::ResponseValidator responseValidator(const Descriptor&, const Operation&) const override
    {
        return {};
    }
    // The one method that shapes the results below: it cuts each operation to 8 bytes, so 20 bytes
    // need three operations of 8, 8 and 4.
    void limitSize(const Descriptor&, Operation& op) const override
    {
        op.ref.byteCount = std::min<std::uint32_t>(op.ref.byteCount, 8);
    }
    bool isControlCommand(const Descriptor&, const Operation&) const override { return false; }
    bool usesExtendedForm(const Descriptor&, const Operation&) const override { return true; }
    std::uint32_t maxAddress() const override { return 0xFFFFFFFF; }
};

// What a test puts into the cache, in the order of writing. SentWrite has the same fields but
// stands for what comes out.
struct CachedWrite
{
    std::uint16_t page;
    std::uint32_t address;
    CacheBytes bytes;
};

struct SentWrite
{
    std::uint16_t page;
    std::uint32_t address;
    CacheBytes bytes;
    bool operator==(const SentWrite&) const = default;
};

// Lets a failed comparison print the write in readable form. The hex setting lasts through the
// bytes and is undone at the end, so later output on the stream stays decimal.
std::ostream& operator<<(std::ostream& out, const SentWrite& s)
{
    out << "page " << s.page << " at 0x" << std::hex << s.address << ":";
    for (const auto b : s.bytes)
        out << ' ' << int(b);
    return out << std::dec;
}

// Plays the part of the engine's send loop by hand: fill takes an operation from the cache,
// inFlight keeps it, and complete reports its result. A test thereby decides the order in which
// answers arrive.
class WriteCacheTest : public ulvo::testing::ConsoleAppTest
{
protected:
    WriteCacheTest()
    {
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<ulvocom::comms::UlvoComms>(
            record, std::make_shared<enginetest::SimSerialFactory>("/dev/null", false));
        // Set before the cache is created on this engine, so that operations are limited to 8
        // bytes from the start.
        engine->gateway().setProtocol(ulvocom::ProtocolDescriptor{&protocol, 8, 8, false});
        cache = std::make_unique<WriteCache>(*engine);
    }

    void write(const CachedWrite& w)
    {
        cache->write(EcuDataRef{std::int32_t(w.address), std::uint32_t(w.bytes.size()), w.page},
                     w.bytes.data());
    }
    // The next operation the cache hands out, kept as in flight.
    bool fill()
    {
        Operation op;
        // False means that the cache has nothing it may send now, which can also be because bytes
        // wait for an operation in flight. It does not mean that the cache is idle.
        if (!cache->fillOperation(op))
            return false;
        inFlight.push_back(op);
        return true;
    }
    static SentWrite sentOf(const Operation& op)
    {
        return {op.ref.page, op.address(), CacheBytes(op.data.begin(), op.data.end())};
    }
    // Every operation the cache has now, completed at once.
    std::vector<SentWrite> drain()
    {
        // Each operation is completed before the next is asked for, so nothing in flight holds
        // back the rest, and waiting generations come out one after another.
        std::vector<SentWrite> sent;
        while (fill())
        {
            sent.push_back(sentOf(inFlight.back()));
            complete(inFlight.size() - 1);
        }
        return sent;
    }
    // Reports a result for the operation at the index and returns whether the cache wants it sent
    // again. A finished operation is removed and later ones move down, so calling this with 0
    // twice completes the first two.
    bool complete(std::size_t index, ulvocom::EcuError result = 0)
    {
        // A copy, since onResponse may rewrite the result; the stored operation stays as it was
        // sent and can be resent.
        Operation op = inFlight[index];
        op.result = result;
        bool resend = false;
        cache->onResponse(op, resend);
        if (!resend)
            inFlight.erase(inFlight.begin() + std::ptrdiff_t(index));
        else
            ++inFlight[index].retries;
        // Read after the call, so it holds what the cache made of the result and not what was
        // passed in.
        lastResult = op.result;
        return resend;
    }

    // The protocol and the mediator come before the engine and the cache. Members are destroyed in
    // reverse order, so what the later ones point to outlives them.
    EightByteProtocol protocol;
    enginetest::RecordingMediator mediator;
    std::unique_ptr<ulvocom::comms::UlvoComms> engine;
    std::unique_ptr<WriteCache> cache;
    std::deque<Operation> inFlight;
    ulvocom::EcuError lastResult = 0;
};

TEST_F(WriteCacheTest, WritesMergeIntoFrameSizedOperations)
{
    struct Case
    {
        const char* name;
        std::vector<CachedWrite> writes;
        std::vector<SentWrite> sent;
    };
    // Writes that touch or overlap become one block, and the newer byte wins: in "before and over"
    // the 9 replaces the 3 at 0x102. One unwritten byte at 0x101 keeps two blocks apart, because
    // nothing is known about its value. Page 0 goes out before page 1 although it was written
    // later, and an empty write leaves nothing to send.
    const Case cases[] = {
        {"adjacent", {{0, 0x100, {1, 2}}, {0, 0x102, {3, 4}}}, {{0, 0x100, {1, 2, 3, 4}}}},
        {"inside", {{0, 0x100, {1, 2, 3, 4}}, {0, 0x101, {9}}}, {{0, 0x100, {1, 9, 3, 4}}}},
        {"after", {{0, 0x100, {1, 2, 3, 4}}, {0, 0x104, {5, 6}}}, {{0, 0x100, {1, 2, 3, 4, 5, 6}}}},
        {"before and over", {{0, 0x102, {3, 4, 5}}, {0, 0x100, {1, 2, 9}}}, {{0, 0x100, {1, 2, 9, 4, 5}}}},
        {"bridging",
         {{0, 0x100, {1}}, {0, 0x104, {5}}, {0, 0x101, {2, 3, 4}}},
         {{0, 0x100, {1, 2, 3, 4, 5}}}},
        {"gap", {{0, 0x100, {1}}, {0, 0x102, {3}}}, {{0, 0x100, {1}}, {0, 0x102, {3}}}},
        {"pages", {{1, 0x100, {7}}, {0, 0x100, {1}}, {0, 0x101, {2}}}, {{0, 0x100, {1, 2}}, {1, 0x100, {7}}}},
        {"long",
         {{0, 0x10, CacheBytes(20, 0xAA)}},
         {{0, 0x10, CacheBytes(8, 0xAA)}, {0, 0x18, CacheBytes(8, 0xAA)}, {0, 0x20, CacheBytes(4, 0xAA)}}},
        {"empty", {{0, 0x100, {}}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const CachedWrite& w : c.writes)
            write(w);
        EXPECT_EQ(drain(), c.sent);
        // Also makes it possible to use the same cache for the next case.
        EXPECT_TRUE(cache->isIdle());
    }
}

TEST_F(WriteCacheTest, BytesInFlightAreNeverHandedOutTwice)
{
    write({0, 0x100, {1, 2, 3, 4}});
    ASSERT_TRUE(fill());
    // Newer bytes over the in-flight ones and beyond them: only those outside go now.
    write({0, 0x100, {9, 9, 9, 9, 5, 6, 7, 8}});
    ASSERT_TRUE(fill());
    EXPECT_EQ(sentOf(inFlight.back()), (SentWrite{0, 0x104, {5, 6, 7, 8}}));
    // The four 9s must wait: if they went out now, the older bytes could reach the ECU after them
    // and win.
    EXPECT_FALSE(fill());
    complete(0);
    ASSERT_TRUE(fill());
    EXPECT_EQ(sentOf(inFlight.back()), (SentWrite{0, 0x100, {9, 9, 9, 9}}));

    // A block in flight inside a pending one splits it around itself.
    inFlight.clear();
    // Starts over with a new cache, because an operation of the first part was not completed.
    cache = std::make_unique<WriteCache>(*engine);
    write({0, 0x202, {2, 3}});
    ASSERT_TRUE(fill());
    // Covers 0x200 to 0x205 around the two bytes in flight at 0x202. The parts before and after go
    // at once as 0, 1 and 6, 7, while 4, 5 waits until the older bytes are done.
    write({0, 0x200, {0, 1, 4, 5, 6, 7}});
    ASSERT_TRUE(fill());
    ASSERT_TRUE(fill());
    EXPECT_EQ(sentOf(inFlight[1]), (SentWrite{0, 0x200, {0, 1}}));
    EXPECT_EQ(sentOf(inFlight[2]), (SentWrite{0, 0x204, {6, 7}}));
    EXPECT_FALSE(fill());
    complete(0);
    ASSERT_TRUE(fill());
    EXPECT_EQ(sentOf(inFlight.back()), (SentWrite{0, 0x202, {4, 5}}));
}

TEST_F(WriteCacheTest, BytesInFlightWhenTheLinkStopsGoBackBeneathNewerOnes)
{
    write({0, 0x100, {1, 2, 3, 4}});
    ASSERT_TRUE(fill());
    write({0, 0x102, {7, 8, 9}});
    // The link is gone, so no answers will come for these operations; the cache takes their bytes
    // back itself.
    inFlight.clear();
    cache->returnInFlight();
    // 0x100 and 0x101 come from the returned write. At 0x102 and 0x103 the newer 7 and 8 stay on
    // top of the returned 3 and 4, and all five bytes go as one operation.
    EXPECT_EQ(drain(), (std::vector<SentWrite>{{0, 0x100, {1, 2, 7, 8, 9}}}));
    EXPECT_TRUE(cache->isIdle());
}

TEST_F(WriteCacheTest, GenerationsWaitForEverythingBefore)
{
    // Without hold every write is its own generation.
    cache->setHold(false);
    write({0, 0x100, {1, 2}});
    ASSERT_TRUE(fill());
    write({0, 0x100, {3, 4}});
    write({0, 0x300, {5}});
    // Even the write to 0x300, which overlaps nothing, has to wait, since a generation starts only
    // after the one before it is complete.
    EXPECT_FALSE(fill());
    complete(0);
    EXPECT_EQ(drain(), (std::vector<SentWrite>{{0, 0x100, {3, 4}}, {0, 0x300, {5}}}));
    EXPECT_TRUE(cache->isIdle());

    // With hold, writes collect until the owner commits.
    cache->setHold(true);
    write({0, 0x100, {1}});
    write({0, 0x101, {2}});
    // Closes the generation with the two merged bytes. The next write is adjacent at 0x102 and
    // would otherwise have joined them in one operation.
    cache->commit();
    write({0, 0x102, {3}});
    ASSERT_TRUE(fill());
    EXPECT_EQ(sentOf(inFlight.back()), (SentWrite{0, 0x100, {1, 2}}));
    EXPECT_FALSE(fill());
    complete(0);
    EXPECT_EQ(drain(), (std::vector<SentWrite>{{0, 0x102, {3}}}));
    // A commit with nothing cached opens no generation.
    cache->commit();
    EXPECT_TRUE(cache->isIdle());
}

TEST_F(WriteCacheTest, AWriteFailingFiveResendsIsDroppedAndReported)
{
    int dropped = 0;
    cache->setWriteDroppedHandler([&] { ++dropped; });
    cache->setHold(false);
    write({0, 0xab0, {1, 2}});
    write({0, 0xc00, {3}});
    ASSERT_TRUE(fill());
    // Each of these failures asks for a resend, and complete raises the retry count each time. The
    // failure after the last allowed resend is the one that drops the write.
    for (int attempt = 0; attempt < WriteCache::kMaxRetries; ++attempt)
        EXPECT_TRUE(complete(0, 0x2000)) << attempt;
    EXPECT_EQ(dropped, 0);
    EXPECT_FALSE(complete(0, 0x2000));
    // The timeout passed in is replaced: 0x12 is 18, the number for a failed write, combined with
    // the marker 0x4000000.
    EXPECT_EQ(lastResult, 0x4000012u);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(mediator.messages("Write failed to address 0x00000AB0, size 2"), 1);
    EXPECT_EQ(mediator.count(MediatorEvent::Message, cache->id(), 3), 1);
    // A dropped write must not stay behind as pending, or the generation after it would wait
    // forever.
    EXPECT_FALSE(cache->isPending(EcuDataRef{0xab0, 2, 0}));
    // The later generation goes on.
    EXPECT_EQ(drain(), (std::vector<SentWrite>{{0, 0xc00, {3}}}));
}

TEST_F(WriteCacheTest, PendingCountsTouchingEndsInEveryState)
{
    struct Case
    {
        EcuDataRef ref;
        bool pending;
    };
    // The written bytes are 0x100 to 0x103. A range that starts right at their end, 0x104, counts
    // as pending, but one that ends where they begin, 0xFC with 4 bytes, does not. An empty range
    // inside counts, and the same addresses on another page do not.
    const Case cases[] = {
        {{0x100, 4, 0}, true},  {{0x104, 1, 0}, true},  {{0xFC, 4, 0}, false}, {{0xFC, 5, 0}, true},
        {{0x105, 2, 0}, false}, {{0x100, 4, 1}, false}, {{0x102, 0, 0}, true},
    };
    const auto check = [&](const char* state)
    {
        SCOPED_TRACE(state);
        for (const Case& c : cases)
            EXPECT_EQ(cache->isPending(c.ref), c.pending)
                << std::hex << c.ref.address << " + " << c.ref.byteCount;
    };
    write({0, 0x100, {1, 2, 3, 4}});
    check("pending");
    ASSERT_TRUE(fill());
    check("in flight");
    cache->setHold(false);
    complete(0);
    cache->commit();
    // Keeps an unrelated write in flight, so the one to 0x100 has to wait in a later generation
    // while the same cases are checked again.
    write({0, 0x900, {1}});
    ASSERT_TRUE(fill());
    write({0, 0x100, {1, 2, 3, 4}});
    check("in a generation");
}

TEST_F(WriteCacheTest, CompletedWritesAnnounceTheEchoedBytesAndProgress)
{
    std::vector<std::pair<EcuDataRef, CacheBytes>> heard;
    // The data pointer can be null when the answer brought no bytes, so it is tested before the
    // bytes are copied.
    cache->written().connect(
        [&](EcuDataRef ref, const std::uint8_t* data)
        { heard.emplace_back(ref, data ? CacheBytes(data, data + ref.byteCount) : CacheBytes{}); });
    write({2, 0x40, CacheBytes(12, 7)});
    ASSERT_TRUE(fill());
    ASSERT_TRUE(fill());
    // The answer echoes two of the eight bytes sent. The announcement covers just those two, while
    // the progress counts all eight, 8 of 12.
    inFlight[0].answerData.assign({7, 7});
    complete(0);
    EXPECT_DOUBLE_EQ(cache->completedFraction(), 8.0 / 12.0);
    complete(0);
    EXPECT_DOUBLE_EQ(cache->completedFraction(), 1.0);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, (EcuDataRef{0x40, 2, 2}));
    EXPECT_EQ(heard[0].second, (CacheBytes{7, 7}));
    // Without echoed bytes the write is still announced, at its own address but with a size of 0.
    EXPECT_EQ(heard[1].first, (EcuDataRef{0x48, 0, 2}));
}

TEST(MemoryRangeCursor, ReadsGatherIntoTheBufferAndFailuresLeaveTheirPart)
{
    EightByteProtocol protocol;
    const ulvocom::ProtocolDescriptor binding{&protocol, 8, 8, false};
    MemoryRangeCursor cursor;
    cursor.startRead();
    cursor.setBaseAddress(0x200);
    // The size of the buffer sets the length of the read. The filler 0xEE later shows which bytes
    // were not overwritten.
    cursor.data().assign(20, 0xEE);
    std::vector<Operation> ops(4);
    ASSERT_TRUE(cursor.fillOperation(ops[0], binding));
    ASSERT_TRUE(cursor.fillOperation(ops[1], binding));
    ASSERT_TRUE(cursor.fillOperation(ops[2], binding));
    EXPECT_FALSE(cursor.fillOperation(ops[3], binding));
    EXPECT_EQ(ops[0].ref, (EcuDataRef{0x200, 8, 0}));
    EXPECT_EQ(ops[2].ref, (EcuDataRef{0x210, 4, 0}));
    EXPECT_EQ(ops[2].type, ulvocom::optype::kRead);
    // Everything has been handed out, but the cursor is done only when the answers are in as well.
    EXPECT_FALSE(cursor.isDone());
    // Out of order; the middle one fails; the last brings back more than the range holds.
    ops[2].answerData.assign({1, 2, 3, 4, 5, 6});
    cursor.operationDone(ops[2]);
    // A failed operation counts as finished but its data is ignored, so 0xEE remains at positions
    // 8 to 15.
    ops[1].result = 0x2000;
    ops[1].answerData.assign(8, 9);
    cursor.operationDone(ops[1]);
    ops[0].answerData.assign({10, 11, 12, 13, 14, 15, 16, 17});
    cursor.operationDone(ops[0]);
    EXPECT_TRUE(cursor.isDone());
    CacheBytes expected{10, 11, 12, 13, 14, 15, 16, 17};
    expected.insert(expected.end(), 8, 0xEE);
    expected.insert(expected.end(), {1, 2, 3, 4});
    EXPECT_EQ(cursor.data(), expected);

    const CacheBytes bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Ten bytes from 0x50 split into 8 and 2, the second operation starting at 0x58 with 9 and 10.
    cursor.startWrite(0x50, 10, bytes.data());
    Operation first;
    Operation second;
    ASSERT_TRUE(cursor.fillOperation(first, binding));
    ASSERT_TRUE(cursor.fillOperation(second, binding));
    EXPECT_EQ(first.type, ulvocom::optype::kWrite);
    EXPECT_EQ(CacheBytes(second.data.begin(), second.data.end()), (CacheBytes{9, 10}));
    EXPECT_EQ(second.ref, (EcuDataRef{0x58, 2, 0}));
    // Neither write was answered, yet after a reset the cursor counts as done and no longer waits
    // for them.
    cursor.reset();
    EXPECT_TRUE(cursor.isDone());
    EXPECT_FALSE(cursor.isReading());
}

} // namespace
