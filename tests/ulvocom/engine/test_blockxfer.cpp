#include "../calibration/calibration_fixture.h"
#include "ulvocom_blockxfer.h"
#include "ulvocom_calxferstream.h"
#include "ulvocom_protocols.h"

#include "engine_files.h"
#include "sim_register_ecu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ulvocom;
using namespace ulvocom::comms;
using ryn::sim::SimRegisterEcu;
using Frame = std::vector<std::uint8_t>;
using enginetest::readAll;
using enginetest::writeAll;
using Fault = SimRegisterEcu::Fault;

namespace
{
std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t(i * 7 + seed + i / 256);
    return bytes;
}

// The engine's part, without a thread: each operation is encoded, written to the simulated ECU,
// answered, checked and handed back, repeated while the handler asks.
struct ScriptedEngine : IXferEngine, IXferRequest
{
    SimRegisterEcu ecu{110};
    const ProtocolDescriptor& d = protocolDescriptor(0);
    bool link = false;
    bool streams = false;
    std::uint32_t window = 4;
    std::uint8_t capability = 0;
    std::uint64_t maxBytes = 4ull << 30;
    int corruptAnswer = 1;
    int resets = 0;
    bool finished = false;
    EcuError result = 1;
    std::vector<std::pair<std::string, int>> messages;

    bool blockLink() const override { return link; }
    bool streamCapable() const override { return streams; }
    std::uint32_t streamWindow() const override { return window; }
    std::uint8_t capabilityByte() const override { return capability; }
    std::uint8_t blockSizeCode() const override { return 0; }
    std::uint64_t maxTransferBytes() const override { return maxBytes; }
    void rearmKeepAlive() override {}
    void resetEcuKnowledge() override { ++resets; }
    void askCorruptBlocks(BlockXferHandler& handler) override
    {
        handler.answerCorruptQuestion(corruptAnswer, this);
    }
    ulvo::PortCanRunChecker& canRunChecker() override { return always; }
    ulvo::PortCanRunCheckerAlways always;

    bool hasFinished() const override { return finished; }
    void postMessage(const ulvo::String& text, int level) override
    {
        messages.emplace_back(text.utf8_string(), level);
    }
    void reportProgress(double) override {}
    void finish(EcuError r) override
    {
        finished = true;
        result = r;
    }

    bool hasMessage(const std::string& text, int level) const
    {
        return std::find(messages.begin(), messages.end(), std::make_pair(text, level)) != messages.end();
    }

    void exchangeOnce(Operation& op)
    {
        Frame command;
        d.protocol->encodeCommand(d, command, op);
        op.result = 0;
        if (!command.empty())
            ecu.write(command);
        const std::uint32_t want = d.protocol->responseLength(d, op);
        op.response = ecu.read(want);
        if (op.response.size() < want)
        {
            ecu.advanceClock(op.timeoutMs);
            op.result =
                ecuerror::kReceiveFailed | (op.response.empty() ? ecuerror::kTimeout : ecuerror::kPartial);
            return;
        }
        const auto validate = d.protocol->responseValidator(d, op);
        if (validate && !validate(command, op.response))
        {
            op.result = ecuerror::kRejected;
            ecu.read(SIZE_MAX);
        }
    }

    void execute(BlockXferHandlerBase& handler, Operation& op)
    {
        int failures = 0;
        for (;;)
        {
            exchangeOnce(op);
            bool retry = false, wait = false;
            handler.threadNotify(op, *this, retry, wait);
            if (!retry)
                handler.complete(op, *this, retry, *this);
            if (!retry)
                return;
            ++op.retries;
            failures = op.result ? failures + 1 : 0;
            // The engine gives the link up after this many failures in a row.
            if (failures > 100)
            {
                handler.abort();
                finish(op.result);
                return;
            }
        }
    }

    EcuError run(BlockXferHandlerBase& handler)
    {
        for (int n = 0; n < 100000 && !finished && handler.isRunning(); ++n)
        {
            Operation op;
            if (!handler.nextRequest(op, *this, *this) && !handler.nextDataRequest(op))
                continue;
            execute(handler, op);
        }
        return result;
    }

