// The co-processor firmware upload against the simulated ECU: small images go straight to the
// running co-processor, larger ones only after its restart into the bootloader ("CPB"), and the
// refusals and failures on the way.
#include "firmware_bench.h"
#include "ulvocom_ecuuploadcoprocessor.h"

#include <gtest/gtest.h>

namespace
{

using firmwaretest::Bytes;
using firmwaretest::FirmwareBench;
using ulvocom::EcuTransaction;
using ulvocom::EcuUploadCoProcessorFirmware;

constexpr std::uint32_t kDefaultMaximum = 401408;

// An ECU whose definition can restart the co-processor into its bootloader, and a bootloader
// definition the mediator finds for the identity the bootloader reports.
struct CoProBench : FirmwareBench
{
    CoProBench()
    {
        mediator.definitionToLoad = oldDefinition;
        withResetItem();
        link.sim.memory()[firmwaretest::kResetBootAddress] = 1;
        // The bootloader's identity leads to its definition, the application's back to its own.
        mediator.whenIdentified = [this] {
            mediator.definitionToLoad = mediator.identifiedPortKinds.size() == 1 ? bootloader : oldDefinition;
        };
    }
    void withResetItem()
    {
        oldDefinition->addItem(
            std::make_unique<ulvocom::Parameter>(oldDefinition.get(), L"CoProResetBoot",
                                                 ulvocom::EcuDataRef{firmwaretest::kResetBootAddress, 1, 0}));
    }
    ulvo::String image(std::size_t size)
    {
        coProImage.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            coProImage[i] = std::uint8_t(i * 13 + 5);
        enginetest::writeAll(folder.path / "copro.bin", coProImage);
        return folder.file("copro.bin");
    }
    EcuUploadCoProcessorFirmware* upload(std::size_t size)
    {
        return new EcuUploadCoProcessorFirmware(image(size), firmwaretest::identityOf("ECUNAME1", "1.00A"));
    }
    int resetWrites() const
    {
        int n = 0;
        for (const auto& r : mediator.engine()->posted())
            n += r.kind == "write" && r.op.ref.address == firmwaretest::kResetBootAddress ? 1 : 0;
        return n;
    }

