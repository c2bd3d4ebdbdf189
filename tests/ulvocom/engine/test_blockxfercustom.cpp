/*
 * Checks file transfers through a port's custom file streams, in both directions. In-memory
 * streams let a test force errors, empty reads and partial writes, while the Ethernet fixture runs
 * the port's own streams against a simulated ECU. FileEngine drives both kinds: its run() loop
 * takes an operation from the handler, executes it and feeds the outcome back through
 * threadNotify() and complete() until the transfer finishes or the handler stops. Messages, pauses
 * and exchange results are recorded on the way for the assertions. Faults are set up before run()
 * or switched in beforeExchange while it is running.
 */
#include "ulvocom_blockxfercustom.h"

#include "../ports/ethernet_test_support.h"
#include "ulvocom_uethernetfilestream.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ulvocom;
using namespace ulvocom::comms;

namespace
{
// A port file whose reads can be told to fail or to answer success with nothing.
class FakeFile : public PortCustomFileIStream
{
public:
    std::vector<std::uint8_t> bytes;
    std::uint64_t position = 0;
    std::uint32_t readResult = 0;
    bool emptyReads = false;
    int cancels = 0;
    int erases = 0;
    std::uint32_t eraseResult = 0;

    std::uint32_t open(std::uint64_t& size) override
    {
        size = bytes.size();
        return 0;
    }
    std::uint32_t seek(std::uint64_t offset) override
    {
        position = offset;
        return 0;
    }
    std::uint32_t read(std::uint8_t* buffer, std::size_t length, std::size_t& received,
                       ulvo::PortCanRunChecker&) override
    {
        received = 0;
        // A set readResult is returned as it is. With emptyReads alone the return value is 0 and
        // received stays 0, so the handler sees a success that makes no progress.
        if (readResult || emptyReads)
            return readResult;
        // The subtraction is unsigned, so position must not pass the end of bytes. With 2500 bytes
        // and a length of 1024, successive reads give 1024, 1024, 452 and then 0.
        received = std::min<std::size_t>(length, bytes.size() - position);
        std::copy_n(bytes.begin() + std::ptrdiff_t(position), received, buffer);
        position += received;
        return 0;
    }
    std::uint32_t cancel() override
    {
        ++cancels;
        return 0;
    }
    std::uint32_t close() override { return 0; }
    std::uint32_t erase(std::uint8_t& status) override
    {
        ++erases;
        // Kept apart from eraseResult, so a test can tell which of the two values reaches the
        // error message.
        status = 3;
        return eraseResult;
    }
    bool isLogFile() const override { return true; }
};

// A port file that takes at most `accept` bytes of each write.
class FakeOutFile : public PortCustomFileOStream
{
public:
    std::vector<std::uint8_t> bytes;
    std::size_t accept = SIZE_MAX;
    // Handed out by open(). The tests leave it at 0, and the handler then writes in chunks of 1024
    // bytes.
    std::uint32_t chunkSize = 0;
    std::vector<std::size_t> writes;

    std::uint32_t open(std::uint64_t, std::uint32_t& chunk) override
    {
        chunk = chunkSize;
        return 0;
    }
    std::uint32_t write(const std::uint8_t* data, std::size_t length, std::size_t& written,
                        ulvo::PortCanRunChecker&) override
    {
        // Logs the length offered, not the length taken, so a partly taken chunk still appears
        // with its full size.
        writes.push_back(length);
        written = std::min(length, accept);
        bytes.insert(bytes.end(), data, data + written);
        return 0;
    }
    std::uint32_t abort() override
    {
        ++aborts;
        return 0;
    }
    std::uint32_t commit() override
    {
        ++commits;
        return 0;
    }
    std::uint32_t erase(std::uint8_t&) override { return 0; }
    bool isLogFile() const override { return false; }

    int aborts = 0;
    int commits = 0;
};

// Bytes to upload; reading fails from `failAt` on.
class SourceStream : public XferStream
{
public:
    explicit SourceStream(std::vector<std::uint8_t> data, std::uint64_t failAt = UINT64_MAX)
        : m_data(std::move(data)), m_failAt(failAt)
    {
    }
    std::uint64_t size() const override { return m_data.size(); }
    void read(ByteBuffer& buffer, std::uint32_t max) override
    {
        // Stops at the nearest of the requested end, the end of the data and failAt. With 2500
        // bytes and failAt 1500, the first read of 1024 succeeds; the second wants to reach 2048,
        // gets only the 476 bytes up to 1500 and reports error 26.
        const auto end = std::min<std::uint64_t>({m_position + max, m_data.size(), m_failAt});
        buffer.assign(m_data.begin() + std::ptrdiff_t(m_position), m_data.begin() + std::ptrdiff_t(end));
        if (end < m_position + max && end == m_failAt)
            fail(26, ulvo::String("Failed to read file: source"));
        m_position = end;
    }
    void write(const std::uint8_t*, std::uint32_t) override {}
    bool hasMore() const override { return m_position < m_data.size(); }
    void finish(EcuError r) override { finished = r; }
    void seek(std::uint64_t position) override { m_position = position; }
    std::uint64_t tell() const override { return m_position; }

