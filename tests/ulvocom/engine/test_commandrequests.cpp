// The chunked memory, program-control and password requests, driven slot by slot as the engine
// drives them, and the chunked read end to end over the simulated link.
#include "console_app.h"
#include "engine_sim.h"

#include "ulvocom_calibration.h"
#include "ulvocom_downloadunsecuredatarequest.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_pctlrequest.h"
#include "ulvocom_rwrequest.h"
#include "ulvocom_transferrateswitchrequest.h"
#include "ulvocom_writepasswordrequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <numeric>

using enginetest::MediatorEvent;
using ulvocom::Operation;
using ulvocom::comms::DownloadUnsecureDataRequest;
using ulvocom::comms::PctlRequest;
using ulvocom::comms::RwRequest;
using ulvocom::comms::TransferRateSwitchRequest;
using ulvocom::comms::UlvoComms;
using ulvocom::comms::WritePasswordRequest;

namespace
{

class CommandRequestTest : public ulvo::testing::ConsoleAppTest
{
protected:
    CommandRequestTest()
    {
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<UlvoComms>(record, factory);
    }
    void load() { engine->onZorAzainitionLoaded(definition.get()); }
    // The extended protocol, carrying up to 16 bytes either way.
    void loadWideProtocol()
    {
        definition->setProtocol(ulvocom::OrtProtocolReference{1, 16, 16});
        load();
    }
    bool completedWith(const ulvocom::comms::UlvoCommsRequest& request, ulvocom::EcuError code) const
    {
        return mediator.count(MediatorEvent::Completed, request.id(), code) == 1;
    }
    std::vector<Operation> fillAll(ulvocom::comms::UlvoCommsRequest& request)
    {
        std::vector<Operation> ops;
        Operation op;
        while (request.hasOperationToSend() && request.fillOperation(op))
        {
            ops.push_back(op);
            op = Operation();
        }
        return ops;
    }
    static void answer(Operation& op, std::vector<std::uint8_t> bytes)
    {
        op.result = 0;
        op.answerData.assign(bytes.begin(), bytes.end());
    }

