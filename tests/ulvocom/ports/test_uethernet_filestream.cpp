/*
 * Checks the streams that carry whole files between the port and a simulated ECU. Input streams
 * ask for blocks in bursts, put the replies in place, fetch what is missing and fall back to
 * single blocks when bursts never work. Output streams gather bytes into blocks and hold an
 * incomplete one until it fills up or ends the file. The last tests read a combined stream that
 * puts a header, the setup and the log behind one another. A stream must be opened before data
 * moves, and the ECU's log shows which requests that took.
 */
#include "ethernet_test_support.h"

#include "ulvocom_uethernetasync.h"
#include "ulvocom_uethernetfilestream.h"
#include "ulvocom_uethernetlogandsetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

namespace
{

using ryn::ethernet_test::EthernetPortTest;
using ryn::sim::Bytes;
using ryn::sim::SimUdpEcu;
namespace ecuerror = ulvocom::ecuerror;

// Test data in which neighbouring blocks differ. i * 7 alone repeats every 256 bytes, so a
// misplaced block of 256 or 512 bytes would go unnoticed. The term i / 251 shifts the pattern:
// with seed 0, bytes 0, 256 and 512 are 0, 1 and 2.
Bytes countingBytes(std::size_t size, std::uint8_t seed = 0)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251 + seed);
    return bytes;
}

class EthernetFileStreamTest : public EthernetPortTest
{
protected:
    void SetUp() override
    {
        // Creates what the base fixture provides; the port can only be opened after that.
        EthernetPortTest::SetUp();
        ASSERT_EQ(port->open(), 0u);
    }

    // The cap is the largest file size the stream accepts on open, 4 GiB unless a test passes a
    // smaller one.
    ulvo::RCPtr<ulvocom::UEthernetPortFileIStream> input(std::uint8_t type, std::uint64_t cap = 4ull << 30)
    {
        return new ulvocom::UEthernetPortFileIStream(port, type, cap);
    }

    // Reads the whole file in pieces of `piece` bytes; the first error ends it.
    std::uint32_t readAll(ulvocom::comms::PortCustomFileIStream& stream, Bytes& out, std::size_t piece = 3000)
    {
        std::uint64_t size = 0;
        if (const std::uint32_t result = stream.open(size))
            return result;
        out.assign(size, 0);
        std::size_t done = 0;
        ulvo::PortCanRunCheckerAlways always;
        while (done < size)
        {
            std::size_t got = 0;
            const std::size_t want = std::min<std::size_t>(piece, size - done);
            if (const std::uint32_t result = stream.read(out.data() + done, want, got, always))
                return result;
            // A read that succeeds without giving a byte would keep this loop going for ever, so
            // it counts as an error.
            if (got == 0)
                return ecuerror::unspecified;
            done += got;
        }
        return 0;
    }

    // The number of blocks asked for in each burst, in the order in which the ECU saw them.
    std::vector<std::uint16_t> burstCounts()
    {
        std::vector<std::uint16_t> counts;
        for (const auto& burst : ecu.bursts())
            counts.push_back(burst.count);
        return counts;
    }
};

TEST_F(EthernetFileStreamTest, FortyBlocksTravelAsBurstsOfSixteenSixteenSevenAndOne)
{
    const Bytes file = countingBytes(40 * 512);
    ecu.setFile(1, {file, 512});
    Bytes read;
    ASSERT_EQ(readAll(*input(1), read), 0u);
    EXPECT_EQ(read, file);
    // The last block travels alone because it may be shorter than the others, so the 8 blocks left
    // after two full bursts split into 7 and 1.
    EXPECT_EQ(burstCounts(), (std::vector<std::uint16_t>{16, 16, 7, 1}));
    EXPECT_EQ(ecu.bursts().back().first, 39u);
    // Command 1 fetches a single block. With no reply lost it is not needed.
    EXPECT_EQ(ecu.countRequests(0xFB, 1), 0u);
}

