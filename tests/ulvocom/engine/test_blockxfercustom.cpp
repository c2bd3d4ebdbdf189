#include "ulvocom_blockxfercustom.h"

#include <gtest/gtest.h>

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
        if (readResult || emptyReads)
            return readResult;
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
        status = 3;
        return eraseResult;
    }
    bool isLogFile() const override { return true; }
};

struct FileEngine : IXferEngine, IXferRequest
{
    ulvo::RCPtr<FakeFile> file{new FakeFile};
    ulvo::PortCanRunCheckerAlways always;
    bool finished = false;
    EcuError result = 1;
    std::vector<std::pair<std::string, int>> messages;
    int exchanges = 0;
    // Cancels the transfer before this exchange.
    int abortAt = -1;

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
    ulvo::RCPtr<PortCustomFileIStream> openReadFile(std::uint32_t) override { return file; }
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

    EcuError run(BlockXferHandlerBase& handler)
    {
        for (int n = 0; n < 10000 && !finished && handler.isRunning(); ++n)
        {
            if (exchanges == abortAt)
                handler.abort();
            Operation op;
            if (!handler.nextDataRequest(op))
                continue;
            for (bool retry = true; retry;)
            {
                ++exchanges;
                op.result = handler.executeCustom(op, *this);
                bool wait = false;
                retry = false;
                handler.threadNotify(op, *this, retry, wait);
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
        auto handler = makeBlockXferHandler(37, 0, &sink, engine, 3, 0, 0);
        EXPECT_EQ(engine.run(*handler), 0u);
        EXPECT_EQ(engine.file->erases, 1);
        EXPECT_TRUE(sink.bytes().empty());
    }
    {
        FileEngine engine;
        engine.file->bytes.resize(120);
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
}

TEST(BlockXferCustomIn, EndlessFailuresAndEmptyReadsEndTheTransfer)
{
    {
        FileEngine engine;
        engine.file->bytes.resize(3000);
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
        engine.file->emptyReads = true;
        MemoryXferStream sink;
        auto handler = makeBlockXferHandler(xfertype::kLogRead, 0, &sink, engine, -1, 0, 0);
        EXPECT_EQ(engine.run(*handler), 36u);
        EXPECT_EQ(engine.file->cancels, 1);
    }
}