    // Starts nonzero, so a 0 seen later proves that finish() was called with success.
    EcuError finished = 1;

private:
    std::vector<std::uint8_t> m_data;
    std::uint64_t m_position = 0;
    std::uint64_t m_failAt;
};

// Test data in which misplaced blocks show up. i * 7 alone would repeat every 256 bytes, so blocks
// of 512 or 1024 would look alike; the i / 253 term shifts the pattern. Index 0 gives 0, while
// index 1024 gives 7168 + 4, which is 4 as a byte.
std::vector<std::uint8_t> counting(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i * 7 + i / 253);
    return bytes;
}

// Plays the engine and the request at once, which is why run() passes the same object to
// complete() in both roles.
struct FileEngine : IXferEngine, IXferRequest
{
    ulvo::RCPtr<FakeFile> file{new FakeFile};
    // Used in place of the fake file where set.
    ulvo::RCPtr<PortCustomFileIStream> input;
    // While this is null, canWriteFile() answers false and openWriteFile() returns null.
    ulvo::RCPtr<PortCustomFileOStream> output;
    ulvo::PortCanRunCheckerAlways always;
    bool finished = false;
    // Stays 1 if the handler stops without calling finish(), so such a run cannot pass for a
    // success.
    EcuError result = 1;
    std::vector<std::pair<std::string, int>> messages;
    std::vector<std::uint32_t> pauses;
    // Counts repeats as well as first tries. The number before the increment is what abortAt and
    // beforeExchange refer to, and it is also the index into trace.
    int exchanges = 0;
    // Aborts the transfer right after this exchange ran, before it completes.
    int abortAt = -1;
    // Called before each exchange with its number.
    std::function<void(int)> beforeExchange;
    // Sub-command and result of every exchange.
    std::vector<std::pair<std::int32_t, EcuError>> trace;

    bool blockLink() const override { return false; }
    bool streamCapable() const override { return false; }
    std::uint32_t streamWindow() const override { return 0; }
    std::uint8_t capabilityByte() const override { return 0; }
    std::uint8_t blockSizeCode() const override { return 0; }
    std::uint64_t maxTransferBytes() const override { return 4ull << 30; }
    void rearmKeepAlive() override {}
    void resetEcuKnowledge() override {}
    void askCorruptBlocks(BlockXferHandler&) override {}
    bool canReadFile(std::uint32_t) const override { return true; }
    ulvo::RCPtr<PortCustomFileIStream> openReadFile(std::uint32_t) override
    {
        return input ? input : ulvo::RCPtr<PortCustomFileIStream>(file);
    }
    bool canWriteFile(std::uint32_t) const override { return bool(output); }
    ulvo::RCPtr<PortCustomFileOStream> openWriteFile(std::uint32_t) override { return output; }
    // Only recorded, never slept, so tests of waiting run without delay.
    void pause(std::uint32_t ms) override { pauses.push_back(ms); }
    ulvo::PortCanRunChecker& canRunChecker() override { return always; }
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

    // Runs the transfer on the calling thread and returns the code given to finish(). The limit of
    // 10000 covers rounds of the outer loop only; repeats of one operation end when the handler
    // stops asking for them, so the handler's own repeat limit is what ends a lasting failure.
    EcuError run(BlockXferHandlerBase& handler)
    {
        for (int n = 0; n < 10000 && !finished && handler.isRunning(); ++n)
        {
            Operation op;
            if (!handler.nextDataRequest(op))
                continue;
            for (bool retry = true; retry;)
            {
                if (beforeExchange)
                    beforeExchange(exchanges);
                op.result = handler.executeCustom(op, *this);
                trace.emplace_back(op.block, op.result);
                // The abort lands after the operation has run but before the handler learns its
                // outcome, like a cancel arriving in mid-exchange. An abortAt of 0 hits the first
                // exchange, and -1 matches none.
                if (exchanges++ == abortAt)
                    handler.abort();
                bool wait = false;
                retry = false;
                handler.threadNotify(op, *this, retry, wait);
                // complete() is left out when threadNotify() already wants a repeat, but it may
                // ask for one itself. In both cases the same operation runs again with its retry
                // count raised.
                if (!retry)
                    handler.complete(op, *this, retry, *this);
                if (retry)
                    ++op.retries;
            }
        }
        return result;
    }
};