TEST_F(EthernetFileStreamTest, ShortLastBlockTravelsAloneWithItsOwnLength)
{
    const Bytes file = countingBytes(2 * 512 + 100);
    ecu.setFile(1, {file, 512});
    Bytes read;
    // Pieces of 64 bytes are far smaller than a block, yet the bursts stay the same: their size
    // follows the file and the window, not the caller's buffer.
    ASSERT_EQ(readAll(*input(1), read, 64), 0u);
    EXPECT_EQ(read, file);
    ASSERT_EQ(burstCounts(), (std::vector<std::uint16_t>{2, 1}));
    EXPECT_EQ(ecu.bursts().back().blockLength, 100u);
}

TEST_F(EthernetFileStreamTest, OneBlockFileIsOneBurstOfOne)
{
    const Bytes file = countingBytes(512);
    ecu.setFile(1, {file, 512});
    Bytes read;
    ASSERT_EQ(readAll(*input(1), read), 0u);
    EXPECT_EQ(read, file);
    // The only block is also the last one, so no burst goes ahead of it.
    EXPECT_EQ(burstCounts(), (std::vector<std::uint16_t>{1}));
}

// Each plan spoils the second burst; the file must still arrive whole and in place.
TEST_F(EthernetFileStreamTest, DuplicateReorderedShortAndMissingBlockRepliesStillGiveTheFile)
{
    using Plan = std::function<void(std::vector<SimUdpEcu::BurstReply>&)>;
    // The entries change the list of replies before the ECU sends them: twice the same block,
    // reverse order, one byte too few or too many, a gap inside or at the end, and nothing at all.
    const std::pair<const char*, Plan> plans[] = {
        {"duplicate", [](auto& r) { r.insert(r.begin() + 3, r[2]); }},
        {"reordered", [](auto& r) { std::reverse(r.begin(), r.end()); }},
        {"short", [](auto& r) { r[4].data.pop_back(); }},
        {"long", [](auto& r) { r[4].data.push_back(0xEE); }},
        {"missing", [](auto& r) { r.erase(r.begin() + 5); }},
        {"missing last", [](auto& r) { r.pop_back(); }},
        {"whole burst lost", [](auto& r) { r.clear(); }},
    };
    const Bytes file = countingBytes(40 * 256, 3);
    for (const auto& [name, plan] : plans)
    {
        SCOPED_TRACE(name);
        ecu.setFile(1, {file, 256});
        ecu.clearLog();
        // A new plan for each entry starts the count at zero. Only the second burst is spoiled, so
        // whatever the stream asks for again is answered properly.
        ecu.setBurstPlan(
            [plan = plan, burst = 0](std::vector<SimUdpEcu::BurstReply>& replies) mutable
            {
                if (++burst == 2)
                    plan(replies);
            });
        Bytes read;
        ASSERT_EQ(readAll(*input(1), read), 0u);
        EXPECT_EQ(read, file);
    }
}

// The engine repeats a failed read: each repeat waits once more, asks nothing, and the receive
// failures add up until the window shrinks.
TEST_F(EthernetFileStreamTest, SilentEcuEndsTheReadAfterEightRequestsAgainAndTheWindowShrinks)
{
    const Bytes file = countingBytes(40 * 256);
    ecu.setFile(1, {file, 256});
    ecu.setBurstPlan(
        [burst = 0](std::vector<SimUdpEcu::BurstReply>& replies) mutable
        {
            // The first burst is answered; from the second on, repeats included, nothing comes
            // back.
            if (++burst > 1)
                replies.clear();
        });
    auto stream = input(1);
    std::uint64_t size = 0;
    ASSERT_EQ(stream->open(size), 0u);
    Bytes out(size);
    std::size_t got = 0;
    ulvo::PortCanRunCheckerAlways always;
    // The first piece proves bursts work, so a later failure never falls back to block reads.
    ASSERT_EQ(stream->read(out.data(), 1024, got, always), 0u);
    EXPECT_EQ(stream->read(out.data() + got, out.size() - got, got, always), ecuerror::rxTimeout);
    // The answered burst, the lost one and its eight repeats. A burst lost as a whole is asked for
    // again as a burst, not block by block.
    EXPECT_EQ(burstCounts().size(), 2u + 8u);
    EXPECT_EQ(stream->window(), 16u);
    // Eight more failed reads send no request, as the unchanged count below shows, but their
    // timeouts bring the window from 16 down to 4.
    for (int repeat = 0; repeat < 8; ++repeat)
        EXPECT_EQ(stream->read(out.data(), out.size(), got, always), ecuerror::rxTimeout);
    EXPECT_EQ(burstCounts().size(), 2u + 8u);
    EXPECT_EQ(stream->window(), 4u);
}

