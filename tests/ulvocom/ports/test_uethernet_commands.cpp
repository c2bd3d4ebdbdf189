/*
 * Checks the single commands of the Ethernet port against a simulated UDP ECU: what goes out byte
 * by byte, and which result comes back. A test prepares files or status bytes in the ECU, calls
 * one port method, then reads the result or the ECU's log of requests. Command frames begin with
 * 0xFB and an 8-byte header, followed by the command number and its arguments. The fixture opens
 * the port before the test body runs.
 */
#include "ethernet_test_support.h"

#include "ulvocom_uethernetasync.h"

#include <gtest/gtest.h>

#include <any>
#include <numbers>

namespace
{

using ryn::ethernet_test::EthernetPortTest;
using ryn::sim::Bytes;
namespace ecuerror = ulvocom::ecuerror;

class EthernetCommandTest : public EthernetPortTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before its port can be opened.
        EthernetPortTest::SetUp();
        ASSERT_EQ(port->open(), 0u);
    }

    // The payload of the last command frame the ECU received.
    Bytes lastCommand()
    {
        // Works on a copy of the log, so both iterators belong to the same vector. The search runs
        // from the newest request back, skips other frame kinds and cuts off the 8 header bytes.
        // Without a command frame the result is empty.
        const std::vector<Bytes> requests = ecu.requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if ((*it)[0] == 0xFB)
                return Bytes(it->begin() + 8, it->end());
        return {};
    }
};

TEST_F(EthernetCommandTest, FileInformationGivesSizeAndBlockSize)
{
    ecu.setFile(1, {Bytes(5000, 7), 1024});
    ulvocom::UEthernetFileInfo info;
    ASSERT_EQ(port->fileInfo(1, info), 0u);
    EXPECT_EQ(info.size, 5000u);
    EXPECT_EQ(info.blockSize, 1024u);
    EXPECT_EQ(lastCommand(), (Bytes{0, 1}));
    const Bytes header = ecu.requests().back();
    // Header bytes 1 and 2, low byte first, hold the reply length the port asks for.
    EXPECT_EQ(header[1] | (header[2] << 8), 12);
}

TEST_F(EthernetCommandTest, BlockSizeAbove2048IsAnInvalidResponseWithoutSize)
{
    ryn::sim::SimUdpEcu::File file{Bytes(100), 512};
    file.reportedBlockSize = 4096;
    ecu.setFile(1, file);
    // The starting values show whether a refused reply touches the result: size must still be 77
    // afterwards.
    ulvocom::UEthernetFileInfo info{77, 5};
    EXPECT_EQ(port->fileInfo(1, info), ecuerror::invalidResponse);
    EXPECT_EQ(info.size, 77u);
    std::uint32_t blockSize = 9;
    ecu.setFile(3, file);
    EXPECT_EQ(port->beginWrite(3, 100, blockSize), 0u); // the ECU's own block size, 512
    EXPECT_EQ(blockSize, 512u);
}

TEST_F(EthernetCommandTest, LongWaitOfInformationAndBeginWriteLeavesTheReadTimeoutAsItWas)
{
    ecu.setFile(1, {Bytes(10), 512});
    // A value set by the caller, which the commands have to put back after their own longer wait.
    port->setReadTimeout(500);
    ulvocom::UEthernetFileInfo info;
    ASSERT_EQ(port->fileInfo(1, info), 0u);
    EXPECT_EQ(port->readTimeout(), 500u);
    std::uint32_t blockSize = 0;
    ASSERT_EQ(port->beginWrite(1, 10, blockSize), 0u);
    EXPECT_EQ(port->readTimeout(), 500u);
}

TEST_F(EthernetCommandTest, SurplusReplyBytesNeverReachTheNextCommand)
{
    ecu.setFile(1, {Bytes(10), 512});
    // The three extra bytes follow a valid reply. If they stayed in a buffer, the second query
    // would take them for the start of its own reply and give a wrong size.
    ecu.spoilNextReply([](Bytes& d) { d.insert(d.end(), {0xEE, 0xEE, 0xEE}); });
    ulvocom::UEthernetFileInfo info;
    ASSERT_EQ(port->fileInfo(1, info), 0u);
    ASSERT_EQ(port->fileInfo(1, info), 0u);
    EXPECT_EQ(info.size, 10u);
    EXPECT_EQ(info.blockSize, 512u);
}

