// The live-data handler on a hand-driven clock: its poll schedule, the log-stream set-up and
// reads, and what a failing stream does to it.
#include "console_app.h"
#include "engine_sim.h"

#include "ulvocom_datalistenerhandler.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_ort.h"

#include <gtest/gtest.h>

#include <map>

using ulvocom::Operation;
using ulvocom::comms::DataListenerHandler;
using ulvocom::comms::UlvoComms;
namespace optype = ulvocom::optype;

namespace
{

constexpr std::int32_t kLogTableAddress = 0x1E00;
// Eight two-byte slots. Items fill them from the end, so three values take slots 5 to 7 and their
// table starts at 0x1E00 + 5 * 2 = 0x1E0A.
constexpr std::uint16_t kStreamSlots = 8;

struct HeardValue
{
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
};

void recordHeard(void* receiver, const ulvocom::DataListenerDelivery& d, void*)
{
    static_cast<std::vector<HeardValue>*>(receiver)->push_back({d.address, {d.data, d.data + d.length}});
}

class DataListenerHandlerTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // The engine is built only as the handler's partner: connect() is never called, so no test
    // here needs a line, and each test plays both threads itself through poll(), setUp() and
    // finish().
    DataListenerHandlerTest()
    {
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<UlvoComms>(record, factory);
        engine->onZorAzainitionLoaded(definition.get());
        handler = std::make_unique<DataListenerHandler>(*engine, table);
        handler->setClock([this] { return clockMs; });
    }
    void useLogBuffer()
    {
        definition->logBuffer().setDataRef(ulvocom::EcuDataRef{kLogTableAddress, 2, 0});
        definition->logBuffer().setBufferWord(kStreamSlots);
        handler->setStream(*definition);
    }
    void listen(std::uint32_t address, std::uint32_t length, std::int32_t rateCode)
    {
        ulvocom::DataListenerEntry entry;
        entry.receiver = &received;
        entry.callback = &recordHeard;
        entry.address = address;
        entry.length = length;
        // The rate code travels as the order key: in the first test below, code 0 is read every 10
        // ms and code 2 every 40 ms.
        entry.orderKey = rateCode;
        table.add(entry);
        handler->refresh();
    }
    // What the comms thread would take now.
    std::vector<Operation> poll()
    {
        std::vector<Operation> ops;
        Operation op;
        while (handler->hasCommsThreadWork() && handler->fillOperationOnCommsThread(op))
        {
            ops.push_back(op);
            op = Operation();
        }
        return ops;
    }
    // Plays the sender: afterSend() and then onResponse(), with the given result. The repeat,
    // dropRest and resend answers are thrown away, so a wish of the handler to retry does not show
    // up in a test.
    void finish(Operation& op, ulvocom::EcuError result = 0)
    {
        op.result = result;
        bool repeat = false;
        bool dropRest = false;
        handler->afterSend(op, repeat, dropRest);
        bool resend = false;
        handler->onResponse(op, resend);
    }
    // Runs both sides until the stream set-up is written; answers the written bytes by address.
    std::map<std::uint32_t, std::uint8_t> setUp()
    {
        std::map<std::uint32_t, std::uint8_t> written;
        // The round limit keeps a stream that never starts from hanging the test. No failure is
        // raised here for that, so callers notice it from what they check next.
        for (int round = 0; round < 20 && handler->streamState() != DataListenerHandler::Streaming; ++round)
        {
            Operation op;
            while (handler->hasOperationToSend() && handler->fillOperation(op))
            {
                EXPECT_EQ(op.type, optype::kWrite);
                for (std::size_t i = 0; i < op.data.size(); ++i)
                    written[op.address() + std::uint32_t(i)] = op.data[i];
                finish(op);
                op = Operation();
            }
            // Nothing may fall due during the set-up, because the clock stands still throughout.
            EXPECT_TRUE(poll().empty());
        }
        return written;
    }
    // Answers a stream read: the echo, then the slots read, the first item last.
    static void answerStream(Operation& op, std::vector<std::uint8_t> values)
    {
        // The echo carries the first slot read: for slot 6 it is 0x60 | 6 = 0x66.
        op.response = {std::uint8_t(0x60 | op.address())};
        op.response.insert(op.response.end(), values.begin(), values.end());
    }

    enginetest::RecordingMediator mediator;
    std::shared_ptr<enginetest::SimSerialFactory> factory =
        std::make_shared<enginetest::SimSerialFactory>("/dev/null", false);
    std::unique_ptr<UlvoComms> engine;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    ulvocom::DataListenerTable table;
    std::unique_ptr<DataListenerHandler> handler;
    std::uint64_t clockMs = 1000;
    std::vector<HeardValue> received;
};

