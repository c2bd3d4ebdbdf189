/*
 * Drives block transfers between file streams and a simulated ECU, and checks what ends up in the
 * ECU, on disk and in the reported result. A small runner takes the engine's place: it asks the
 * transfer handler for operations, exchanges each with the ECU and hands the answer back until the
 * handler finishes. Disk errors come from a stream put in through the opener argument, while the
 * other tests use real files in a temporary folder.
 */
#include "ulvocom_blockxfer.h"
#include "ulvocom_protocols.h"

#include "engine_files.h"
#include "sim_register_ecu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace ulvocom;
using namespace ulvocom::comms;
using Frame = std::vector<std::uint8_t>;
using enginetest::readAll;
using enginetest::writeAll;

namespace
{
// A file whose reads fail from `failAt` on and whose writes fail after `writeLimit` bytes.
class FailingStream : public ulvo::TStream
{
public:
    FailingStream(Frame data, std::int64_t failAt, std::int64_t writeLimit, bool failClose = false)
        : m_data(std::move(data)), m_failAt(failAt), m_writeLimit(writeLimit), m_failClose(failClose)
    {
    }
    bool seek(std::int64_t offset, int) override
    {
        // The origin argument is ignored, so the offset is taken as absolute.
        m_position = offset;
        return true;
    }
    void read(void* dst, std::int64_t count) override
    {
        // The check covers the whole request before anything is copied, so a read that would cross
        // failAt delivers no bytes and leaves the position alone.
        if (m_position + count > m_failAt)
            throw ulvo::EReadError("read failed", 5);
        std::memcpy(dst, m_data.data() + m_position, std::size_t(count));
        m_position += count;
    }
    void write(const void*, std::int64_t count) override
    {
        // Written bytes are only counted, not stored, so size() keeps reporting the initial data.
        if (m_position + count > m_writeLimit)
            throw ulvo::EWriteError("write failed", 112);
        m_position += count;
    }
    std::int64_t size() const override { return std::int64_t(m_data.size()); }
    std::int64_t position() const override { return m_position; }
    void close() override
    {
        // Lets a test have all writes succeed and the error appear only at close.
        if (m_failClose)
            throw ulvo::EWriteError("close failed", 112);
    }

private:
    Frame m_data;
    std::int64_t m_position = 0;
    std::int64_t m_failAt;
    std::int64_t m_writeLimit;
    bool m_failClose;
};

// Runs a transfer to its end against the simulated ECU, the way the engine does.
struct Runner : IXferEngine, IXferRequest
{
    ryn::sim::SimRegisterEcu ecu;
    bool finished = false;
    // Starts as non-zero, so a transfer that never calls finish() cannot pass for a success, which
    // is 0.
    EcuError result = 1;
    std::vector<std::pair<std::string, int>> messages;

    bool blockLink() const override { return false; }
    bool streamCapable() const override { return false; }
    std::uint32_t streamWindow() const override { return 0; }
    std::uint8_t capabilityByte() const override { return 0; }
    std::uint8_t blockSizeCode() const override { return 0; }
    std::uint64_t maxTransferBytes() const override { return 4ull << 30; }
    void rearmKeepAlive() override {}
    void resetEcuKnowledge() override {}
    // Answers at once with 1, where an interactive engine could wait for a user.
    void askCorruptBlocks(BlockXferHandler& h) override { h.answerCorruptQuestion(1, this); }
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

    // Returns the result given to finish(), or the initial 1 if the loop ends without it. A Runner
    // serves one transfer, because finished is not reset.
    EcuError run(std::uint16_t type, XferStream& stream)
    {
        const auto& d = protocolDescriptor(0);
        auto handler = makeBlockXferHandler(type, 0, &stream, *this, -1, 0, 0);
        // The limit of 10000 rounds turns a handler that never ends into a failed expectation
        // instead of a hanging test.
        for (int n = 0; n < 10000 && !finished && handler->isRunning(); ++n)
        {
            Operation op;
            // Data requests are asked for only when nextRequest() has nothing to send. If neither
            // fills in an operation, the round is spent and the handler is asked again.
            if (!handler->nextRequest(op, *this, *this) && !handler->nextDataRequest(op))
                continue;
            for (bool retry = true; retry;)
            {
                Frame command;
                d.protocol->encodeCommand(d, command, op);
                ecu.write(command);
                op.response = ecu.read(d.protocol->responseLength(d, op));
                // Every exchange counts as successful on the link, so the errors seen in these
                // tests come from the streams or the handler.
                op.result = 0;
                bool wait = false;
                retry = false;
                // A retry asked for here skips complete() and sends the same operation again.
                // complete() can ask for a retry as well, through the same flag.
                handler->threadNotify(op, *this, retry, wait);
                if (!retry)
                    handler->complete(op, *this, retry, *this);
            }
        }
        return result;
    }
};
} // namespace