TEST_F(EthernetCommandTest, StatusBytesMapToResults)
{
    struct Case
    {
        std::uint8_t command;
        std::uint8_t status;
        std::uint32_t expected;
    };
    // The same status byte means different things for different commands. For block writes (4) a 3
    // is success, for finishing a write (5) a 9 is busy, and for the serial number (6) a 3 is an
    // unspecified error.
    const Case cases[] = {
        {4, 0, 0},
        {4, 1, ecuerror::busy},
        {4, 2, ecuerror::writeFailed},
        {4, 3, 0},
        {5, 0, 0},
        {5, 9, ecuerror::busy},
        {6, 0, 0},
        {6, 1, ecuerror::serialAlreadySet},
        {6, 2, ecuerror::serialProgrammedTooOften},
        {6, 3, ecuerror::unspecified},
        {8, 0, 0},
        {8, 1, ecuerror::operationFailed},
        {8, 2, ecuerror::unspecified},
        {2, 0, 0},
        {2, 5, ecuerror::operationFailed},
    };
    ecu.setFile(1, {Bytes(10), 512});
    const std::uint8_t block[4] = {1, 2, 3, 4};
    for (const Case& c : cases)
    {
        ecu.setStatus(c.command, c.status);
        std::uint32_t result = 0;
        // A value no case uses, so the erase check fails if the status is not handed back, even
        // for status 0.
        std::uint8_t status = 0xAA;
        switch (c.command)
        {
        case 2:
            result = port->eraseFile(1, status);
            EXPECT_EQ(status, c.status);
            break;
        case 4:
            result = port->writeBlock(1, 0, block, sizeof block);
            break;
        case 5:
            result = port->finishWrite(1, false);
            break;
        case 6:
            result = port->executeCustomRequest(ulvocom::UEthernetPort::programSerialNumberType,
                                                std::any(std::uint32_t{1234}));
            break;
        default:
            result = port->executeCustomRequest(ulvocom::UEthernetPort::gpsStartLineType,
                                                std::any(ulvocom::GpsBeaconStartLine{}));
            break;
        }
        EXPECT_EQ(result, c.expected) << "command " << int(c.command) << " status " << int(c.status);
    }
}

TEST_F(EthernetCommandTest, WriteBlockSendsPrefixAndData)
{
    ecu.setFile(5, {Bytes(), 4});
    const std::uint8_t block[4] = {9, 8, 7, 6};
    ASSERT_EQ(port->writeBlock(5, 0x0102, block, 4), 0u);
    // Command 4, file type 5, the block index 0x0102 in four bytes low byte first, then the data.
    EXPECT_EQ(lastCommand(), (Bytes{4, 5, 2, 1, 0, 0, 9, 8, 7, 6}));
    // The monitor shows the command bytes as sent.
    EXPECT_EQ(monitor->entries()[monitor->entries().size() - 2].data.size(), 10u);
}

TEST_F(EthernetCommandTest, OtherOperationTypesExecuteNothing)
{
    const std::size_t before = ecu.requests().size();
    EXPECT_EQ(port->executeCustomRequest(27, std::any(std::uint32_t{1})), ecuerror::noCommand);
    EXPECT_EQ(ecu.requests().size(), before);
    // std::any_cast wants the exact type. A double is not converted to the 32-bit number, and the
    // exception reaches the caller.
    EXPECT_THROW(port->executeCustomRequest(ulvocom::UEthernetPort::programSerialNumberType, std::any(1.5)),
                 std::bad_any_cast);
}

TEST_F(EthernetCommandTest, StartLineIsSentInDegreesTruncatedTowardZeroInTheOrderACBD)
{
    ulvocom::GpsBeaconStartLine line;
    // The first value gives -57.29 in units of 1e-7 degrees, so truncation yields -57 where
    // rounding down would yield -58. The second and third differ so that their exchange on the
    // wire shows.
    line.values = {-0.0000001, 0.5, 0.25, 0.125, std::numbers::pi / 2};
    ASSERT_EQ(port->setGpsStartLine(line), 0u);
    const Bytes sent = lastCommand();
    // One command byte, four 32-bit coordinates and a 16-bit angle: 1 + 16 + 2.
    ASSERT_EQ(sent.size(), 19u);
    EXPECT_EQ(sent[0], 8);
    auto value32 = [&](int i)
    { return static_cast<std::int32_t>(ryn::sim::simGetLe(sent.data() + 1 + 4 * i, 4)); };
    EXPECT_EQ(value32(0), -57);
    // The exact value is 143239448.78, so rounding to nearest would end in 9.
    EXPECT_EQ(value32(1), 143239448); // 0.25 rad
    EXPECT_EQ(value32(2), 286478897); // 0.5 rad
    EXPECT_EQ(value32(3), 71619724);  // 0.125 rad
    // The angle is sent in tenths of a degree: pi / 2 is 90 degrees, hence 900.
    EXPECT_EQ(static_cast<std::int16_t>(ryn::sim::simGetLe(sent.data() + 17, 2)), 900);
}

TEST_F(EthernetCommandTest, RequestBlocksAsksForBlockLengthPlusIndex)
{
    const std::size_t before = ecu.requests().size();
    ASSERT_EQ(port->requestBlocks(1, 32, 7, 2048), 0u);
    // requestBlocks() returns without waiting for the blocks, so the test waits until the ECU has
    // logged the request before it looks at the log.
    ASSERT_TRUE(ecu.waitForRequests(before + 1));
    const Bytes header = ecu.requests().back();
    // 2048 data bytes plus a 4-byte block index.
    EXPECT_EQ(header[1] | (header[2] << 8), 2052);
    // Command 7, file type 1, first block 32 in four bytes, then the count 7 in two.
    EXPECT_EQ(lastCommand(), (Bytes{7, 1, 32, 0, 0, 0, 7, 0}));
}

} // namespace
