// Firmware programming against the simulated ECU's flash: the upload with ISP enable and identity
// verification, interruptions mid-image and the recovery through the bootloader, the program-file
// and read transactions, and the checks that keep an unfit ECU or a running engine from being
// programmed.
#include "firmware_bench.h"
#include "ulvocom_ecufirmwaretransactions.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_ecuuploadcoprocessor.h"
#include "ulvocom_ecuuploadfirmware.h"

#include <gtest/gtest.h>

namespace
{

using firmwaretest::Bytes;
using firmwaretest::FirmwareBench;
using ryn::sim::SimFlashModel;
using ulvocom::EcuTransaction;
using ulvocom::EcuUploadFirmware;

EcuUploadFirmware* upload(const FirmwareBench& bench, EcuUploadFirmware::Options options = {})
{
    return new EcuUploadFirmware(bench.file(), ulvocom::EcuIdentity(), options);
}

TEST(EcuUploadFirmwareTest, ProgramsTheImageAfterIspAndLoadsTheVerifiedDefinition)
{
    FirmwareBench bench;
    EXPECT_EQ(bench.run(upload(bench)), 0u);
    EXPECT_EQ(bench.link.sim.application(), bench.newImage);
    EXPECT_FALSE(bench.link.flash.inBootloader());
    EXPECT_EQ(bench.link.flash.blocksWritten().size(), 8u);
    EXPECT_EQ(bench.mediator.ecuObject->definition(), bench.newDefinition.get());
    EXPECT_EQ(bench.caller->completed, std::vector<ulvocom::EcuError>{0});
    EXPECT_EQ(bench.mediator.resetPrompts, 1);
    for (const char* text : {"Enabling ISP...", "Programming ECUNAME2-2.00B Firmware...", "ECU name verified",
                             "Checking updated ECU identity is \"ECUNAME2-2.00B\""})
        EXPECT_TRUE(bench.heard(text, 0)) << text;
}

TEST(EcuUploadFirmwareTest, TheFlashRefusesAnImageWithoutIsp)
{
    // The definition has no ISP item: the transaction refuses, and an image sent regardless is
    // refused by the running application.
    FirmwareBench bench;
    ulvocom::OrtPtr bare(new ulvocom::Ort);
    bare->setIdentity(firmwaretest::identityOf("ECUNAME1", "1.00A"));
    bench.mediator.ecuObject->setOrt(bare);
    EXPECT_EQ(bench.run(upload(bench)), EcuTransaction::kNoRequest);
    EXPECT_TRUE(
        bench.heard("Could not create ISP Enable request.  Is the \"ISP Enable Code\" channel missing in "
                    "the ORT file?.",
                    3));
    EXPECT_EQ(bench.posted("writeFirmware"), 0);

    ulvocom::comms::FileXferInputStream stream(bench.file());
    EXPECT_NE(bench.link.runTransfer(ulvocom::comms::xfertype::kFinWrite, stream), 0u);
    EXPECT_TRUE(bench.link.flash.blocksWritten().empty());
    EXPECT_FALSE(bench.link.flash.inBootloader());
}

TEST(EcuUploadFirmwareTest, RefusalsBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* name;
        std::function<void(FirmwareBench&)> arrange;
        ulvocom::EcuError code;
        const char* text;
    };
    const Case cases[] = {
        {"not ready", [](FirmwareBench& b) { b.mediator.engine()->statusWord = 0; },
         ulvocom::ecuerror::kUnspecified, nullptr},
        {"unreadable file", [](FirmwareBench& b) { std::filesystem::remove(b.folder.path / "ecuname2.fin"); },
         58, nullptr},
        {"file naming no ECU",
         [](FirmwareBench& b) { enginetest::writeAll(b.folder.path / "ecuname2.fin", Bytes(256, 0x81)); }, 58,
         "The firmware file does not name the ECU it is for."},
        {"engine running", [](FirmwareBench& b) { b.engineRunning(); }, EcuTransaction::kNotRunningFlag,
         nullptr},
    };
    for (const Case& c : cases)
    {
        FirmwareBench bench;
        c.arrange(bench);
        EXPECT_EQ(bench.run(upload(bench)), c.code) << c.name;
        EXPECT_EQ(bench.posted("writeFirmware"), 0) << c.name;
        EXPECT_FALSE(bench.link.flash.ispEnabled()) << c.name;
        if (c.text)
        {
            EXPECT_TRUE(bench.heard(c.text, 3)) << c.name;
        }
    }
}