    enginetest::RecordingMediator mediator;
    std::shared_ptr<enginetest::SimSerialFactory> factory =
        std::make_shared<enginetest::SimSerialFactory>("/dev/null", false);
    std::unique_ptr<UlvoComms> engine;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
};

Operation readTemplate(std::int32_t address, std::uint32_t count)
{
    Operation op;
    op.type = ulvocom::optype::kRead;
    op.ref = ulvocom::EcuDataRef{address, count, 0};
    return op;
}

TEST_F(CommandRequestTest, ChunksOfARead_ReassembleWhateverOrderTheyComeBackIn)
{
    loadWideProtocol();
    RwRequest request(*engine, readTemplate(0x100, 20), 8);
    auto ops = fillAll(request);
    ASSERT_EQ(ops.size(), 3u);
    std::vector<std::pair<std::int32_t, std::uint32_t>> chunks;
    for (const auto& op : ops)
        chunks.emplace_back(op.ref.address, op.ref.byteCount);
    EXPECT_EQ(chunks,
              (std::vector<std::pair<std::int32_t, std::uint32_t>>{{0x100, 8}, {0x108, 8}, {0x110, 4}}));
    for (std::size_t i : {2u, 0u, 1u})
    {
        std::vector<std::uint8_t> bytes(ops[i].ref.byteCount);
        std::iota(bytes.begin(), bytes.end(), std::uint8_t(ops[i].ref.address - 0x100));
        answer(ops[i], bytes);
        bool resend = false;
        request.onResponse(ops[i], resend);
        EXPECT_FALSE(resend);
    }
    std::vector<std::uint8_t> expected(20);
    std::iota(expected.begin(), expected.end(), std::uint8_t(0));
    EXPECT_EQ(request.result(), expected);
    EXPECT_TRUE(completedWith(request, 0));
}

TEST_F(CommandRequestTest, AFailingChunk_IsResentSixteenTimesThenEndsTheRequestWithItsCode)
{
    RwRequest request(*engine, readTemplate(0x100, 2), -1);
    auto ops = fillAll(request);
    ASSERT_EQ(ops.size(), 1u);
    Operation& op = ops[0];
    op.result = ulvocom::ecuerror::kTimeout;
    for (int retries = 0; retries < RwRequest::kDefaultRetries; ++retries)
    {
        op.retries = retries;
        bool resend = false;
        request.onResponse(op, resend);
        ASSERT_TRUE(resend) << retries;
    }
    op.retries = RwRequest::kDefaultRetries;
    bool resend = false;
    request.onResponse(op, resend);
    EXPECT_FALSE(resend);
    EXPECT_TRUE(completedWith(request, ulvocom::ecuerror::kTimeout));
}

TEST_F(CommandRequestTest, AWriteSplitsItsDataAlongTheChunks)
{
    Operation write = readTemplate(0x40, 5);
    write.type = ulvocom::optype::kWrite;
    write.data = {1, 2, 3, 4, 5};
    loadWideProtocol();
    RwRequest request(*engine, write, 3);
    auto ops = fillAll(request);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(std::vector<std::uint8_t>(ops[0].data.begin(), ops[0].data.end()),
              (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<std::uint8_t>(ops[1].data.begin(), ops[1].data.end()),
              (std::vector<std::uint8_t>{4, 5}));
}

class PctlTest : public CommandRequestTest
{
protected:
    void defineRegisters()
    {
        definition->ecuRegister(0).setDataRef({0x1F10, 1, 0});
        definition->ecuRegister(1).setDataRef({0x1F11, 1, 0});
    }
    // Answers each operation the request fills; `pctl` gives the successive PCTL reads.
    void run(PctlRequest& request, std::vector<std::uint8_t> pctl, std::uint8_t pack)
    {
        std::size_t read = 0;
        for (int guard = 0; guard < 2000 && !request.isDone(); ++guard)
        {
            clock += 25;
            Operation op;
            if (!request.fillOperation(op))
                continue;
            if (op.type == ulvocom::optype::kWrite)
                written.push_back(op.data[0]);
            const bool isPack = op.ref.address == 0x1F11;
            answer(op, {isPack ? pack : pctl[std::min(read++, pctl.size() - 1)]});
            bool resend = false;
            request.onResponse(op, resend);
        }
    }
    std::uint64_t clock = 1000;
    std::vector<std::uint8_t> written;
};

TEST_F(PctlTest, ACommitThatEndsIsAcknowledgedThroughPack)
{
    defineRegisters();
    load();
    PctlRequest request(*engine);
    request.setClock([this] { return clock; });
    // Ready, then the command is written and the commit runs for three reads.
    run(request, {0, 1, 1, 1, 0}, 128);
    EXPECT_EQ(written, std::vector<std::uint8_t>{128});
    EXPECT_TRUE(completedWith(request, 0));
}

TEST_F(PctlTest, EndsWithTheRightCode)
{
    struct Case
    {
        const char* name;
        bool registers;
        std::uint8_t busy;
        std::uint8_t pack;
        ulvocom::EcuError code;
    };
    for (const Case& c : {Case{"no registers", false, 0, 128, 16}, Case{"wrong pack", true, 0, 7, 17},
                          Case{"never idle", true, 1, 128, ulvocom::ecuerror::kTimeout}})
    {
        definition = ulvocom::OrtPtr(new ulvocom::Ort);
        if (c.registers)
            defineRegisters();
        load();
        PctlRequest request(*engine);
        request.setClock([this] { return clock; });
        run(request, {c.busy}, c.pack);
        EXPECT_TRUE(completedWith(request, c.code)) << c.name;
    }
}

TEST_F(PctlTest, BusyReadsAreSpacedAndTheCommitGivesUpAfterItsTimeOut)
{
    defineRegisters();
    definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"Stat Prog EE",
                                                             ulvocom::EcuDataRef{0x1F12, 1, 0}));
    load();
    PctlRequest request(*engine);
    const std::uint64_t start = clock;
    request.setClock([this] { return clock; });
    int reads = 0;
    for (int guard = 0; guard < 10000 && !request.isDone(); ++guard)
    {
        clock += 5;
        Operation op;
        if (!request.fillOperation(op))
            continue;
        ++reads;
        answer(op, {std::uint8_t(op.type == ulvocom::optype::kWrite ? 0 : 1)});
        bool resend = false;
        request.onResponse(op, resend);
    }
    EXPECT_TRUE(completedWith(request, ulvocom::ecuerror::kTimeout));
    EXPECT_GE(clock - start, 30000u);
    // Every fourth 5 ms step reads.
    EXPECT_LE(reads, int((clock - start) / PctlRequest::kPollGapMs) + 2);
}