    ulvocom::OrtPtr bootloader = firmwaretest::definitionOf("CPB", "1.00A");
    Bytes coProImage;
};

TEST(EcuUploadCoProcessorTest, ImagesUpToTheMaximumSkipTheBootloaderAndLargerOnesGoThroughIt)
{
    struct Case
    {
        const char* maximumAttribute;
        std::size_t size;
        bool reset;
    };
    const Case cases[] = {
        {nullptr, kDefaultMaximum, false},
        {nullptr, kDefaultMaximum + 1, true},
        {"1024", 1024, false},
        {"1024", 1025, true},
    };
    for (const Case& c : cases)
    {
        CoProBench bench;
        if (c.maximumAttribute)
            bench.oldDefinition->setSystemConstant(L"COPRO_ISP_MAX_SIZE_BYTES",
                                                   ulvo::String(c.maximumAttribute));
        EXPECT_EQ(bench.run(bench.upload(c.size)), 0u) << c.size;
        EXPECT_EQ(bench.link.flash.coProcessorImage(), bench.coProImage) << c.size;
        EXPECT_EQ(bench.heard("Bootloader reset not required", 0), !c.reset) << c.size;
        EXPECT_EQ(bench.resetWrites(), c.reset ? 1 : 0) << c.size;
        EXPECT_EQ(bench.heard("Bootloader confirmed.  Programming...", 0), c.reset) << c.size;
        EXPECT_TRUE(bench.heard("ECU name verified", 0)) << c.size;
        EXPECT_EQ(bench.mediator.ecuObject->definition(), bench.oldDefinition.get()) << c.size;
    }
}

TEST(EcuUploadCoProcessorTest, WithoutTheResetItemTheImageGoesStraightAway)
{
    CoProBench bench;
    bench.oldDefinition = firmwaretest::definitionOf("ECUNAME1", "1.00A");
    bench.mediator.ecuObject->setOrt(bench.oldDefinition);
    bench.mediator.definitionToLoad = bench.oldDefinition;
    EXPECT_EQ(bench.run(bench.upload(2048)), 0u);
    EXPECT_TRUE(bench.heard("Programming ECUNAME1-1.00A Firmware...", 0));
    EXPECT_FALSE(bench.heard("Checking support for bootloader reset...", 0));
    EXPECT_EQ(bench.link.flash.coProcessorImage(), bench.coProImage);
}

TEST(EcuUploadCoProcessorTest, TheBootloaderPathFailsSafely)
{
    struct Case
    {
        const char* name;
        std::function<void(CoProBench&)> arrange;
        ulvocom::EcuError code;
        const char* text;
        int level;
    };
    const Case cases[] = {
        {"reset not supported",
         [](CoProBench& b) { b.link.sim.memory()[firmwaretest::kResetBootAddress] = 0; },
         EcuTransaction::kNotSupported, "Bootloader reset not supported", 3},
        {"no bootloader definition", [](CoProBench& b) { b.bootloader = nullptr; }, EcuTransaction::kNoEcu,
         nullptr, 0},
        {"definition kept", [](CoProBench& b) { b.mediator.allowUnload = false; }, EcuTransaction::kCancelled,
         nullptr, 0},
        {"not a bootloader", [](CoProBench& b) { b.bootloader = firmwaretest::definitionOf("CPX", "1.00A"); },
         EcuTransaction::kWrongDefinition,
         "Bootloader reset failed - loaded ORT file does not appear to be a bootloader ORT "
         "//[META,COPRO_BOOTLOADER].",
         3},
        {"link gone after the change",
         [](CoProBench& b)
         {
             b.mediator.whenIdentified = [&b]
             {
                 if (b.mediator.identifiedPortKinds.size() == 1)
                 {
                     b.mediator.definitionToLoad = b.bootloader;
                     return;
                 }
                 b.mediator.engine()->statusWord = 0;
             };
         },
         EcuTransaction::kDisconnected, nullptr, 0},
        {"entry code not confirmed",
         [](CoProBench& b)
         {
             b.mediator.engine()->script = [&b](const ryn::ecutest::PostedRequest& r)
             {
                 if (r.kind == "write" && r.op.ref.address == firmwaretest::kResetBootAddress)
                     return ryn::ecutest::FakeAnswer{ulvocom::ecuerror::kTimeout, {}};
                 return b.link.answer(r);
             };
         },
         EcuTransaction::kWrongDefinition, "The bootloader reset was not confirmed (code 8192).", 2},
    };
    for (const Case& c : cases)
    {
        CoProBench bench;
        c.arrange(bench);
        EXPECT_EQ(bench.run(bench.upload(kDefaultMaximum + 1)), c.code) << c.name;
        EXPECT_TRUE(bench.link.flash.coProcessorImage().empty()) << c.name;
        if (c.text)
        {
            EXPECT_TRUE(bench.heard(c.text, c.level)) << c.name;
        }
    }
}

TEST(EcuUploadCoProcessorTest, AFailedSendNeitherReconnectsNorChecksTheIdentity)
{
    CoProBench bench;
    // The running co-processor refuses the image the bootloader would have taken.
    bench.link.sim.memory()[firmwaretest::kResetBootAddress] = 1;
    bench.oldDefinition->setSystemConstant(L"COPRO_ISP_MAX_SIZE_BYTES", ulvo::String("500000"));
    EXPECT_EQ(bench.run(bench.upload(kDefaultMaximum + 1)), ulvocom::ecuerror::kWriteFailed);
    EXPECT_TRUE(bench.heard("Failed programming ECUNAME1-1.00A.", 3));
    EXPECT_TRUE(bench.heard(bench.interrupted, 3));
    EXPECT_EQ(bench.posted("identify"), 0);
    EXPECT_FALSE(bench.heard("Re-connecting to ECU.  This may take several seconds.", 0));
    EXPECT_EQ(bench.mediator.resetPrompts, 0);
}

TEST(EcuUploadCoProcessorTest, WithoutAnExpectedIdentityTheEcuIsConnectedAgain)
{
    CoProBench bench;
    const ulvocom::EcuTransactionPtr t(
        new EcuUploadCoProcessorFirmware(bench.image(1024), ulvocom::EcuIdentity()));
    bench.mediator.runTransaction(t, bench.caller->signals);
    bench.mediator.engine()->pump();
    EXPECT_EQ(t->result(), 0u);
    EXPECT_TRUE(bench.heard("Programming Co-Processor Firmware...", 0));
    EXPECT_TRUE(bench.heard("Re-connecting to ECU.  This may take several seconds.", 0));
    EXPECT_EQ(bench.link.flash.coProcessorImage(), bench.coProImage);
}

TEST(EcuUploadCoProcessorTest, ARunningEngineRefusesTheUpload)
{
    CoProBench bench;
    bench.engineRunning();
    EXPECT_EQ(bench.run(bench.upload(1024)), EcuTransaction::kNotRunningFlag);
    EXPECT_TRUE(bench.link.flash.coProcessorImage().empty());
}

} // namespace