TEST(EcuUploadFirmwareTest, AnEcuOfTheTargetTypeIsLeftAloneWhenAsked)
{
    FirmwareBench bench;
    bench.mediator.ecuObject->setOrt(bench.newDefinition);
    EXPECT_EQ(bench.run(upload(bench, {.skipSameBaseType = true})), 0u);
    EXPECT_TRUE(bench.heard("Base ECU type is already ECUNAME2-2.00B, skipping upgrade...", 0));
    EXPECT_EQ(bench.posted("writeFirmware"), 0);
}

TEST(EcuUploadFirmwareTest, ADefinitionOfExactNamesGoesStraightToProgramming)
{
    FirmwareBench bench;
    bench.oldDefinition->setExactNames(true);
    bench.oldDefinition->addItem(std::make_unique<ulvocom::EcuString>(
        bench.oldDefinition.get(), L"copro version", ulvocom::EcuDataRef{0x340, 1, 0}, 5));
    bench.mediator.ecuObject->setOrt(bench.oldDefinition);
    bench.enableIspAsTheEngineDoes();
    EXPECT_EQ(bench.run(upload(bench)), 0u);
    EXPECT_FALSE(bench.heard("Reading CoPro version...", 0));
    EXPECT_FALSE(bench.heard("Enabling ISP...", 0));
    EXPECT_EQ(bench.link.sim.application(), bench.newImage);
}

TEST(EcuUploadFirmwareTest, AWrongIdentityPromptsOnceAfterFiveSecondsAndFailsFifteenSecondsLater)
{
    FirmwareBench bench;
    bench.link.flash.setFlashedIdentity("OTHERECU9.99Z");
    const ulvocom::EcuTransactionPtr t(upload(bench));
    bench.mediator.runTransaction(t, bench.caller->signals);
    bench.mediator.engine()->pump();
    // The prompt of the finished programming, then none from the check until 5 s have passed.
    ASSERT_EQ(bench.mediator.resetPrompts, 1);
    const auto at = [&](std::uint64_t ms)
    {
        bench.mediator.manualTimers.advance(ms - bench.mediator.manualTimers.now());
        bench.mediator.engine()->pump();
    };
    for (std::uint64_t ms = 3000; ms <= 21000; ms += 3000)
    {
        at(ms);
        EXPECT_EQ(bench.mediator.resetPrompts, ms < 6000 ? 1 : 2) << ms;
        EXPECT_EQ(t->result(), EcuTransaction::kNothingDone) << ms;
    }
    at(24000);
    EXPECT_EQ(t->result(), EcuTransaction::kWrongDefinition);
    EXPECT_EQ(bench.mediator.resetPrompts, 2);
    EXPECT_TRUE(bench.heard("ECU name verification failed", 3));
    EXPECT_EQ(bench.mediator.closed, 1);
    EXPECT_EQ(bench.caller->completed, std::vector<ulvocom::EcuError>{EcuTransaction::kWrongDefinition});
}

TEST(EcuUploadFirmwareTest, TheCheckWaitsForADefinitionBeingInstalledAndEndsAtTheUsersNo)
{
    {
        FirmwareBench bench;
        bench.mediator.lookupCodes = {28, 28};
        EXPECT_EQ(bench.run(upload(bench)), 0u);
        EXPECT_EQ(bench.mediator.lookedUp.size(), 3u);
        EXPECT_EQ(bench.posted("identify"), 3);
        EXPECT_GE(bench.mediator.manualTimers.now(), 6000u);
    }
    {
        FirmwareBench bench;
        bench.mediator.confirmReset = false;
        EXPECT_EQ(bench.run(upload(bench)), EcuTransaction::kCancelled);
        EXPECT_EQ(bench.posted("identify"), 0);
    }
}