std::vector<std::string> progressTexts(const FileEngine& e)
{
    std::vector<std::string> texts;
    // Progress texts are posted at level 1, while the failure messages checked in these tests have
    // level 3.
    for (const auto& [text, level] : e.messages)
        if (level == 1)
            texts.push_back(text);
    return texts;
}
} // namespace

TEST(BlockXferCustomIn, ReadsInChunksWithProgress)
{
    FileEngine engine;
    engine.file->bytes.resize(2500);
    for (std::size_t i = 0; i < 2500; ++i)
        engine.file->bytes[i] = std::uint8_t(i);
    MemoryXferStream sink;
    auto handler = makeBlockXferHandler(xfertype::kLogRead, 0, &sink, engine, -1, 0, 0);
    EXPECT_EQ(engine.run(*handler), 0u);
    EXPECT_EQ(sink.bytes(), engine.file->bytes);
    EXPECT_EQ(progressTexts(engine),
              (std::vector<std::string>{"1.00 of 2.44 KiB", "2.00 of 2.44 KiB", "2.44 of 2.44 KiB"}));
}

TEST(BlockXferCustomIn, OpenRangeEraseAndCancel)
{
    {
        FileEngine engine;
        engine.file->bytes.resize(120);
        MemoryXferStream sink;
        BlockXferCustomIn handler(&sink, 35, 9, 0, 100, 50);
        EXPECT_EQ(engine.run(handler), 36u);
    }
    {
        FileEngine engine;
        engine.file->bytes.resize(120);
        MemoryXferStream sink;
        // Type 37 erases without reading: the file is erased once and the sink stays empty.
        auto handler = makeBlockXferHandler(37, 0, &sink, engine, 3, 0, 0);
        EXPECT_EQ(engine.run(*handler), 0u);
        EXPECT_EQ(engine.file->erases, 1);
        EXPECT_TRUE(sink.bytes().empty());
    }
    {
        FileEngine engine;
        engine.file->bytes.resize(120);
        // The data has already arrived when the erase fails, so the sink keeps its 120 bytes
        // although the transfer ends with 27. The 3 in the message text is the status byte set by
        // erase(), not this 5.
        engine.file->eraseResult = 5;
        MemoryXferStream sink;
        auto handler = makeBlockXferHandler(xfertype::kLogRead, 1, &sink, engine, -1, 0, 0);
        EXPECT_EQ(engine.run(*handler), 27u);
        EXPECT_EQ(sink.bytes().size(), 120u);
        EXPECT_EQ(engine.messages.back(), std::make_pair(std::string("Failed to erase file (code 3)."), 3));
    }
    {
        FileEngine engine;
        engine.file->bytes.resize(5000);
        engine.abortAt = 2;
        MemoryXferStream sink;
        auto handler = makeBlockXferHandler(xfertype::kLogRead, 0, &sink, engine, -1, 0, 0);
        EXPECT_EQ(engine.run(*handler), ecuerror::kAborted);
        EXPECT_EQ(engine.file->cancels, 1);
    }
    {
        // Cancelled while the open is still in flight.
        FileEngine engine;
        engine.file->bytes.resize(5000);
        // Exchange 0 is the open. Even though no data has been read yet, the stream still has to
        // be cancelled once.
        engine.abortAt = 0;
        MemoryXferStream sink;
        auto handler = makeBlockXferHandler(xfertype::kLogRead, 0, &sink, engine, -1, 0, 0);
        EXPECT_EQ(engine.run(*handler), ecuerror::kAborted);
        EXPECT_EQ(engine.file->cancels, 1);
        EXPECT_TRUE(sink.bytes().empty());
    }
}