TEST_F(DataListenerHandlerTest, RateCodesZeroZeroTwo_ReadTheFastPairEveryTenAndAllThreeEveryFortyMs)
{
    useLogBuffer();
    listen(0x100, 1, 0);
    listen(0x102, 2, 0);
    listen(0x110, 2, 2);
    const auto written = setUp();
    // Item 0 sits in the last slot; each slot holds the value's short code with its top bits set.
    const std::uint32_t first = kLogTableAddress + (kStreamSlots - 3) * 2;
    // Low byte first and last item first: 0x110 with two bytes is stored as 0xE110, 0x102 with two
    // bytes as 0xE102, and 0x100 with one byte as 0xC100.
    const std::vector<std::uint8_t> block{0x10, 0xE1, 0x02, 0xE1, 0x00, 0xC1};
    ASSERT_EQ(written.size(), block.size());
    for (std::size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ(written.at(first + std::uint32_t(i)), block[i]) << i;

    std::vector<std::pair<std::uint64_t, std::uint32_t>> reads;
    const std::uint64_t start = clockMs;
    // The reads are never answered, so the schedule is seen to follow the clock alone. Steps of 5
    // ms would also reveal a read that comes between the 10 ms marks.
    for (clockMs = start; clockMs <= start + 80; clockMs += 5)
        for (Operation& op : poll())
        {
            EXPECT_EQ(op.type, optype::kRegister);
            reads.emplace_back(clockMs - start, op.ref.byteCount);
        }
    // 3 bytes are the fast pair, 1 + 2; 5 bytes add the two of the value with rate code 2, which
    // joins at 40 and 80.
    const std::vector<std::pair<std::uint64_t, std::uint32_t>> expected{{10, 3}, {20, 3}, {30, 3}, {40, 5},
                                                                        {50, 3}, {60, 3}, {70, 3}, {80, 5}};
    EXPECT_EQ(reads, expected);
}

TEST_F(DataListenerHandlerTest, AStreamReadIsCutFromItsEndAndAnAnswerToAnOlderListIsDropped)
{
    useLogBuffer();
    listen(0x100, 1, 0);
    listen(0x102, 2, 0);
    setUp();
    clockMs += 10;
    auto ops = poll();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].address(), kStreamSlots - 2u);
    // Slots 6 and 7 were asked for. The one-byte value at 0x100 is item 0 and so comes last: 0xA1
    // belongs to it, and the two bytes before it to 0x102.
    answerStream(ops[0], {0xB1, 0xB2, 0xA1});
    Operation stale = ops[0];
    finish(ops[0]);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].address, 0x100u);
    EXPECT_EQ(received[0].bytes, std::vector<std::uint8_t>{0xA1});
    EXPECT_EQ(received[1].address, 0x102u);
    EXPECT_EQ(received[1].bytes, (std::vector<std::uint8_t>{0xB1, 0xB2}));

    // The new list holds 1 + 2 + 1 = 4 bytes of values while the old answer carries 3, so cutting
    // that answer by the new list would hand out wrong bytes.
    listen(0x104, 1, 0);
    finish(stale);
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(DataListenerHandlerTest, WithoutALogBufferEveryValueIsReadSinglyAndARemovedListenerHearsNothing)
{
    listen(0x100, 2, 0);
    listen(0x2000, 2, 1);
    Operation none;
    EXPECT_FALSE(handler->fillOperation(none));
    EXPECT_TRUE(poll().empty());
    clockMs += 20;
    auto ops = poll();
    ASSERT_EQ(ops.size(), 2u);
    for (const Operation& op : ops)
        EXPECT_EQ(op.type, optype::kRead);
    // Both reads are already taken when the listeners go, so it is their answers that have to be
    // dropped on arrival.
    table.clear();
    handler->refresh();
    for (Operation& op : ops)
    {
        op.answerData = {1, 2};
        finish(op);
    }
    EXPECT_TRUE(received.empty());
}

TEST_F(DataListenerHandlerTest, NineFailedStreamReadsInARowSwitchTheStreamOffUntilTheNextDefinition)
{
    useLogBuffer();
    listen(0x100, 2, 0);
    for (int failure = 0; failure < 9; ++failure)
    {
        // Checked before each of the nine attempts, so a switch-off after eight failures or fewer
        // fails the test.
        ASSERT_NE(handler->streamState(), DataListenerHandler::StreamDisabled) << failure;
        setUp();
        clockMs += 10;
        auto ops = poll();
        ASSERT_EQ(ops.size(), 1u) << failure;
        ASSERT_EQ(ops[0].type, optype::kRegister);
        finish(ops[0], ulvocom::ecuerror::kTimeout);
    }
    EXPECT_EQ(handler->streamState(), DataListenerHandler::StreamDisabled);
    Operation none;
    EXPECT_FALSE(handler->fillOperation(none));
    EXPECT_TRUE(poll().empty());
    clockMs += 10;
    auto ops = poll();
    // With the stream off the same value is still polled, now by a plain read.
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].type, optype::kRead);

    handler->setStream(*definition);
    EXPECT_EQ(handler->streamState(), DataListenerHandler::StreamSetUp);
}

} // namespace