// An interrupted flash is a failure with the recovery advice and no reset prompt; the ECU is then
// in its bootloader, and recovery with the same file restores the image byte for byte.
TEST(EcuUploadFirmwareTest, InterruptionsLeaveTheBootloaderAndRecoveryRestoresTheImage)
{
    struct Case
    {
        const char* name;
        SimFlashModel::Cut cut;
        std::uint32_t at;
    };
    const Case cases[] = {
        {"after the first block", SimFlashModel::Cut::AfterBlock, 0},
        {"after a middle block", SimFlashModel::Cut::AfterBlock, 3},
        {"after the last block", SimFlashModel::Cut::AfterBlock, 7},
        {"at the end answer", SimFlashModel::Cut::BeforeEndAnswer, 0},
        {"at an aborted end", SimFlashModel::Cut::AbortedEnd, 0},
    };
    for (const Case& c : cases)
    {
        FirmwareBench bench;
        bench.link.flash.cutLink(c.cut, c.at);
        const ulvocom::EcuError code = bench.run(upload(bench));
        EXPECT_NE(code, 0u) << c.name;
        EXPECT_NE(code, EcuTransaction::kNothingDone) << c.name;
        EXPECT_EQ(bench.heardCount(bench.interrupted, 3), 1) << c.name;
        EXPECT_EQ(bench.mediator.resetPrompts, 0) << c.name;
        EXPECT_EQ(bench.posted("identify"), 0) << c.name;
        EXPECT_EQ(bench.caller->completed, std::vector<ulvocom::EcuError>{code}) << c.name;
        EXPECT_TRUE(bench.link.flash.inBootloader()) << c.name;

        bench.link.flash.powerUp();
        EXPECT_EQ(bench.link.flash.identity(), "BOOT    1.00A");
        EXPECT_EQ(bench.run(new ulvocom::EcuVorlanRecoverECU(bench.file(), 0)), 0u) << c.name;
        EXPECT_EQ(bench.link.sim.application(), bench.newImage) << c.name;
        EXPECT_FALSE(bench.link.flash.inBootloader()) << c.name;
        EXPECT_EQ(bench.link.flash.identity(), "ECUNAME22.00B") << c.name;
        EXPECT_EQ(bench.mediator.engine()->statusWord, 0u) << c.name;
    }
}

TEST(EcuVorlanRecoverEcuTest, ARecoveryThatFailsStillLeavesTheLinkClosed)
{
    // The application runs, so the image is refused without ISP.
    FirmwareBench bench;
    const Bytes running = bench.link.sim.application();
    EXPECT_NE(bench.run(new ulvocom::EcuVorlanRecoverECU(bench.file(), 0)), 0u);
    EXPECT_EQ(bench.mediator.engine()->statusWord, 0u);
    EXPECT_TRUE(bench.heard("Recovering ECU...", 0));
    EXPECT_EQ(bench.link.sim.application(), running);
}

TEST(EcuProgramPgmTest, ProgramsOnlyAnEcuTheFileNamesAndVerifiesIt)
{
    {
        FirmwareBench bench;
        EXPECT_EQ(bench.run(new ulvocom::EcuProgramPGM(bench.file())), EcuTransaction::kWrongDefinition);
        EXPECT_TRUE(
            bench.heard("The firmware file is for ECUNAME2-2.00B; the connected ECU is ECUNAME1-1.00A.", 3));
        EXPECT_EQ(bench.posted("writeFirmware"), 0);
    }
    {
        FirmwareBench bench;
        // Its base identity: the build entries of the connected identity do not count.
        ulvocom::EcuIdentity connected = firmwaretest::identityOf("ECUNAME2", "2.00B");
        connected.setUtf8("VirtualVersion", "2.00B-7");
        bench.mediator.engine()->setIdentity(connected);
        bench.link.flash.setApplication(bench.newImage);
        bench.enableIspAsTheEngineDoes();
        EXPECT_EQ(bench.run(new ulvocom::EcuProgramPGM(bench.file())), 0u);
        EXPECT_TRUE(bench.heard("Programming ECU...", 0));
        EXPECT_TRUE(bench.heard("ECU name verified", 0));
        EXPECT_EQ(bench.link.flash.blocksWritten().size(), 8u);
    }
    {
        FirmwareBench bench;
        std::filesystem::remove(bench.folder.path / "ecuname2.fin");
        EXPECT_EQ(bench.run(new ulvocom::EcuProgramPGM(bench.file())), 58u);
        const auto failed = std::count_if(
            bench.mediator.messages.begin(), bench.mediator.messages.end(),
            [](const ryn::ecutest::HeardMessage& m) {
                return m.level == 3 && m.text.StartsWith("Failed to ready ECU identity from firmware file: ");
            });
        EXPECT_EQ(failed, 1);
    }
    {
        FirmwareBench bench;
        bench.engineRunning();
        bench.mediator.engine()->setIdentity(firmwaretest::identityOf("ECUNAME2", "2.00B"));
        EXPECT_EQ(bench.run(new ulvocom::EcuProgramPGM(bench.file())), EcuTransaction::kNotRunningFlag);
        EXPECT_EQ(bench.posted("writeFirmware"), 0);
    }
}