TEST(XferStream, InputFileBlocksArePaddedAtTheEnd)
{
    enginetest::TestFolder folder("ryn_xferstream_");
    Frame file(1000);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = std::uint8_t(i);
    writeAll(folder.path / "in.bin", file);
    FileXferInputStream stream(folder.file("in.bin"));
    EXPECT_EQ(stream.size(), 1000u);
    ByteBuffer block;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stream.readBlock(block, 256, 0xFF), 256u);
    // The 1000 bytes are three blocks of 256 and a rest of 232. The return value counts real
    // bytes, while the block is still filled up to 256.
    EXPECT_EQ(stream.readBlock(block, 256, 0xFF), 232u);
    EXPECT_EQ(block.size(), 256u);
    // Index 231 of the fourth block is file byte 3 * 256 + 231 = 999, the last real one, and
    // padding starts right after it.
    EXPECT_EQ(block[231], std::uint8_t(999));
    EXPECT_EQ(block[232], 0xFF);
    EXPECT_EQ(block[255], 0xFF);
    EXPECT_FALSE(stream.hasMore());
    EXPECT_EQ(stream.failure(), 0u);
    EXPECT_THROW(FileXferInputStream(folder.file("missing.bin")), ulvo::Exception);
    // The check above proves that the constructor throws, so this block only has to look at the
    // message and needs no failure when nothing is thrown.
    try
    {
        FileXferInputStream missing(folder.file("missing.bin"));
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), "Failed to open file: " + folder.file("missing.bin"));
    }
}

TEST(XferStream, UnreadableUploadFileEndsTheUploadNamingTheFile)
{
    Runner runner;
    // The opener ignores the name, so image.bin need not exist. Reads fail once they pass byte
    // 300, which lets the first 256 byte block through and stops the second, as 256 + 256 = 512.
    const StreamOpener opener = [](const ulvo::String&, bool)
    { return std::make_unique<FailingStream>(Frame(1000, 0x11), 300, 0); };
    FileXferInputStream stream("image.bin", opener);
    // The stream's own error code 5 is not what the transfer reports: an upload that cannot read
    // its file ends with 26.
    EXPECT_EQ(runner.run(xfertype::kCalWrite, stream), 26u);
    EXPECT_EQ(runner.ecu.uploaded(), Frame(256, 0x11));
    EXPECT_NE(std::find(runner.messages.begin(), runner.messages.end(),
                        std::make_pair(std::string("Failed to read file: image.bin"), 3)),
              runner.messages.end());
}

TEST(XferStream, FailedWritesAndCloseEndWithWriteFailedAndKeepTheOldFile)
{
    for (bool failClose : {false, true})
    {
        enginetest::TestFolder folder("ryn_xferstream_");
        writeAll(folder.path / "cal.bin", Frame{7, 7});
        Runner runner;
        runner.ecu.calibration() = Frame(512, 0x22);
        // Without failClose the limit of 100 bytes breaks the writing. With it the limit is
        // 1048576, far above the 512 bytes of calibration, so only the close fails.
        const StreamOpener opener = [&](const ulvo::String&, bool)
        { return std::make_unique<FailingStream>(Frame{}, 0, failClose ? 1 << 20 : 100, failClose); };
        {
            // The scope destroys the stream before the file is read back, so anything its
            // destructor does to the file is covered too.
            FileXferOutputStream stream(folder.file("cal.bin"), opener);
            EXPECT_EQ(runner.run(xfertype::kCalRead, stream), 18u) << failClose;
        }
        EXPECT_EQ(readAll(folder.path / "cal.bin"), (Frame{7, 7}));
    }
}

TEST(XferStream, SuccessfulDownloadReplacesTheFileAndDropsAStaleSideFile)
{
    enginetest::TestFolder folder("ryn_xferstream_");
    writeAll(folder.path / "log.bin", Frame{1});
    // A side file left by an earlier transfer must not survive a good one.
    writeAll(folder.path / "log.bin.corrupt", Frame{1, 2, 3, 4});
    Runner runner;
    runner.ecu.log() = Frame(300, 0x33);
    {
        FileXferOutputStream stream(folder.file("log.bin"));
        EXPECT_EQ(runner.run(xfertype::kLogRead, stream), 0u);
    }
    Frame expected(300, 0x33);
    // The 300 log bytes take two blocks of 256, so the file has 512 bytes and the last 212 are
    // 0xFF.
    expected.resize(512, 0xFF);
    EXPECT_EQ(readAll(folder.path / "log.bin"), expected);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "log.bin.corrupt"));
}