// Each round fetches until the first unanswered block, so the rounds, not the blocks, set how long
// a silent ECU is waited for.
TEST_F(EthernetFileStreamTest, EcuSilentPartWayThroughABurstEndsTheReadAfterEightFetchRounds)
{
    const Bytes file = countingBytes(40 * 256);
    ecu.setFile(1, {file, 256});
    ecu.setBurstPlan(
        [this, burst = 0](std::vector<SimUdpEcu::BurstReply>& replies) mutable
        {
            if (++burst < 2)
                return;
            // Three replies of the second burst still arrive, then the ECU answers nothing at all,
            // not even requests for single blocks.
            replies.resize(3);
            ecu.setSilent(true);
        });
    // The engine's time for a whole file operation.
    port->setReadTimeout(10000);
    auto stream = input(1);
    std::uint64_t size = 0;
    ASSERT_EQ(stream->open(size), 0u);
    Bytes out(size);
    std::size_t got = 0;
    ulvo::PortCanRunCheckerAlways always;
    ASSERT_EQ(stream->read(out.data(), 1024, got, always), 0u);
    EXPECT_EQ(stream->read(out.data() + got, out.size() - got, got, always), ecuerror::rxTimeout);
    // With part of the burst received, the gaps are fetched one by one. A round stops at its first
    // unanswered block, so eight rounds send eight requests. Asking for the 13 missing blocks in
    // every round would multiply the wait.
    EXPECT_EQ(ecu.countRequests(0xFB, 1), 8u);
    EXPECT_EQ(burstCounts().size(), 2u);
    // The caller's timeout has to survive the failed read as well.
    EXPECT_EQ(port->readTimeout(), 10000u);
}

TEST_F(EthernetFileStreamTest, FirstBurstFailingFiveTimesFallsBackToBlockByBlock)
{
    const Bytes file = countingBytes(3 * 256);
    ecu.setFile(1, {file, 256});
    // Even the first burst gets no answer, so the stream has no proof that the ECU can send
    // bursts.
    ecu.setBurstPlan([](std::vector<SimUdpEcu::BurstReply>& replies) { replies.clear(); });
    auto stream = input(1);
    std::uint64_t size = 0;
    ASSERT_EQ(stream->open(size), 0u);
    Bytes out(size);
    std::size_t got = 0;
    ulvo::PortCanRunCheckerAlways always;
    // Five failures are needed before the stream changes over. They are reported to the caller,
    // who has to repeat the read.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stream->read(out.data(), out.size(), got, always), ecuerror::rxTimeout);
    EXPECT_EQ(got, 0u);
    // Seeking is refused once reading has been tried, even though no byte was delivered.
    EXPECT_EQ(stream->seek(0), ecuerror::notSupported);
    ASSERT_EQ(stream->read(out.data(), out.size(), got, always), 0u);
    EXPECT_EQ(got, out.size());
    EXPECT_EQ(out, file);
    // The sixth read fetches the three blocks one by one with command 1.
    EXPECT_EQ(ecu.countRequests(0xFB, 1), 3u);
}