    std::unique_ptr<BlockXferHandlerBase> handler(std::uint16_t type, XferStream* stream,
                                                  std::uint32_t flags = 0)
    {
        return makeBlockXferHandler(type, flags, stream, *this, -1, 0, 0);
    }
};

} // namespace

TEST(BlockXfer, ThreeBlockDownloadSendsProbesStartGoesAndEnd)
{
    ScriptedEngine engine;
    engine.ecu.calibration() = pattern(768, 1);
    MemoryXferStream stream;
    auto handler = engine.handler(xfertype::kCalRead, &stream);
    EXPECT_EQ(engine.run(*handler), 0u);
    const std::vector<Frame> probe(5, Frame{0xDF, 0x00});
    std::vector<Frame> expected = probe;
    expected.insert(expected.end(), {{0x4C, 0, 0, 1}, {'G'}, {'G'}, {'G'}, {'Z'}});
    EXPECT_EQ(engine.ecu.commands(), expected);
    EXPECT_EQ(stream.bytes(), engine.ecu.calibration());
    for (const char* text : {"Block 1 of 3", "Block 2 of 3", "Block 3 of 3"})
        EXPECT_TRUE(engine.hasMessage(text, 1)) << text;
}

TEST(BlockXfer, LogDownloadsStreamedAndErasedOrNothingToDownload)
{
    {
        ScriptedEngine engine;
        engine.streams = true;
        engine.ecu.setChecksumKind(4);
        engine.capability = 0x90;
        engine.ecu.log() = pattern(256 * 5 + 10, 3);
        const Frame log = engine.ecu.log();
        MemoryXferStream stream;
        auto handler = engine.handler(xfertype::kLogRead, &stream, 1);
        engine.ecu.setChecksumKind(2);
        EXPECT_EQ(engine.run(*handler), 0u);
        Frame expected = log;
        expected.resize(256 * 6, 0xFF);
        EXPECT_EQ(stream.bytes(), expected);
        EXPECT_TRUE(engine.ecu.logErased());
        EXPECT_EQ(engine.ecu.commands().back(), Frame{'X'});
        EXPECT_EQ(engine.ecu.commands()[6], (Frame{'S', 0, 0, 0, 2}));
    }
    {
        ScriptedEngine engine;
        MemoryXferStream stream;
        auto handler = engine.handler(xfertype::kLogRead, &stream);
        EXPECT_EQ(engine.run(*handler), 12u);
        EXPECT_TRUE(engine.hasMessage("Nothing to download", 3));
    }
    {
        ScriptedEngine engine;
        MemoryXferStream stream;
        auto handler = engine.handler(xfertype::kLogErase, &stream);
        EXPECT_EQ(engine.run(*handler), 0u);
        EXPECT_EQ(engine.ecu.commands().back(), Frame{'X'});
        EXPECT_EQ(engine.ecu.commands()[engine.ecu.commands().size() - 2], Frame{'H'});
    }
}

TEST(BlockXfer, UploadsPadTheLastBlockByKind)
{
    enginetest::TestFolder folder("ryn_blockxfer_");
    const Frame file = pattern(1000, 5);
    writeAll(folder.path / "image.bin", file);
    struct Case
    {
        std::uint16_t type;
        std::uint32_t blockSize;
        std::uint8_t pad;
    };
    for (const Case c : {Case{xfertype::kCalWrite, 256, 0x00}, Case{xfertype::kFinWrite, 64, 0xFF}})
    {
        ScriptedEngine engine;
        engine.ecu.setBlockSize(c.blockSize);
        FileXferInputStream stream(folder.file("image.bin"));
        auto handler = engine.handler(c.type, &stream);
        EXPECT_EQ(engine.run(*handler), 0u) << c.type;
        Frame expected = file;
        expected.resize((1000 + c.blockSize - 1) / c.blockSize * c.blockSize, c.pad);
        EXPECT_EQ(engine.ecu.uploaded(), expected) << c.type;
        EXPECT_EQ(engine.resets, c.type == xfertype::kFinWrite ? 1 : 0);
    }
}

