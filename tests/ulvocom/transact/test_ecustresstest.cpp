// The calibration stress test over the fake engine: reproducible images, the read-back compare,
// and the gates that keep it off running engines and real ports.
#include "services_bench.h"
#include "ulvocom_ecufirmwaresettings.h"
#include "ulvocom_ecustresstest.h"
#include "ulvocom_memoryitems.h"

#include "ulvo_settings.h"

#include <gtest/gtest.h>

namespace
{

using servicetest::Bytes;
using ulvocom::EcuError;
using ulvocom::EcuTransaction;
using ulvocom::EcuWriteStressTest;

constexpr std::int32_t kStressPassword = 0x10;
constexpr std::int32_t kStressOverride = 0x20;

Bytes imageBytes(ulvocom::Calibration& image, std::int32_t from, std::uint32_t count)
{
    Bytes bytes, flags;
    image.readBytes({from, count, 0}, bytes, flags);
    return bytes;
}

class StressBench : public servicetest::ServicesBench
{
public:
    StressBench()
    {
        for (std::uint32_t i = 0; i < 6; ++i)
            definition->security().at(i).setDataRef({kStressPassword + std::int32_t(i), 1, 0});
        ulvocom::Option& kept = servicetest::addOption(*definition, L"Kept", kStressOverride, 1);
        kept.setAttribute(ulvo::String("stress_test_override"), ulvo::String());
        kept.setDefaultBytes({0xC3});
        bind();
    }
    ulvo::RefCountedGuardedPtr<EcuWriteStressTest> stressTest(std::vector<std::uint32_t> seeds)
    {
        const std::uint64_t count = seeds.size();
        return ulvo::RefCountedGuardedPtr<EcuWriteStressTest>{
            new EcuWriteStressTest(count, std::move(seeds))};
    }
};

// The seed makes the image, the same on every machine: seed 1 opens with the values 41, 18467,
// 6334 and 26500 of the C library generator whose constants the test keeps.
TEST(StressImageTest, ASeedGivesTheSameImageWithChecksumPasswordAndOverridesKept)
{
    StressBench bench;
    const ulvocom::CalibrationPtr first = ulvocom::makeStressImage(bench.definition, 1);
    const ulvocom::CalibrationPtr again = ulvocom::makeStressImage(bench.definition, 1);
    const ulvocom::CalibrationPtr other = ulvocom::makeStressImage(bench.definition, 2);
    EXPECT_EQ(imageBytes(*first, 0, 4), (Bytes{41 % 255, 18467 % 255, 6334 % 255, 26500 % 255}));
    EXPECT_TRUE(first->sameRegionData(*again));
    EXPECT_FALSE(first->sameRegionData(*other));
    EXPECT_EQ(imageBytes(*first, kStressPassword, 6), Bytes(6, 0));
    EXPECT_EQ(imageBytes(*first, kStressOverride, 1), Bytes{0xC3});
    EXPECT_TRUE(first->checksumsValid());
    for (std::uint32_t seed = 0; seed < 40; ++seed)
    {
        const Bytes second = imageBytes(*ulvocom::makeStressImage(bench.definition, seed), 0x100, 0x1F);
        EXPECT_EQ(std::count(second.begin(), second.end(), 0xFF), 0) << seed;
    }
}

TEST(StressTest, TwoRunsWithOneSeedListWriteIdenticalImages)
{
    StressBench first, second;
    const std::vector<std::uint32_t> seeds{7, 8, 9};
    const auto one = first.stressTest(seeds);
    const auto two = second.stressTest(seeds);
    EXPECT_EQ(first.run(one.get()), 0u);
    EXPECT_EQ(second.run(two.get()), 0u);
    EXPECT_EQ(one->iteration(), 3u);
    ASSERT_EQ(first.writtenImages.size(), 3u);
    EXPECT_EQ(first.writtenImages, second.writtenImages);
    EXPECT_NE(first.writtenImages[0], first.writtenImages[1]);
    EXPECT_EQ(first.posted("pctl"), 3);
    EXPECT_TRUE(first.heard("[2] Verifying calibration...", 0));
}

// The outcome names the failing step; the counter keeps the iterations that passed.
TEST(StressTest, AFailingStepEndsTheTestWithItsCode)
{
    struct Case
    {
        const char* name;
        std::optional<std::size_t> corruptAt;
        const char* failingKind;
        EcuError code;
    };
    const Case cases[] = {
        {"one byte read back differs", 5, nullptr, 19},
        {"write fails", std::nullopt, "writeCalibration", ulvocom::ecuerror::kTimeout},
        {"checksum programming fails", std::nullopt, "pctl", ulvocom::ecuerror::kRejected},
        {"read fails", std::nullopt, "readCalibration", ulvocom::ecuerror::kReceiveFailed},
    };
    for (const Case& c : cases)
    {
        StressBench bench;
        bench.corruptAt = c.corruptAt;
        bench.mediator.engine()->script = [&bench, &c](const ryn::ecutest::PostedRequest& r)
        {
            ryn::ecutest::FakeAnswer a = bench.answer(r);
            // Only the second iteration fails, so the first one is counted.
            if (c.failingKind && r.kind == c.failingKind && bench.writtenImages.size() == 2)
                a.code = c.code;
            return a;
        };
        const auto test = bench.stressTest({1, 2, 3});
        EXPECT_EQ(bench.run(test.get()), c.code) << c.name;
        EXPECT_EQ(bench.caller.completed, std::vector<EcuError>{c.code}) << c.name;
        EXPECT_EQ(test->iteration(), c.failingKind ? 1u : 0u) << c.name;
    }
}

TEST(StressTest, NoIterationsPostNothing)
{
    StressBench bench;
    const ulvo::RefCountedGuardedPtr<EcuWriteStressTest> test{new EcuWriteStressTest(0, {})};
    EXPECT_EQ(bench.run(test.get()), 0u);
    EXPECT_TRUE(bench.heard("Iteration count is 0.", 0));
    EXPECT_TRUE(bench.mediator.engine()->posted().empty());
    EXPECT_EQ(bench.mediator.runs, 1);
}

// Off a simulated port only the developer setting lets it run; a running engine stops it always.
TEST(StressTest, ARealPortNeedsTheDeveloperSettingAndARunningEngineRefuses)
{
    struct Case
    {
        const char* name;
        bool realPort;
        bool allowed;
        bool running;
        EcuError code;
    };
    const Case cases[] = {
        {"real port", true, false, false, EcuTransaction::kNotSupported},
        {"real port, allowed", true, true, false, 0},
        {"simulated port", false, false, false, 0},
        {"engine running", false, true, true, EcuTransaction::kNotRunningFlag},
    };
    for (const Case& c : cases)
    {
        StressBench bench;
        if (c.realPort)
            bench.mediator.port = std::make_shared<ryn::ecutest::FakeEngineFactory>(
                ulvocom::ConnectionDescription{ulvo::String("COM1"), 0, 0, 0, 115200});
        bench.ram[servicetest::kStat1] = c.running ? 0x20 : 0;
        bench.mediator.recheck = false;
        ulvo::Settings settings;
        settings.setSavingEnabled(false);
        settings.setValueForKey(L"allow_ecu_stress_test", ulvo::Variant(c.allowed));
        ulvocom::setEcuFirmwareSettingsSource(&settings);
        const auto test = bench.stressTest({4});
        bench.run(test.get());
        ulvocom::setEcuFirmwareSettingsSource(nullptr);
        EXPECT_EQ(bench.caller.completed, std::vector<EcuError>{c.code}) << c.name;
        EXPECT_EQ(bench.posted("writeCalibration"), c.code == 0 ? 1 : 0) << c.name;
    }
}

} // namespace
