// The not-running check over a fake engine and a manual clock, and the link settings chosen from
// the co-processor firmware.
#include "ecu/fake_mediator.h"
#include "ulvocom_ecuchecknotrunning.h"
#include "ulvocom_memoryitems.h"

#include <gtest/gtest.h>

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeAnswer;
using ryn::ecutest::FakeMediator;
using ryn::ecutest::PostedRequest;
using ulvocom::EcuCheckNotRunning;
using ulvocom::EcuTransactionPtr;

constexpr std::int32_t kStat1Address = 0x1F20;

class CheckNotRunningTest : public ::testing::Test
{
protected:
    CheckNotRunningTest()
    {
        definition->ecuRegister(ulvocom::Ecu::kStat1Register).setDataRef({kStat1Address, 1, 0});
        mediator.ecuObject->setOrt(definition);
        mediator.engine()->script = [this](const PostedRequest& r)
        {
            FakeAnswer a = ryn::ecutest::FakeEngine::plainAnswer(r);
            if (r.kind == "read" && r.op.ref.address == kStat1Address)
            {
                ++reads;
                a.response = {std::uint8_t(reads <= runningReads ? 0x20 : 0x1F)};
            }
            return a;
        };
    }
    // Runs the check, pumping the engine and moving the clock by 50 ms until it ends.
    void runToEnd()
    {
        ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(check.get()), caller.signals));
        for (int i = 0; i < 4000 && check->result() == ulvocom::EcuTransaction::kNothingDone; ++i)
        {
            mediator.engine()->pump();
            mediator.manualTimers.advance(50);
        }
    }
    int runningMessages() const
    {
        return int(std::count_if(caller.messages.begin(), caller.messages.end(),
                                 [](const auto& m) { return m.text == ulvo::String("System is running."); }));
    }

    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    ulvo::RefCountedGuardedPtr<EcuCheckNotRunning> check{new EcuCheckNotRunning};
    int reads = 0;
    int runningReads = 0;
};

TEST_F(CheckNotRunningTest, ARunningSystemIsReadAgainEveryQuarterSecondAndRefusedAfterAMinute)
{
    runningReads = 1 << 30;
    runToEnd();
    EXPECT_EQ(check->result(), EcuCheckNotRunning::kNotRunningFlag);
    EXPECT_EQ(caller.completed, std::vector<ulvocom::EcuError>{11});
    EXPECT_GE(mediator.manualTimers.now(), EcuCheckNotRunning::kGiveUpMs);
    EXPECT_LE(mediator.manualTimers.now(), EcuCheckNotRunning::kGiveUpMs + 1000);
    EXPECT_NEAR(reads, 60000 / 250, 2);
    EXPECT_NEAR(runningMessages(), 60, 2);
}

TEST_F(CheckNotRunningTest, TheSystemStoppingEndsTheWaitWithSuccess)
{
    runningReads = 3;
    runToEnd();
    EXPECT_EQ(check->result(), 0u);
    EXPECT_EQ(reads, 4);
    EXPECT_EQ(runningMessages(), 1);
    EXPECT_EQ(caller.messages.back().text, ulvo::String("System is not running."));
}

TEST_F(CheckNotRunningTest, AMediatorThatWantsNoRecheckEndsAtTheFirstRunningRead)
{
    runningReads = 1 << 30;
    mediator.recheck = false;
    runToEnd();
    EXPECT_EQ(check->result(), EcuCheckNotRunning::kNotRunningFlag);
    EXPECT_EQ(reads, 1);
}

TEST_F(CheckNotRunningTest, ADefinitionWithoutStatusRegisterHasNothingToCheck)
{
    definition->ecuRegister(ulvocom::Ecu::kStat1Register).setDataRef({ulvocom::EcuDataRef::kNoAddress, 1, 0});
    runToEnd();
    EXPECT_EQ(check->result(), 0u);
    EXPECT_EQ(reads, 0);
}

TEST_F(CheckNotRunningTest, AnAbortDuringTheWaitEndsIt)
{
    runningReads = 1 << 30;
    ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(check.get()), caller.signals));
    mediator.engine()->pump();
    EXPECT_TRUE(check->abort());
    mediator.manualTimers.advance(250);
    EXPECT_EQ(check->result(), ulvocom::ecuerror::kAborted);
    EXPECT_EQ(caller.completed.size(), 1u);
}

TEST(CommsOptimizations, FollowTheSettingAndTheCoProcessorFirmware)
{
    struct Case
    {
        int setting;
        const char* name;
        const char* version;
        bool read, write, multiple;
        std::size_t notes;
    };
    const Case cases[] = {
        {0, "ECUNAME1", "01x06", false, false, false, 2}, {0, "ECUNAME1", "03x00", true, true, true, 0},
        {0, "ECUNAME1", "02x00", false, false, true, 1},  {0, "QZ80_M", "", true, true, true, 0},
        {0, "ECUNAME1", "", false, true, true, 0},        {0, "QZ80_M", "02S11", false, false, false, 2},
        {1, "ECUNAME1", "01x00", true, true, true, 0},    {2, "ECUNAME1", "09x00", false, false, true, 0},
        {0, "ECUNAME1", "03x00 ", true, true, true, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<ulvo::String> notes;
        const ulvocom::CommsOptimizations chosen =
            ulvocom::chooseCommsOptimizations(c.setting, ulvo::String(c.name), c.version, notes);
        const std::string label = std::string(c.name) + " " + c.version + " " + std::to_string(c.setting);
        EXPECT_EQ(chosen.read, c.read) << label;
        EXPECT_EQ(chosen.write, c.write) << label;
        EXPECT_EQ(chosen.multiplePackets, c.multiple) << label;
        EXPECT_EQ(notes.size(), c.notes) << label;
    }
}

} // namespace