TEST(BlockXferCustomIn, EndlessFailuresAndEmptyReadsEndTheTransfer)
{
    {
        FileEngine engine;
        engine.file->bytes.resize(3000);
        // The read's own error code must come through as the result, after a bounded number of
        // repeats and a single cancel.
        engine.file->readResult = 0x4002000;
        MemoryXferStream sink;
        auto handler = makeBlockXferHandler(xfertype::kLogRead, 0, &sink, engine, -1, 0, 0);
        EXPECT_EQ(engine.run(*handler), 0x4002000u);
        EXPECT_EQ(engine.file->cancels, 1);
        EXPECT_LT(engine.exchanges, 40);
    }
    {
        FileEngine engine;
        engine.file->bytes.resize(3000);
        // Without a limit on empty successes this transfer would never advance or fail; it has to
        // end with 36.
        engine.file->emptyReads = true;
        MemoryXferStream sink;
        auto handler = makeBlockXferHandler(xfertype::kLogRead, 0, &sink, engine, -1, 0, 0);
        EXPECT_EQ(engine.run(*handler), 36u);
        EXPECT_EQ(engine.file->cancels, 1);
    }
}

TEST(BlockXferCustomOut, PartlyTakenChunksAreSentAgainInDefaultChunks)
{
    FileEngine engine;
    ulvo::RCPtr<FakeOutFile> out(new FakeOutFile);
    // Chunks of 1024 are cut to 1000, so the next one must start at byte 1000 and the one after at
    // 2000, leaving 500. Progress counts the bytes taken: 1000 / 1024 is 0.98 and 2000 / 1024 is
    // 1.95.
    out->accept = 1000;
    engine.output = out;
    SourceStream source(counting(2500));
    auto handler = makeBlockXferHandler(optype::kFileWrite, 0, &source, engine, 6, 0, 0);
    ASSERT_NE(dynamic_cast<BlockXferCustomOut*>(handler.get()), nullptr);
    EXPECT_EQ(engine.run(*handler), 0u);
    EXPECT_EQ(out->bytes, counting(2500));
    EXPECT_EQ(out->writes, (std::vector<std::size_t>{1024, 1024, 500}));
    EXPECT_EQ(out->commits, 1);
    EXPECT_EQ(progressTexts(engine),
              (std::vector<std::string>{"0.98 of 2.44 KiB", "1.95 of 2.44 KiB", "2.44 of 2.44 KiB"}));
    EXPECT_EQ(source.finished, 0u);
}

TEST(BlockXferCustomOut, SourceFailuresEmptySourcesAndAborts)
{
    {
        // A source that cannot be read ends the write at once; nothing of the chunk goes out.
        FileEngine engine;
        ulvo::RCPtr<FakeOutFile> out(new FakeOutFile);
        engine.output = out;
        SourceStream source(counting(2500), 1500);
        BlockXferCustomOut handler(2, 0, &source);
        EXPECT_EQ(engine.run(handler), 26u);
        EXPECT_EQ(out->writes, (std::vector<std::size_t>{1024}));
        EXPECT_EQ(out->aborts, 1);
        EXPECT_EQ(engine.messages.back(), std::make_pair(std::string("Failed to read file: source"), 3));
    }
    {
        FileEngine engine;
        ulvo::RCPtr<FakeOutFile> out(new FakeOutFile);
        engine.output = out;
        // An empty source needs no write, but the file is still committed.
        SourceStream source({});
        BlockXferCustomOut handler(2, 0, &source);
        EXPECT_EQ(engine.run(handler), 0u);
        EXPECT_TRUE(out->writes.empty());
        EXPECT_EQ(out->commits, 1);
    }
    {
        FileEngine engine;
        ulvo::RCPtr<FakeOutFile> out(new FakeOutFile);
        engine.output = out;
        engine.abortAt = 2;
        SourceStream source(counting(5000));
        BlockXferCustomOut handler(2, 0, &source);
        EXPECT_EQ(engine.run(handler), ecuerror::kAborted);
        EXPECT_EQ(out->aborts, 1);
        EXPECT_EQ(out->commits, 0);
    }
    {
        // No file service behind the port.
        FileEngine engine;
        // With output left null the transfer ends with 16 instead of using a null stream.
        SourceStream source(counting(10));
        BlockXferCustomOut handler(2, 0, &source);
        EXPECT_EQ(engine.run(handler), 16u);
    }
}