TEST(EcuDownloadFirmwareTest, ReadsTheChosenImageIntoAFile)
{
    using Download = ulvocom::EcuDownloadFirmware;
    struct Case
    {
        int image;
        const char* name;
        std::function<Bytes(FirmwareBench&)> held;
    };
    const Case cases[] = {
        {Download::BootloaderCode, "Bootloader Code",
         [](FirmwareBench& b) { return b.link.sim.bootloader(); }},
        {Download::ApplicationCode, "Application Code",
         [](FirmwareBench& b) { return b.link.sim.application(); }},
        {Download::CoProBootloaderCode, "CoPro Bootloader Code",
         [](FirmwareBench& b) { return b.link.flash.coProBootloaderImage(); }},
        {Download::CoProApplicationCode, "CoPro Application Code",
         [](FirmwareBench& b) { return b.link.flash.coProcessorImage(); }},
    };
    for (const Case& c : cases)
    {
        FirmwareBench bench;
        bench.link.sim.bootloader() = firmwaretest::firmwareImage("BOOT    1.00A", 2, 9);
        bench.link.flash.coProBootloaderImage() = Bytes(300, 0x42);
        bench.link.flash.writeCoProcessor(Bytes(500, 0x24));
        const ulvo::String path = bench.folder.file("image.bin");
        EXPECT_EQ(bench.run(new Download(path, c.image)), 0u) << c.name;
        EXPECT_EQ(enginetest::readAll(path.utf8_string()), c.held(bench)) << c.name;
        const std::string said = std::string("Read ") + c.name + " in ";
        EXPECT_TRUE(std::any_of(bench.mediator.messages.begin(), bench.mediator.messages.end(),
                                [&](const ryn::ecutest::HeardMessage& m)
                                { return m.level == 0 && m.text.StartsWith(said); }))
            << c.name;
    }

    FirmwareBench outside;
    EXPECT_EQ(outside.run(new Download(outside.folder.file("image.bin"), 4)), EcuTransaction::kNoRequest);
    EXPECT_EQ(outside.mediator.engine()->posted().size(), 0u);
}

// An old co-processor stops the upgrade of these ECU types to firmware 02X00 or later.
TEST(EcuUploadFirmwareTest, TheCoProcessorVersionGate)
{
    constexpr std::int32_t kCoProAddress = 0x340;
    struct Case
    {
        const char* definitionName;
        const char* target;
        std::string coPro;
        ulvocom::EcuError code;
    };
    const Case cases[] = {
        {"VZI80ABC", "02X00", "00X30", EcuUploadFirmware::kIspRestricted},
        {"VZI80ABC", "02X00", std::string(" 00X35\0", 7), 0},
        {"QZ80_M", "03X10", "00X34", EcuUploadFirmware::kIspRestricted},
        {"VZI80ABC", "01X99", "00X30", 0},
        {"ECUNAME1", "02X00", "00X30", 0},
        {"VZI80ABC", "02X00", std::string(5, '\0'), 0},
        // Something other than a version is no proof of a fit co-processor.
        {"VZI80ABC", "02X00", "ab?cd", EcuUploadFirmware::kIspRestricted},
        {"ECUNAME1", "02X00", "ab?cd", 0},
    };
    for (const Case& c : cases)
    {
        FirmwareBench bench;
        const std::string name = c.definitionName;
        const ulvocom::OrtPtr definition = firmwaretest::definitionOf(name, "01X00");
        definition->addItem(std::make_unique<ulvocom::EcuString>(definition.get(), L"copro version",
                                                                 ulvocom::EcuDataRef{kCoProAddress, 1, 0},
                                                                 std::uint16_t(c.coPro.size())));
        bench.mediator.ecuObject->setOrt(definition);
        std::string named = name;
        named.resize(8, ' ');
        enginetest::writeAll(bench.folder.path / "ecuname2.fin",
                             firmwaretest::firmwareImage(named + c.target, 8, 5));
        std::copy(c.coPro.begin(), c.coPro.end(), bench.link.sim.memory().begin() + kCoProAddress);
        EXPECT_EQ(bench.run(upload(bench)), c.code) << c.definitionName << " " << c.coPro;
        EXPECT_EQ(bench.posted("writeFirmware"), c.code == 0 ? 1 : 0) << c.coPro;
        if (c.code == 0)
            continue;
        EXPECT_FALSE(bench.link.flash.ispEnabled());
        if (c.coPro == "00X30")
        {
            EXPECT_TRUE(
                bench.heard("VZI80ABC upgrade to version 02X00 failed: ECU must be running CoPro version of "
                            "at least 00X35.  Current CoPro: 00X30.",
                            3));
        }
    }
}

} // namespace