TEST_F(EthernetFileStreamTest, SeekBeforeReadingStartsInsideABlock)
{
    const Bytes file = countingBytes(10 * 256);
    ecu.setFile(1, {file, 256});
    auto stream = input(1);
    std::uint64_t size = 0;
    ASSERT_EQ(stream->open(size), 0u);
    // 600 is 2 * 256 + 88, so the first burst must start at block 2 and the first 88 bytes of that
    // block are left out.
    ASSERT_EQ(stream->seek(600), 0u);
    Bytes out(100);
    std::size_t got = 0;
    ulvo::PortCanRunCheckerAlways always;
    ASSERT_EQ(stream->read(out.data(), out.size(), got, always), 0u);
    EXPECT_EQ(out, Bytes(file.begin() + 600, file.begin() + 700));
    EXPECT_EQ(ecu.bursts().front().first, 2u);
}

TEST_F(EthernetFileStreamTest, StoppedCheckerAbortsAfterTheBytesDelivered)
{
    ecu.setFile(1, {countingBytes(4 * 256), 256});
    auto stream = input(1);
    std::uint64_t size = 0;
    ASSERT_EQ(stream->open(size), 0u);
    // Refuses from the first question on, so the read ends before it delivers anything.
    struct Never : ulvo::PortCanRunChecker
    {
        bool canRun() override { return false; }
    } never;
    Bytes out(size);
    std::size_t got = 0;
    EXPECT_EQ(stream->read(out.data(), out.size(), got, never), ecuerror::aborted);
    EXPECT_EQ(got, 0u);
}

TEST_F(EthernetFileStreamTest, SizesBeyondTheCapOrLimitsAreRefusedOrEmpty)
{
    SimUdpEcu::File huge{Bytes(10), 512};
    // The ECU claims 5 GiB, above the default cap of 4 GiB, although it holds ten bytes.
    huge.reportedSize = (5ll << 30);
    ecu.setFile(1, huge);
    std::uint64_t size = 99;
    EXPECT_EQ(input(1)->open(size), ecuerror::invalidResponse);
    ecu.setFile(1, {Bytes(10), 512});
    // The cap itself is allowed: ten bytes fail with a cap of 9 and pass with a cap of 10.
    EXPECT_EQ(input(1, 9)->open(size), ecuerror::invalidResponse);
    EXPECT_EQ(input(1, 10)->open(size), 0u);
    EXPECT_EQ(size, 10u);

    // Types 2 to 9 take a size only below their limit, else the file counts as empty.
    SimUdpEcu::File identity{Bytes(10), 512};
    // For type 9 this size is not below the limit. Unlike a size above the cap, it gives no error
    // but an empty file.
    identity.reportedSize = 0x80000;
    ecu.setFile(9, identity);
    EXPECT_EQ(input(9)->open(size), 0u);
    EXPECT_EQ(size, 0u);
    ecu.setFile(5, {countingBytes(1000), 512});
    EXPECT_EQ(input(5)->open(size), 0u);
    EXPECT_EQ(size, 1000u);
    // One information request for each of the three opens of type 1, and four each for types 9 and
    // 5.
    EXPECT_EQ(ecu.countRequests(0xFB, 0), 3u + 4u + 4u);
}

TEST_F(EthernetFileStreamTest, EmptyFileReadsNothing)
{
    ecu.setFile(1, {Bytes(), 512});
    auto stream = input(1);
    std::uint64_t size = 5;
    ASSERT_EQ(stream->open(size), 0u);
    EXPECT_EQ(size, 0u);
    std::uint8_t out[8];
    // Starts at 1 to show that the read sets the count to zero.
    std::size_t got = 1;
    ulvo::PortCanRunCheckerAlways always;
    EXPECT_EQ(stream->read(out, 8, got, always), 0u);
    EXPECT_EQ(got, 0u);
}

