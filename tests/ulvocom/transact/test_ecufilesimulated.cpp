// The ECU file transactions through the real engine to an ECU behind the Ethernet link, whose
// file service keeps the numbered files: every file type goes there and back byte for byte, and a
// read cut off halfway leaves an earlier file as it was.
#include "../engine/engine_files.h"
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ecu/fake_mediator.h"
#include "sim/sim_udp_ecu.h"
#include "ulvocom_ecufiletransactions.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_uethernetportadapter.h"
#include "ulvocom_xferstream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>

using namespace std::chrono_literals;

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeMediator;
using ryn::sim::SimRegisterEcu;
using ryn::sim::SimUdpEcu;
using ulvocom::EcuError;
using ulvocom::EcuTransactionPtr;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kFileTypes[] = {7, 10, 11, 12, 13, 14};

Bytes filePattern(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(seed + i * 31 + i / 251);
    return bytes;
}

class EcuFileOverUdpTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        const std::string identity("TESTECU 1.00A\0\0\0\0\0\0\0\x91", 21);
        std::copy(identity.begin(), identity.end(),
                  m_registers.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
        udp.setRawHandler([this](const Bytes& frame) { return serveRegisters(frame); });
        ulvocom::UEthernetPortDescriptor descriptor;
        descriptor.port = udp.port();
        descriptor.announcementPort = std::uint16_t(45000 + ::getpid() % 2000);
        const auto port = std::make_shared<ulvocom::UEthernetPortFactory>(
            ulvocom::ConnectionDescription{ulvo::String("Ethernet ECU"), 7, 0, 0, 0}, descriptor);
        mediator.ecuObject->setOrt(definition);
        mediator.ecuObject->createCalibration();
        mediator.ecuObject->setCalibrationSynchronized(true);
        ASSERT_EQ(mediator.ecuObject->connect(&mediator, port, nullptr), 0);
    }
    void TearDown() override { mediator.ecuObject->comms().disconnect(); }

    EcuError run(ulvocom::EcuTransaction* transaction)
    {
        caller.completed.clear();
        caller.outcomes = 0;
        EXPECT_TRUE(mediator.runTransaction(EcuTransactionPtr(transaction), caller.signals));
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return caller.outcomes > 0; }, 60s));
        return caller.completed.empty() ? ulvocom::EcuTransaction::kNothingDone : caller.completed.front();
    }
    void offer(std::uint8_t type, const Bytes& data)
    {
        SimUdpEcu::File file;
        file.data = data;
        file.blockSize = 512;
        udp.setFile(type, file);
    }

    // Before the simulator, whose thread serves them until it is destroyed.
    std::mutex m_registersLock;
    SimRegisterEcu m_registers;
    SimUdpEcu udp;
    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    enginetest::TestFolder folder{"ryn_ecufilesim_"};

private:
    // The register commands that travel in raw frames, for the identification.
    std::optional<Bytes> serveRegisters(Bytes frame)
    {
        return enginetest::serveRegisterFrame(m_registers, m_registersLock, std::move(frame));
    }
};

TEST_F(EcuFileOverUdpTest, TheWritableTypesGoThereAndBackAndEveryTypeIsReadAndErased)
{
    for (const std::uint8_t type : kFileTypes)
    {
        SCOPED_TRACE(int(type));
        // Not a whole number of blocks: the last one is short.
        const Bytes data = filePattern(512 * 3 + 77, type);
        if (type == 7 || type == 10)
        {
            const ulvo::String source = folder.file("source.bin");
            enginetest::writeAll(source.utf8_string(), data);
            const ulvo::RefCountedGuardedPtr<ulvocom::EcuWriteEcuFile> write{
                new ulvocom::EcuWriteEcuFile(type, source)};
            ASSERT_EQ(run(write.get()), 0u);
            EXPECT_EQ(udp.writtenFile(type), data);
        }
        else
            offer(type, data);

        const ulvo::String copy = folder.file("copy.bin");
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuReadEcuFile> read{
            new ulvocom::EcuReadEcuFile(type, copy)};
        ASSERT_EQ(run(read.get()), 0u);
        EXPECT_EQ(enginetest::readAll(copy.utf8_string()), data);

        const ulvo::RefCountedGuardedPtr<ulvocom::EcuEraseEcuFile> erase{new ulvocom::EcuEraseEcuFile(type)};
        ASSERT_EQ(run(erase.get()), 0u);
        EXPECT_TRUE(udp.writtenFile(type).empty());
    }
    EXPECT_EQ(udp.countRequests(0xFB, 2), std::size(kFileTypes));
}

TEST_F(EcuFileOverUdpTest, APartialReadTakesTheRangeOfTheLogDataFile)
{
    const Bytes log = filePattern(512 * 6, 3);
    offer(11, log);
    // Another file of other bytes: the part comes from the log data whatever else is there.
    offer(12, filePattern(512 * 6, 99));
    struct Case
    {
        std::uint64_t offset, length;
    };
    for (const Case c : {Case{0, 512}, Case{700, 1500}, Case{512 * 5, 512}})
    {
        SCOPED_TRACE(c.offset);
        const ulvo::String part = folder.file("part.bin");
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuReadEcuFilePartial> read{
            new ulvocom::EcuReadEcuFilePartial(part, c.offset, c.length)};
        ASSERT_EQ(run(read.get()), 0u);
        EXPECT_EQ(
            enginetest::readAll(part.utf8_string()),
            Bytes(log.begin() + std::ptrdiff_t(c.offset), log.begin() + std::ptrdiff_t(c.offset + c.length)));
    }
    // A range past the end is not read at all.
    const ulvo::String beyond = folder.file("beyond.bin");
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuReadEcuFilePartial> read{
        new ulvocom::EcuReadEcuFilePartial(beyond, 512 * 5, 1024)};
    EXPECT_NE(run(read.get()), 0u);
    EXPECT_FALSE(std::filesystem::exists(beyond.utf8_string()));
}

TEST_F(EcuFileOverUdpTest, AReadCutOffHalfwayLeavesAnEarlierFileWhole)
{
    // The ECU announces eight blocks, but the data stop after four.
    SimUdpEcu::File file;
    file.data = filePattern(512 * 4, 5);
    file.reportedSize = 512 * 8;
    udp.setFile(12, file);
    const ulvo::String path = folder.file("earlier.bin");
    const Bytes before{1, 2, 3};
    enginetest::writeAll(path.utf8_string(), before);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuReadEcuFile> read{new ulvocom::EcuReadEcuFile(12, path)};
    ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(read.get()), caller.signals));
    // While the engine asks again for the missing blocks the target is untouched.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return udp.countRequests(0xFB, 1) >= 2; }, 30s));
    EXPECT_EQ(enginetest::readAll(path.utf8_string()), before);
    // The link goes: the read ends without success.
    mediator.ecuObject->comms().disconnect();
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return caller.outcomes > 0; }, 60s));
    EXPECT_NE(caller.completed.front(), 0u);
    EXPECT_EQ(enginetest::readAll(path.utf8_string()), before);
    EXPECT_FALSE(
        std::filesystem::exists(ulvocom::comms::FileXferOutputStream::temporaryPath(path).utf8_string()));
}

} // namespace