TEST(BlockXferCustomOut, FactoryRules)
{
    FileEngine engine;
    engine.output = new FakeOutFile;
    SourceStream source(counting(10));
    // For kFileWrite the factory throws when the last argument is 10 and, in the next check, when
    // the file number is -1. The two types in the loop below do accept -1.
    EXPECT_THROW(makeBlockXferHandler(optype::kFileWrite, 0, &source, engine, 6, 0, 10),
                 ulvo::InternalException);
    EXPECT_THROW(makeBlockXferHandler(optype::kFileWrite, 0, &source, engine, -1, 0, 0),
                 ulvo::InternalException);
    for (const std::uint16_t type : {xfertype::kCoFirmwareWrite, xfertype::kHistoryWrite})
        EXPECT_NE(
            dynamic_cast<BlockXferCustomOut*>(makeBlockXferHandler(type, 0, &source, engine, -1, 0, 0).get()),
            nullptr);
}

// Transfers through the Ethernet port's own file streams to the simulated ECU.
class CustomFileOverEthernet : public ryn::ethernet_test::EthernetPortTest
{
protected:
    // The base SetUp() has to come first, as port is used right after it. If the open fails, the
    // assertion ends the setup there.
    void SetUp() override
    {
        EthernetPortTest::SetUp();
        ASSERT_EQ(port->open(), 0u);
        // A late answer on a loaded machine would otherwise be a repeat the counts do not expect.
        port->setReadTimeout(2000);
    }

    // Finish commands the ECU saw, each with its abort flag.
    std::vector<int> finishes()
    {
        std::vector<int> flags;
        // The size test comes before bytes 8 and 10 are read, so shorter requests are skipped. In
        // the result, 0 stands for a commit and 1 for an abort.
        for (const auto& request : ecu.requests())
            if (request[0] == 0xFB && request.size() > 10 && request[8] == 5)
                flags.push_back(request[10]);
        return flags;
    }
};

TEST_F(CustomFileOverEthernet, ReadsALogInChunksAndErasesIt)
{
    // The ECU file is set up with 512, yet progress still moves in steps of 1024 bytes.
    ecu.setFile(1, {counting(2500), 512});
    FileEngine engine;
    engine.input = new ulvocom::UEthernetPortFileIStream(port, 1);
    MemoryXferStream sink;
    auto handler = makeBlockXferHandler(xfertype::kLogRead, 1, &sink, engine, -1, 0, 0);
    EXPECT_EQ(engine.run(*handler), 0u);
    EXPECT_EQ(sink.bytes(), counting(2500));
    EXPECT_EQ(progressTexts(engine),
              (std::vector<std::string>{"1.00 of 2.44 KiB", "2.00 of 2.44 KiB", "2.44 of 2.44 KiB"}));
    EXPECT_EQ(ecu.countRequests(0xFB, 2), 1u);
    EXPECT_TRUE(ecu.writtenFile(1).empty());
}

TEST_F(CustomFileOverEthernet, ReadThatKeepsFailingEndsAfterTheRepeatLimit)
{
    ecu.setFile(1, {counting(3000), 512});
    FileEngine engine;
    engine.input = new ulvocom::UEthernetPortFileIStream(port, 1);
    // Overrides the fixture's longer timeout, since every one of the failing tries has to wait for
    // it to run out.
    port->setReadTimeout(101);
    // The open at exchange 0 is still answered; the ECU goes silent from exchange 1 on.
    engine.beforeExchange = [&](int n) { ecu.setSilent(n >= 1); };
    MemoryXferStream sink;
    auto handler = makeBlockXferHandler(xfertype::kLogRead, 0, &sink, engine, -1, 0, 0);
    const EcuError result = engine.run(*handler);
    EXPECT_EQ(result, ecuerror::kReceiveFailed | ecuerror::kTimeout);
    // The chunk's first try and 16 repeats fail, then the stream is cancelled.
    ASSERT_GE(engine.trace.size(), 1u + 17 + 1);
    // Needs the size check above, or end() - 18 could fall before the start. Looking only at the
    // tail allows for chunks that succeeded before the failures began.
    const auto tail = std::vector(engine.trace.end() - 18, engine.trace.end());
    std::vector<std::pair<std::int32_t, EcuError>> expected(17, {BlockXferCustomIn::kChunk, result});
    // The cancel reports 0 even though the ECU is still silent.
    expected.emplace_back(BlockXferCustomIn::kCancel, 0);
    EXPECT_EQ(tail, expected);
    EXPECT_LT(sink.bytes().size(), 3000u);
}

