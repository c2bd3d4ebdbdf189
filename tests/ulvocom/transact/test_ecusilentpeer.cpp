// The transfers through the real engine to a peer that hears every command and answers none from
// some point on: the register ECU on a pseudo-terminal and the Ethernet unit on loopback UDP. Each
// ends well inside a minute with the message that nothing answered, and an ECU that took the
// start is sent the end command. (The block uploads' silences are the handler tests' cases: this
// line frames no upload start.)
#include "../engine/engine_files.h"
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ecu/fake_mediator.h"
#include "sim/sim_udp_ecu.h"
#include "ulvocom_blockxfer.h"
#include "ulvocom_ecufiletransactions.h"
#include "ulvocom_eculogtransactions.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_uethernetportadapter.h"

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

// Ten seconds of silence and the end command (twenty for an Ethernet write, whose end waits as a
// block does), with room for a loaded machine; the engines these tests met before waited minutes
// or for ever.
constexpr auto kSilenceBound = 60s;
constexpr EcuError kNothingAnswered = ulvocom::ecuerror::kReceiveFailed | ulvocom::ecuerror::kTimeout;

bool heard(const CallerRecord& caller, const ulvo::String& text, int level)
{
    return std::any_of(caller.messages.begin(), caller.messages.end(),
                       [&](const auto& m) { return m.text == text && m.level == level; });
}

class EcuSilentSerialTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        line.withEcu(
            [](SimRegisterEcu& ecu)
            {
                const std::string identity("ECUNAME11.00A", 13);
                std::copy(identity.begin(), identity.end(),
                          ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
                ecu.memory()[kStat1] = 0;
                ecu.log() = Bytes(256 * 40, 7);
                return 0;
            });
        definition->setProtocol(ulvocom::OrtProtocolReference{1, 8, 8});
        definition->ecuRegister(ulvocom::Ecu::kStat1Register).setDataRef({std::int32_t(kStat1), 1, 0});
        mediator.ecuObject->setOrt(definition);
        mediator.ecuObject->createCalibration();
        mediator.ecuObject->setCalibrationSynchronized(true);
        auto port = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
        ASSERT_EQ(mediator.ecuObject->connect(&mediator, port,
                                              std::make_shared<ulvocom::ConnectionDescription>(
                                                  ulvocom::ConnectionDescription{{}, 0, 0, 0, 115200})),
                  0);
    }
    void TearDown() override { mediator.ecuObject->comms().disconnect(); }

    // The ECU hears everything and answers nothing once it has sent the third block of its log;
    // `abort` aborts the download as that block arrives.
    void downloadFallingSilent(bool abort)
    {
        line.withEcu(
            [](SimRegisterEcu& ecu)
            {
                ecu.setFaults({{SimRegisterEcu::Fault::DropAfterBlock, 2}});
                return 0;
            });
        CallerRecord caller;
        const ulvo::String path = folder.file("log.bin");
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadLog> download{
            new ulvocom::EcuDownloadLog(path, 0)};
        if (abort)
            caller.signals.message->connect(
                [&](const ulvo::String& text, int, std::int32_t)
                {
                    if (text.StartsWith(L"Block 3 of "))
                        download->abort();
                });
        ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(download.get()), caller.signals));
        ASSERT_TRUE(endedInTime(caller));
        EXPECT_EQ(caller.completed.front(), abort ? ulvocom::ecuerror::kAborted : kNothingAnswered);
        EXPECT_TRUE(heard(caller, ulvocom::comms::ecuSilenceText(), 3));
        // The log has forty blocks: an end command can only be the one after the silence.
        const auto commands = line.withEcu([](SimRegisterEcu& ecu) { return ecu.commands(); });
        EXPECT_NE(std::find(commands.begin(), commands.end(), Bytes{'Z'}), commands.end());
        EXPECT_FALSE(std::filesystem::exists(path.utf8_string()));
    }
    bool endedInTime(const CallerRecord& caller)
    {
        return ulvo::testing::runEventLoopUntil([&] { return caller.outcomes > 0; }, kSilenceBound);
    }

    static constexpr std::uint32_t kStat1 = 0x1F40;
    enginetest::SimLine line;
    FakeMediator mediator;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    enginetest::TestFolder folder{"ryn_ecusilent_"};
};