TEST(BlockXfer, CalibrationImageGoesUpAndComesBackRegionByRegion)
{
    const auto image = [](const std::vector<std::uint8_t>& first, const std::vector<std::uint8_t>& second)
    {
        OrtPtr ort(new Ort);
        calibrationtest::regionAt(*ort, 0x1000, 300, 2).setChecksumType(Region::kChecksumZero);
        calibrationtest::regionAt(*ort, 0x2000, 64, 1).setEnabled(false);
        calibrationtest::regionAt(*ort, 0x4000, 200, 1).setChecksumType(Region::kChecksumDiscontinuous);
        CalibrationPtr calibration(new Calibration(ort));
        ort->setCalibration(calibration.get());
        calibration->writeRaw({0x1000, 0, 0}, first, 0);
        calibration->writeRaw({0x4000, 0, 0}, second, 0);
        return std::make_pair(ort, calibration);
    };
    const auto first = pattern(300, 4), second = pattern(200, 6);
    const auto [ort, source] = image(first, second);
    ScriptedEngine up;
    CalXferStream out(source.get());
    EXPECT_EQ(up.run(*up.handler(xfertype::kCalWrite, &out)), 0u);
    // The disabled region's size still counts, so the blocks cover 564 bytes.
    Frame expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    expected.resize(768, 0x00);
    EXPECT_EQ(up.ecu.uploaded(), expected);

    const auto [blankOrt, target] = image(Frame(300, 0), Frame(200, 0));
    ScriptedEngine down;
    down.ecu.calibration() = up.ecu.uploaded();
    CalXferStream in(target.get());
    EXPECT_EQ(down.run(*down.handler(xfertype::kCalRead, &in)), 0u);
    Frame bytes, states;
    target->readBytes({0x1000, 300, 0}, bytes, states);
    EXPECT_EQ(bytes, first);
    target->readBytes({0x4000, 200, 0}, bytes, states);
    EXPECT_EQ(bytes, second);
}

TEST(BlockXfer, RepliesDisturbedByTheFaultScriptAreRepeated)
{
    struct Case
    {
        const char* name;
        SimRegisterEcu::FaultStep fault;
    };
    // Replies 0 to 4 answer the probes, 5 the start, 6 onwards the blocks.
    const Case cases[] = {
        {"silence", {Fault::Silence, 7, 100}},
        {"garbage", {Fault::Garbage, 7, 0, 3}},
        {"long garbage", {Fault::Garbage, 6, 0, 300}},
        {"wrong checksum", {Fault::WrongChecksum, 8}},
    };
    for (const auto& c : cases)
    {
        ScriptedEngine engine;
        engine.ecu.calibration() = pattern(768, 9);
        engine.ecu.setFaults({c.fault});
        MemoryXferStream stream;
        auto handler = engine.handler(xfertype::kCalRead, &stream);
        EXPECT_EQ(engine.run(*handler), 0u) << c.name;
        EXPECT_EQ(stream.bytes(), engine.ecu.calibration()) << c.name;
    }
}