class PasswordTest : public CommandRequestTest
{
protected:
    PasswordTest()
    {
        definition->security().setEnabled(true);
        for (std::uint32_t i = 0; i < 6; ++i)
            definition->security().at(i).setDataRef({std::int32_t(0x1F20 + i), 1, 0});
    }
    // Writes the characters, failing the writes listed; answers the bytes written.
    std::vector<std::uint8_t> run(WritePasswordRequest& request, std::vector<int> failAt = {},
                                  ulvocom::EcuError failure = 5)
    {
        std::vector<std::uint8_t> bytes;
        int sent = 0;
        for (int guard = 0; guard < 200 && !request.isDone(); ++guard)
        {
            Operation op;
            if (!request.fillOperation(op))
                continue;
            EXPECT_TRUE(op.secret);
            EXPECT_FALSE(op.batchable);
            op.result = std::find(failAt.begin(), failAt.end(), sent++) != failAt.end() ? failure : 0;
            if (op.result == 0)
                bytes.push_back(op.data[0]);
            bool resend = false;
            request.onResponse(op, resend);
        }
        return bytes;
    }
};

TEST_F(PasswordTest, TheCharactersWrittenForEachMode)
{
    using Mode = WritePasswordRequest::Mode;
    struct Case
    {
        Mode mode;
        std::string text;
        std::vector<std::uint8_t> written;
    };
    for (const Case& c : {Case{Mode::Set, "abc", {'a', 'b', 'c', 0x14, 0x14, 0x14}},
                          Case{Mode::Set, "abcdefgh", {'a', 'b', 'c', 'd', 'e', 'f'}},
                          Case{Mode::Clear, "ignored", std::vector<std::uint8_t>(6, 0xFF)}})
    {
        WritePasswordRequest request(*engine, definition.get(), c.mode, c.text);
        EXPECT_EQ(run(request), c.written) << c.text;
        EXPECT_TRUE(completedWith(request, 0));
    }
}

TEST_F(PasswordTest, FailuresRestartFromTheFirstCharacterEightTimesThenEndWith18)
{
    WritePasswordRequest once(*engine, definition.get(), WritePasswordRequest::Mode::Set, "secret");
    EXPECT_EQ(run(once, {3}), (std::vector<std::uint8_t>{'s', 'e', 'c', 's', 'e', 'c', 'r', 'e', 't'}));
    EXPECT_TRUE(completedWith(once, 0));

    WritePasswordRequest never(*engine, definition.get(), WritePasswordRequest::Mode::Set, "secret");
    std::vector<int> all(100);
    std::iota(all.begin(), all.end(), 0);
    run(never, all);
    EXPECT_TRUE(completedWith(never, 18));
    EXPECT_EQ(mediator.count(MediatorEvent::Progress, never.id(), 0), 8);
}

TEST_F(PasswordTest, DestroyingTheSecureCalibrationSurvivesASilentLastCharacter)
{
    WritePasswordRequest request(*engine, definition.get(), WritePasswordRequest::Mode::Destroy, "");
    run(request, {5}, ulvocom::ecuerror::kTimeout);
    EXPECT_TRUE(completedWith(request, 0));
    EXPECT_EQ(mediator.messages(ulvo::String("Clear secure calibration timed out on last character.")), 1);
}

TEST_F(PasswordTest, NoMessageCarriesThePassword)
{
    WritePasswordRequest request(*engine, definition.get(), WritePasswordRequest::Mode::Set, "Xq7#zz");
    run(request, {2});
    for (const auto& e : mediator.events)
        EXPECT_EQ(ulvo::toUtf8(e.text).find("Xq7"), std::string::npos) << ulvo::toUtf8(e.text);
}

TEST_F(PasswordTest, ANonSecurableEcuIsDoneAtOnce)
{
    definition->security().setEnabled(false);
    WritePasswordRequest request(*engine, definition.get(), WritePasswordRequest::Mode::Set, "abc");
    EXPECT_TRUE(run(request).empty());
    EXPECT_TRUE(completedWith(request, 0));
    EXPECT_EQ(mediator.messages(ulvo::String("ECU is not securable.")), 1);
}