TEST_F(EcuSilentSerialTest, ALogDownloadEndsWithTheEndCommandWhenThePeerFallsSilent)
{
    downloadFallingSilent(false);
}

TEST_F(EcuSilentSerialTest, AnAbortOfALogDownloadEndsWithTheEndCommandWhenThePeerFallsSilent)
{
    downloadFallingSilent(true);
}

TEST_F(EcuSilentSerialTest, APeerSilentFromTheStartEndsTheDownloadAtItsFirstCheck)
{
    line.silent = true;
    CallerRecord caller;
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadLog> download{
        new ulvocom::EcuDownloadLog(folder.file("log.bin"), 0)};
    ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(download.get()), caller.signals));
    ASSERT_TRUE(endedInTime(caller));
    EXPECT_EQ(caller.completed.front(), kNothingAnswered);
    EXPECT_TRUE(heard(caller, ulvocom::comms::ecuSilenceText(), 3));
}

class EcuSilentUdpTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        const std::string identity("TESTECU 1.00A\0\0\0\0\0\0\0\x91", 21);
        std::copy(identity.begin(), identity.end(),
                  m_registers.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
        udp.setRawHandler([this](const Bytes& frame)
                          { return enginetest::serveRegisterFrame(m_registers, m_registersLock, frame); });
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

    EcuError run(ulvocom::EcuTransaction* transaction, CallerRecord& caller)
    {
        EXPECT_TRUE(mediator.runTransaction(EcuTransactionPtr(transaction), caller.signals));
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return caller.outcomes > 0; }, kSilenceBound));
        return caller.completed.empty() ? ulvocom::EcuTransaction::kNothingDone : caller.completed.front();
    }

    // Before the simulator, whose thread serves them until it is destroyed.
    std::mutex m_registersLock;
    SimRegisterEcu m_registers;
    SimUdpEcu udp;
    FakeMediator mediator;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    enginetest::TestFolder folder{"ryn_ecusilentudp_"};
};

TEST_F(EcuSilentUdpTest, AFileReadEndsInSecondsOnceTheUnitFallsSilent)
{
    SimUdpEcu::File file;
    file.data = Bytes(512 * 40, 3);
    udp.setFile(12, file);
    // The unit answers the file's size, then nothing: not its first burst, nor anything after.
    udp.setBurstPlan(
        [this](std::vector<SimUdpEcu::BurstReply>& replies)
        {
            replies.clear();
            udp.setSilent(true);
        });
    const ulvo::String copy = folder.file("copy.bin");
    CallerRecord reading;
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuReadEcuFile> read{new ulvocom::EcuReadEcuFile(12, copy)};
    EXPECT_EQ(run(read.get(), reading), kNothingAnswered);
    EXPECT_TRUE(heard(reading, ulvocom::comms::ecuSilenceText(), 3));
    EXPECT_FALSE(std::filesystem::exists(copy.utf8_string()));
}

TEST_F(EcuSilentUdpTest, AFileWriteToASilentUnitEndsInSeconds)
{
    udp.setSilent(true);
    const ulvo::String source = folder.file("source.bin");
    enginetest::writeAll(source.utf8_string(), Bytes(512 * 40, 9));
    CallerRecord writing;
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuWriteEcuFile> write{new ulvocom::EcuWriteEcuFile(7, source)};
    EXPECT_EQ(run(write.get(), writing), kNothingAnswered);
    EXPECT_TRUE(heard(writing, ulvocom::comms::ecuSilenceText(), 3));
}

} // namespace