TEST(BlockXfer, CorruptLogBlocksAreAcceptedAfterTheQuestionAndListedInTheSideFile)
{
    enginetest::TestFolder folder("ryn_blockxfer_");
    ScriptedEngine engine;
    engine.ecu.log() = pattern(256 * 5, 2);
    engine.ecu.setFaults({{Fault::CorruptBlock, 1}, {Fault::CorruptBlock, 3}});
    const ulvo::String target = folder.file("log.bin");
    {
        FileXferOutputStream stream(target);
        auto handler = engine.handler(xfertype::kLogRead, &stream);
        EXPECT_EQ(engine.run(*handler), 0u);
    }
    EXPECT_TRUE(engine.hasMessage("Ignoring corrupted log blocks", 2));
    EXPECT_EQ(readAll(folder.path / "log.bin").size(), 256u * 5);
    const Frame side = readAll(folder.path / "log.bin.corrupt");
    EXPECT_EQ(side, (Frame{0, 1, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "log.bin.part"));
}

TEST(BlockXfer, DroppedLinkLeavesNoPartialFileAndKeepsTheOldOne)
{
    enginetest::TestFolder folder("ryn_blockxfer_");
    writeAll(folder.path / "cal.bin", Frame{1, 2, 3});
    ScriptedEngine engine;
    engine.ecu.calibration() = pattern(256 * 4, 4);
    engine.ecu.setFaults({{Fault::DropAfterBlock, 1}});
    {
        FileXferOutputStream stream(folder.file("cal.bin"));
        auto handler = engine.handler(xfertype::kCalRead, &stream);
        EXPECT_EQ(engine.run(*handler), ecuerror::kReceiveFailed | ecuerror::kTimeout);
    }
    EXPECT_EQ(readAll(folder.path / "cal.bin"), (Frame{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "cal.bin.part"));
}

// The scripted engine would give up after 100 failures; the transfer must end well before: two
// block requests at the 5 s wait, or nine control commands, then the end command where the ECU
// took the start, and the message that nothing answered.
TEST(BlockXfer, ASilentEcuEndsTheTransferAtEveryStepAndIsToldTheEndOnceItTookTheStart)
{
    struct Case
    {
        const char* name;
        std::uint16_t type;
        std::uint32_t silentFrom;
        std::ptrdiff_t blockRequests;
        std::ptrdiff_t endCommands;
    };
    // Replies: five probes, the start, then the go of an upload, then one per block.
    const Case cases[] = {
        {"probing", xfertype::kLogRead, 0, 0, 0},        {"start", xfertype::kLogRead, 5, 0, 0},
        {"download block", xfertype::kLogRead, 8, 4, 9}, {"upload go", xfertype::kCalWrite, 6, 0, 9},
        {"upload block", xfertype::kCalWrite, 8, 0, 9},
    };
    enginetest::TestFolder folder("ryn_blockxfer_");
    writeAll(folder.path / "image.bin", pattern(256 * 6, 2));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedEngine engine;
        engine.ecu.log() = pattern(256 * 6, 8);
        engine.ecu.setFaults({{Fault::Silence, c.silentFrom, 1000000000}});
        std::unique_ptr<XferStream> stream;
        if (c.type == xfertype::kCalWrite)
            stream = std::make_unique<FileXferInputStream>(folder.file("image.bin"));
        else
            stream = std::make_unique<FileXferOutputStream>(folder.file("log.bin"));
        auto handler = engine.handler(c.type, stream.get());
        EXPECT_EQ(engine.run(*handler), ecuerror::kReceiveFailed | ecuerror::kTimeout);
        EXPECT_TRUE(engine.hasMessage(ecuSilenceText().utf8_string(), 3));
        const auto& commands = engine.ecu.commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), Frame{'Z'}), c.endCommands);
        if (c.type == xfertype::kLogRead)
        {
            EXPECT_EQ(std::count(commands.begin(), commands.end(), Frame{'G'}), c.blockRequests);
        }
        // Never more than nine unanswered commands in a row at any step.
        EXPECT_LE(commands.size(), c.silentFrom + 9 + 9);
        stream.reset();
        EXPECT_FALSE(std::filesystem::exists(folder.path / "log.bin"));
        EXPECT_FALSE(std::filesystem::exists(folder.path / "log.bin.part"));
    }
}

TEST(BlockXfer, SkippedStreamedBlockEndsAbortedWithoutAFile)
{
    enginetest::TestFolder folder("ryn_blockxfer_");
    ScriptedEngine engine;
    engine.streams = true;
    engine.ecu.log() = pattern(256 * 4, 6);
    engine.ecu.setFaults({{Fault::SkipBlock, 2}});
    {
        FileXferOutputStream stream(folder.file("log.bin"));
        auto handler = engine.handler(xfertype::kLogRead, &stream);
        EXPECT_EQ(engine.run(*handler), ecuerror::kAborted);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path / "log.bin"));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "log.bin.part"));
}