TEST(UnsecuredRanges, NeighboursAndContainedRangesMerge)
{
    using Refs = std::vector<ulvocom::EcuDataRef>;
    struct Case
    {
        const char* name;
        Refs in;
        Refs out;
    };
    for (const Case& c : {Case{"pages", {{0x1100, 256, 0}, {0x1000, 256, 0}}, {{0x1000, 512, 0}}},
                          Case{"contained", {{0x1000, 256, 0}, {0x1010, 4, 0}}, {{0x1000, 256, 0}}},
                          Case{"apart", {{0x1000, 2, 0}, {0x1003, 2, 0}}, {{0x1000, 2, 0}, {0x1003, 2, 0}}},
                          Case{"chain", {{0x10, 4, 0}, {0x14, 4, 0}, {0x16, 8, 0}}, {{0x10, 14, 0}}}})
        EXPECT_EQ(DownloadUnsecureDataRequest::merged(c.in), c.out) << c.name;
}

TEST_F(CommandRequestTest, UnsecuredPagesAreReadIntoTheCalibrationAndUnreadableOnesSkipped)
{
    definition->addUnsecurePage({0x1000, 256, 0});
    definition->addUnsecurePage({0x1100, 256, 0});
    definition->addUnsecurePage({0x2000, 256, 0});
    loadWideProtocol();
    ulvocom::CalibrationPtr image(new ulvocom::Calibration(definition));
    DownloadUnsecureDataRequest request(*engine, image.get());
    ASSERT_EQ(request.ranges().size(), 2u);
    int failures = 0;
    for (int guard = 0; guard < 1000 && !request.isDone(); ++guard)
    {
        Operation op;
        if (!request.fillOperation(op))
            continue;
        EXPECT_LE(op.ref.byteCount, 16u);
        for (;;)
        {
            const bool unreadable = op.ref.start() >= 0x2000;
            op.result = unreadable ? ulvocom::ecuerror::kTimeout : 0;
            failures += unreadable;
            op.answerData.assign(op.ref.byteCount, 0x5A);
            bool resend = false;
            request.onResponse(op, resend);
            if (!resend)
                break;
            ++op.retries;
        }
    }
    EXPECT_TRUE(completedWith(request, 0));
    EXPECT_EQ(failures, 16 * 5);
    EXPECT_EQ(mediator.count(MediatorEvent::Failed, request.id(), DownloadUnsecureDataRequest::kUnreadable),
              16);
}

// Polls the request as the comms thread does: each round fills the engine's window with what the
// request gives and sends the oldest write, answered by the ECU only at `answersAt`, to its end.
std::vector<std::uint32_t> runRateSwitch(TransferRateSwitchRequest& request, UlvoComms& engine,
                                         std::uint32_t answersAt)
{
    std::vector<std::uint32_t> rates;
    std::deque<Operation> window;
    for (int guard = 0; guard < 100 && !(request.isDone() && window.empty()); ++guard)
    {
        for (Operation op; window.size() < UlvoComms::kWindow && request.fillOperationOnCommsThread(op);
             op = Operation())
            window.push_back(op);
        if (window.empty())
            continue;
        Operation op = window.front();
        window.pop_front();
        for (bool resend = true; resend;)
        {
            resend = false;
            bool dropRest = false;
            op.result = engine.currentRate() == answersAt ? 0 : ulvocom::ecuerror::kTimeout;
            rates.push_back(engine.currentRate());
            request.afterSend(op, resend, dropRest);
        }
        bool again = false;
        request.onResponse(op, again);
    }
    return rates;
}

TEST_F(CommandRequestTest, ARateSwitchFallsBackToTheRateTheEcuStores)
{
    TransferRateSwitchRequest request(*engine, {0x1F30, 4, 0}, ulvocom::EcuRaw(4), 115200, 57600);
    const auto rates = runRateSwitch(request, *engine, 57600);
    EXPECT_TRUE(completedWith(request, 0));
    EXPECT_NE(std::find(rates.begin(), rates.end(), 115200u), rates.end());
    EXPECT_EQ(rates.back(), 57600u);
}

TEST_F(CommandRequestTest, ARateSwitchTheEcuNeverTakesEndsWith17AfterFivePasses)
{
    TransferRateSwitchRequest request(*engine, {0x1F30, 4, 0}, ulvocom::EcuRaw(4), 115200, 57600);
    const auto rates = runRateSwitch(request, *engine, 1);
    EXPECT_TRUE(completedWith(request, TransferRateSwitchRequest::kNotSwitched));
    EXPECT_EQ(rates.size(), 5u * 5u);
}

} // namespace