TEST_F(EthernetFileStreamTest, WritesWholeBlocksAndHoldsAPartialOneUnlessItEndsTheFile)
{
    struct Case
    {
        const char* name;
        std::size_t total;
        std::vector<std::size_t> pieces;
        std::vector<std::size_t> written;
    };
    // With blocks of 256 bytes, 640 bytes are two blocks and a half. If more is to follow, 512 are
    // reported and 128 held, and the next 128 complete a block, reported as 256. If the file ends
    // there, the half block goes out at once.
    const Case cases[] = {
        {"half block held", 3 * 256, {640, 128}, {512, 256}},
        {"half block ends the file", 640, {640}, {640}},
        {"byte by byte into one block", 256, {100, 100, 56}, {0, 0, 256}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ecu.setFile(6, {Bytes(), 256});
        const Bytes data = countingBytes(c.total, 9);
        ulvo::RCPtr<ulvocom::UEthernetPortFileOStream> stream(new ulvocom::UEthernetPortFileOStream(port, 6));
        std::uint32_t chunk = 0;
        ASSERT_EQ(stream->open(c.total, chunk), 0u);
        EXPECT_EQ(chunk, 256u);
        std::size_t at = 0;
        ulvo::PortCanRunCheckerAlways always;
        for (std::size_t i = 0; i < c.pieces.size(); ++i)
        {
            std::size_t written = 0;
            ASSERT_EQ(stream->write(data.data() + at, c.pieces[i], written, always), 0u);
            EXPECT_EQ(written, c.written[i]);
            // Moves on by the whole piece, not by `written`: bytes not yet reported are held in
            // the stream and must not be passed again.
            at += c.pieces[i];
        }
        ASSERT_EQ(stream->commit(), 0u);
        EXPECT_EQ(stream->commit(), 0u); // nothing open any more: nothing sent
        EXPECT_EQ(ecu.writtenFile(6), data);
        // Two commits, but only one finish command (5) reached the ECU.
        EXPECT_EQ(ecu.countRequests(0xFB, 5), 1u);
        // Empties the log, so the next case counts its own finish command only.
        ecu.clearLog();
    }
}

TEST_F(EthernetFileStreamTest, FailedBlockWriteTakesItsBytesBackAndCanBeRepeated)
{
    ecu.setFile(6, {Bytes(), 256});
    const Bytes data = countingBytes(300);
    ulvo::RCPtr<ulvocom::UEthernetPortFileOStream> stream(new ulvocom::UEthernetPortFileOStream(port, 6));
    std::uint32_t chunk = 0;
    ASSERT_EQ(stream->open(300, chunk), 0u);
    ulvo::PortCanRunCheckerAlways always;
    std::size_t written = 0;
    // 200 bytes do not fill a block of 256, so they are held and nothing goes out yet.
    ASSERT_EQ(stream->write(data.data(), 200, written, always), 0u);
    ecu.setStatus(4, 2);
    // 56 of the new bytes fill the block, whose write fails. The stream then forgets the 100 bytes
    // of this call but keeps the 200 from before. Had it kept them, repeating the call would put
    // them into the file twice.
    EXPECT_EQ(stream->write(data.data() + 200, 100, written, always), ecuerror::writeFailed);
    EXPECT_EQ(written, 0u);
    ecu.setStatus(4, 0);
    ASSERT_EQ(stream->write(data.data() + 200, 100, written, always), 0u);
    // The count includes the 200 held bytes: one block of 256 and the final 44.
    EXPECT_EQ(written, 300u);
    EXPECT_EQ(ecu.writtenFile(6), data);
}

TEST_F(EthernetFileStreamTest, BlockSizeZeroFromBeginWriteIsInvalid)
{
    ecu.setFile(2, {Bytes(), 0});
    ulvo::RCPtr<ulvocom::UEthernetPortFileOStream> stream(
        new ulvocom::UEthernetPortCoProFirmwareOStream(port));
    // Starts at 7 to show that a failed open sets the chunk size to zero.
    std::uint32_t chunk = 7;
    EXPECT_EQ(stream->open(10, chunk), ecuerror::invalidResponse);
    EXPECT_EQ(chunk, 0u);
    std::size_t written = 0;
    ulvo::PortCanRunCheckerAlways always;
    const std::uint8_t data[1] = {};
    // The failed open leaves no file open, so a write is refused.
    EXPECT_EQ(stream->write(data, 1, written, always), ecuerror::operationFailed);
}

class EthernetLogAndSetupTest : public EthernetFileStreamTest
{
protected:
    ulvo::RCPtr<ulvocom::UEthernetPortLogAndSetupIStream> combined()
    {
        return new ulvocom::UEthernetPortLogAndSetupIStream(port);
    }
};

TEST_F(EthernetLogAndSetupTest, HeaderSetupAndLogReadAsOneFile)
{
    const Bytes setup = countingBytes(700, 1);
    const Bytes log = countingBytes(3000, 2);
    // Type 0 is empty, so the setup comes from type 7. When type 0 holds data, as in the next
    // test, that is used.
    ecu.setFile(0, {Bytes(), 512});
    ecu.setFile(7, {setup, 512});
    ecu.setFile(1, {log, 512});
    Bytes read;
    // The first piece of 1000 bytes covers the header, the setup and the start of the log, so one
    // read has to cross both borders.
    ASSERT_EQ(readAll(*combined(), read, 1000), 0u);
    ASSERT_EQ(read.size(), 44u + 700u + 3000u);
    EXPECT_EQ(std::string(read.begin(), read.begin() + 23), "ECU LOG AND SETUP 00v01");
    EXPECT_EQ(read[23], 0x1A);
    // Where the setup starts, which is also the header's length: 23 characters, the 0x1A byte,
    // then fields of 8, 4 and 8 bytes make 44.
    EXPECT_EQ(ryn::sim::simGetLe(read.data() + 24, 8), 44u);
    EXPECT_EQ(ryn::sim::simGetLe(read.data() + 32, 4), 1u);
    // Where the log starts: 44 + 700.
    EXPECT_EQ(ryn::sim::simGetLe(read.data() + 36, 8), 744u);
    EXPECT_EQ(Bytes(read.begin() + 44, read.begin() + 744), setup);
    EXPECT_EQ(Bytes(read.begin() + 744, read.end()), log);
}

TEST_F(EthernetLogAndSetupTest, ReadAcrossTheHeaderEndGivesHeaderThenSetupBytes)
{
    const Bytes setup = countingBytes(100, 4);
    ecu.setFile(0, {setup, 512});
    ecu.setFile(1, {countingBytes(50), 512});
    auto stream = combined();
    std::uint64_t size = 0;
    ASSERT_EQ(stream->open(size), 0u);
    // 44 + 100 + 50.
    EXPECT_EQ(size, 194u);
    ulvo::PortCanRunCheckerAlways always;
    std::uint8_t buffer[40];
    std::size_t got = 0;
    // Leaves four of the 44 header bytes unread, so the next read of ten takes those and six setup
    // bytes. The four are the upper half of the log's position, 144, and therefore zero.
    ASSERT_EQ(stream->read(buffer, 40, got, always), 0u);
    ASSERT_EQ(stream->read(buffer, 10, got, always), 0u);
    ASSERT_EQ(got, 10u);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(buffer + 4, buffer + 10), Bytes(setup.begin(), setup.begin() + 6));
}

TEST_F(EthernetLogAndSetupTest, EmptyLogIsNothingAndAFailedSetupQueryIsNothingToDownload)
{
    ecu.setFile(0, {countingBytes(10), 512});
    ecu.setFile(1, {Bytes(), 512});
    std::uint64_t size = 5;
    auto stream = combined();
    EXPECT_EQ(stream->open(size), 0u);
    // Without a log the whole file counts as empty, even though the setup holds ten bytes.
    EXPECT_EQ(size, 0u);
    std::uint8_t buffer[4];
    std::size_t got = 0;
    ulvo::PortCanRunCheckerAlways always;
    // Reading after such an open is an error, while a plain stream on an empty file succeeds with
    // zero bytes.
    EXPECT_EQ(stream->read(buffer, 4, got, always), ecuerror::unspecified);

    SimUdpEcu::File broken{Bytes(10), 512};
    broken.reportedBlockSize = 4096;
    ecu.setFile(0, broken);
    // A block size of 4096 makes the setup query fail. The log is still empty here, so the failed
    // query takes precedence over the empty result above.
    EXPECT_EQ(combined()->open(size), ecuerror::nothingToDownload);
    EXPECT_EQ(combined()->seek(0), ecuerror::notSupported);
}

} // namespace