TEST(BlockXfer, BlocksOutOfOrderAreNeverWrittenTwiceOrShifted)
{
    ScriptedEngine engine;
    MemoryXferStream stream;
    BlockXferHandler handler(&stream, xfertype::kCalRead, 2, false, true, engine);
    Operation start;
    Operation probe;
    ASSERT_TRUE(handler.nextRequest(probe, engine, engine));
    for (bool again = true; again;)
        handler.complete(probe, engine, again, engine);
    ASSERT_TRUE(handler.nextRequest(start, engine, engine));
    start.response = {0, 0, 0, 4};
    bool retry = false;
    handler.complete(start, engine, retry, engine);
    ASSERT_TRUE(handler.isDataPhase());
    auto deliver = [&](std::int32_t block)
    {
        Operation op;
        op.type = optype::kNextBlock;
        op.block = block;
        op.ref.byteCount = handler.blockSize();
        op.response = Frame(handler.blockSize() + 1, std::uint8_t(block));
        bool again = false;
        handler.complete(op, engine, again, engine);
    };
    deliver(0);
    deliver(0);
    EXPECT_EQ(stream.bytes().size(), 256u);
    EXPECT_TRUE(engine.hasMessage("Block mismatch error.  Handling block 0, last block was 0.", 3));
    deliver(2);
    EXPECT_EQ(stream.bytes().size(), 256u);
    // Never told to go, the ECU needs no end command.
    Operation end;
    EXPECT_FALSE(handler.nextRequest(end, engine, engine));
    EXPECT_EQ(engine.result, 25u);
    EXPECT_TRUE(engine.hasMessage("Block mismatch error.  Handling block 2, last block was 0.", 3));
}

TEST(BlockXfer, OversizedAnnouncementEndsWithInvalidResponseAndTheEndCommand)
{
    ScriptedEngine engine;
    engine.maxBytes = 1000;
    engine.ecu.calibration() = pattern(2048, 1);
    MemoryXferStream stream;
    auto handler = engine.handler(xfertype::kCalRead, &stream);
    EXPECT_EQ(engine.run(*handler), 25u);
    EXPECT_TRUE(stream.bytes().empty());
    // The ECU took the start and waits for blocks: the end command takes it out of the transfer.
    const std::vector<Frame> tail(engine.ecu.commands().end() - 2, engine.ecu.commands().end());
    EXPECT_EQ(tail, (std::vector<Frame>{{0x4C, 0, 0, 1}, {'Z'}}));
}

TEST(BlockXfer, UnansweredEndCommandStillSucceedsWithAWarning)
{
    ScriptedEngine engine;
    engine.ecu.calibration() = pattern(256, 1);
    engine.ecu.setFaults({{Fault::Silence, 7, 1000000000}});
    MemoryXferStream stream;
    auto handler = engine.handler(xfertype::kCalRead, &stream);
    EXPECT_EQ(engine.run(*handler), 0u);
    EXPECT_TRUE(engine.hasMessage("The ECU did not confirm the end of the transfer", 2));
}

TEST(BlockXfer, FactoryRules)
{
    ScriptedEngine engine;
    MemoryXferStream stream;
    EXPECT_THROW(makeBlockXferHandler(35, 0, &stream, engine, -1, 0, 0), ulvo::InternalException);
    EXPECT_THROW(makeBlockXferHandler(5, 0, &stream, engine, -1, 0, 10), ulvo::InternalException);
    auto coprocessor = makeBlockXferHandler(xfertype::kCoFirmwareWrite, 0, &stream, engine, -1, 0, 0);
    EXPECT_EQ(engine.run(*coprocessor), 1u);
    EXPECT_TRUE(engine.hasMessage("This port cannot carry co-processor firmware", 3));
    EXPECT_TRUE(engine.ecu.commands().empty());
    engine.link = true;
    EXPECT_EQ(BlockXferHandler::defaultBlockSize(xfertype::kCalRead, engine), 64u);
    engine.link = false;
    EXPECT_EQ(BlockXferHandler::defaultBlockSize(xfertype::kFinWrite, engine), 64u);
    engine.capability = 0x94;
    EXPECT_EQ(BlockXferHandler::defaultBlockSize(xfertype::kFinWrite, engine), 256u);
}