TEST_F(CustomFileOverEthernet, WritesInTheEcuBlockSizeWithProgress)
{
    ecu.setFile(2, {{}, 1024});
    FileEngine engine;
    engine.output = new ulvocom::UEthernetPortFileOStream(port, 2);
    SourceStream source(counting(2500));
    auto handler = makeBlockXferHandler(xfertype::kCoFirmwareWrite, 0, &source, engine, -1, 0, 0);
    EXPECT_EQ(engine.run(*handler), 0u);
    EXPECT_EQ(ecu.writtenFile(2), counting(2500));
    EXPECT_EQ(progressTexts(engine),
              (std::vector<std::string>{"1.00 of 2.44 KiB", "2.00 of 2.44 KiB", "2.44 of 2.44 KiB"}));
    EXPECT_EQ(finishes(), std::vector<int>{0});
}

TEST_F(CustomFileOverEthernet, FailedWritesAbortAfterTheRepeatLimit)
{
    struct Case
    {
        std::uint16_t type;
        std::uint8_t file;
        int failFrom; // exchange number
        EcuError result;
        const char* message;
        // Total block writes the ECU must see: 65 for the block that never gets through, plus
        // those accepted before it.
        std::size_t blockWrites;
    };
    // The message depends on whether a block got through. Failing from exchange 1, right after the
    // open, gives a text specific to the type; failing from exchange 3, after two accepted blocks,
    // gives the same text for both. The result code follows the type alone.
    const Case cases[] = {
        {xfertype::kCoFirmwareWrite, 2, 1, 18,
         "File transfer multiple write failure, transferred 0 bytes.  Aborting transfer...", 65},
        {xfertype::kHistoryWrite, 5, 1, 9,
         "File transfer write failure - did you specify the correct password?  Aborting transfer...", 65},
        {xfertype::kCoFirmwareWrite, 2, 3, 18, "File transfer multiple write failure - aborting...", 2 + 65},
        {xfertype::kHistoryWrite, 5, 3, 9, "File transfer multiple write failure - aborting...", 2 + 65},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // The simulated ECU is shared by the cases, so the request log and the failing status left
        // by the previous one must be cleared, or counts would add up and writes would fail too
        // early.
        ecu.clearLog();
        ecu.setStatus(4, 0);
        ecu.setFile(c.file, {{}, 512});
        FileEngine engine;
        engine.output = new ulvocom::UEthernetPortFileOStream(port, c.file);
        engine.beforeExchange = [&](int n)
        {
            // Set once and left in place, so the repeats that follow fail as well.
            if (n == c.failFrom)
                ecu.setStatus(4, 2);
        };
        SourceStream source(counting(4000));
        auto handler = makeBlockXferHandler(c.type, 0, &source, engine, -1, 0, 0);
        EXPECT_EQ(engine.run(*handler), c.result);
        EXPECT_EQ(engine.messages.back(), std::make_pair(std::string(c.message), 3));
        EXPECT_EQ(ecu.countRequests(0xFB, 4), c.blockWrites);
        EXPECT_EQ(finishes(), std::vector<int>{1});
    }
}

TEST_F(CustomFileOverEthernet, BusyEcuIsWaitedForAndTheWriteGoesOn)
{
    ecu.setFile(2, {{}, 512});
    FileEngine engine;
    engine.output = new ulvocom::UEthernetPortFileOStream(port, 2);
    // Exchange 1 writes the first block. Exchanges 2, 3 and 4 find the ECU busy, giving one pause
    // each, and exchange 5 gets the same block through.
    engine.beforeExchange = [&](int n) { ecu.setStatus(4, n >= 2 && n < 5 ? 1 : 0); };
    SourceStream source(counting(2000));
    auto handler = makeBlockXferHandler(xfertype::kCoFirmwareWrite, 0, &source, engine, -1, 0, 0);
    EXPECT_EQ(engine.run(*handler), 0u);
    EXPECT_EQ(engine.pauses, (std::vector<std::uint32_t>{500, 500, 500}));
    EXPECT_EQ(ecu.writtenFile(2), counting(2000));
}

TEST_F(CustomFileOverEthernet, CommitTheEcuRefusesTwiceIsTheResult)
{
    ecu.setFile(2, {{}, 512});
    ecu.setStatus(5, 1);
    FileEngine engine;
    engine.output = new ulvocom::UEthernetPortFileOStream(port, 2);
    SourceStream source(counting(1000));
    auto handler = makeBlockXferHandler(xfertype::kCoFirmwareWrite, 0, &source, engine, -1, 0, 0);
    EXPECT_EQ(engine.run(*handler), ecuerror::kBusy);
    // The commit is tried twice and no abort follows. The busy code then reaches both the engine
    // and the source.
    EXPECT_EQ(finishes(), (std::vector<int>{0, 0}));
    EXPECT_EQ(source.finished, ecuerror::kBusy);
}
