// The transaction base over a fake engine and mediator: chaining behind a prerequisite, one
// outcome per run, abort along a chain, throwing handlers and the EE commit wait.
#include "ecu/fake_mediator.h"
#include "ulvocom_ecutransaction.h"
#include "ulvocom_parameter.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeAnswer;
using ryn::ecutest::FakeMediator;
using ryn::ecutest::PostedRequest;
using ulvocom::EcuError;
using ulvocom::EcuTransaction;
using ulvocom::EcuTransactionPtr;
using Codes = std::vector<EcuError>;

constexpr std::int32_t kStepAddress = 0x10;
constexpr std::int32_t kPrerequisiteAddress = 0x20;
constexpr std::int32_t kStatusAddress = 0x1F12;

// One read, then optionally the EE commit. Not ready, it first runs its prerequisite, which
// makes the link ready when it succeeds.
class StepTransaction : public EcuTransaction
{
public:
    explicit StepTransaction(std::int32_t address, bool commit = false)
        : EcuTransaction(ulvo::String("Step")), m_address(address), m_commit(commit)
    {
    }

    EcuTransactionPtr prerequisite;
    bool throwInHandler = false;
    bool throwInStart = false;
    bool refuseAfterPrerequisite = false;
    int starts = 0;

protected:
    bool start() override
    {
        ++starts;
        if (throwInStart)
            throw ulvo::Exception(ulvo::String("start broke"));
        if (prerequisite.get() && !isReady())
            return runBefore(prerequisite);
        if (refuseAfterPrerequisite)
            return refuse(kNoEcu, ulvo::String("gone"));
        resetRequestSignals();
        requestSignals().operation->connect(
            guarded<const ulvocom::EcuOperation&>([this](const ulvocom::EcuOperation& op) { onRead(op); }));
        requestSignals().completed->connect(
            guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
        ulvocom::Operation op;
        op.type = ulvocom::optype::kRead;
        op.ref = {m_address, 2, 0};
        return post(ecu()->comms().readWrite(op, -1, -1));
    }

private:
    void onRead(const ulvocom::EcuOperation& op)
    {
        if (op.result != 0)
            return;
        if (throwInHandler)
            throw std::runtime_error("handler broke");
        if (!m_commit || !programEe())
            finish(0);
    }

    std::int32_t m_address;
    bool m_commit;
};

class EcuTransactionTest : public ::testing::Test
{
protected:
    EcuTransactionTest()
    {
        mediator.ecuObject->setOrt(definition);
        mediator.engine()->script = [this](const PostedRequest& r) { return answer(r); };
    }

    FakeAnswer answer(const PostedRequest& r)
    {
        FakeAnswer a = ryn::ecutest::FakeEngine::plainAnswer(r);
        if (r.kind == "read" && r.op.ref.address == kPrerequisiteAddress)
        {
            a.code = prerequisiteCode;
            if (a.code == 0)
                mediator.engine()->statusWord = ulvocom::commsstatus::kOpen | ulvocom::commsstatus::kReady;
        }
        if (r.kind == "pctl")
            a.code = pctlCode;
        if (r.kind == "read" && r.op.ref.address == kStatusAddress)
        {
            ++statusReads;
            readTimes.push_back(mediator.manualTimers.now());
            a.response = {std::uint8_t(statusReads < busyReads ? 1 : 0)};
        }
        return a;
    }
    void addEeStatus()
    {
        definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"Stat Prog EE",
                                                                 ulvocom::EcuDataRef{kStatusAddress, 1, 0}));
    }
    // Pumps the engine and fires due timers until nothing moves.
    void settle(std::uint64_t stepMs = 20, int rounds = 4000)
    {
        for (int i = 0; i < rounds; ++i)
        {
            mediator.engine()->pump();
            if (mediator.manualTimers.pendingCount() == 0)
                return;
            mediator.manualTimers.advance(stepMs);
        }
    }
    bool run(const EcuTransactionPtr& t) { return mediator.runTransaction(t, caller.signals); }
    void notReady() { mediator.engine()->statusWord = ulvocom::commsstatus::kOpen; }

    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    EcuError prerequisiteCode = 0;
    EcuError pctlCode = 0;
    int busyReads = 0;
    int statusReads = 0;
    std::vector<std::uint64_t> readTimes;
};

TEST_F(EcuTransactionTest, OneOutcomePerRunWhateverThePrerequisiteDoes)
{
    struct Case
    {
        const char* name;
        EcuError prerequisiteCode;
        bool throwInPrerequisite;
        bool followerRefuses;
        Codes completed;
        Codes failed;
        int followerStarts;
        EcuError followerResult;
    };
    const Case cases[] = {
        {"prerequisite succeeds", 0, false, false, {0}, {}, 2, 0},
        {"prerequisite fails", 9, false, false, {9}, {9}, 1, EcuTransaction::kNothingDone},
        {"prerequisite throws", 0, true, false, {14}, {14}, 1, EcuTransaction::kException},
        {"follower refuses at once", 0, false, true, {5}, {5}, 2, EcuTransaction::kNoEcu},
    };
    for (const Case& c : cases)
    {
        CallerRecord heard;
        notReady();
        prerequisiteCode = c.prerequisiteCode;
        const ulvo::RefCountedGuardedPtr<StepTransaction> follower{new StepTransaction(kStepAddress)};
        const ulvo::RefCountedGuardedPtr<StepTransaction> first{new StepTransaction(kPrerequisiteAddress)};
        first->throwInHandler = c.throwInPrerequisite;
        follower->refuseAfterPrerequisite = c.followerRefuses;
        follower->prerequisite = EcuTransactionPtr(first.get());
        int followerStartedSignals = 0;
        follower->startedSignal().connect([&](EcuTransaction*) { ++followerStartedSignals; });
        EXPECT_TRUE(mediator.runTransaction(EcuTransactionPtr(follower.get()), heard.signals)) << c.name;
        EXPECT_EQ(followerStartedSignals, 0) << c.name;
        settle();
        EXPECT_EQ(heard.completed, c.completed) << c.name;
        EXPECT_EQ(heard.failed, c.failed) << c.name;
        EXPECT_EQ(follower->starts, c.followerStarts) << c.name;
        EXPECT_EQ(follower->result(), c.followerResult) << c.name;
        EXPECT_EQ(followerStartedSignals, c.followerStarts - 1 - int(c.followerRefuses)) << c.name;
    }
}

TEST_F(EcuTransactionTest, ExceptionsInStartOrInAHandlerFinishWith14AndTheirText)
{
    const ulvo::RefCountedGuardedPtr<StepTransaction> inStart{new StepTransaction(kStepAddress)};
    inStart->throwInStart = true;
    EXPECT_FALSE(run(EcuTransactionPtr(inStart.get())));
    EXPECT_EQ(inStart->result(), EcuTransaction::kException);
    EXPECT_TRUE(mediator.said(ulvo::String("start broke"), 3));

    const ulvo::RefCountedGuardedPtr<StepTransaction> inHandler{new StepTransaction(kStepAddress)};
    inHandler->throwInHandler = true;
    EXPECT_TRUE(run(EcuTransactionPtr(inHandler.get())));
    settle();
    EXPECT_EQ(inHandler->result(), EcuTransaction::kException);
    EXPECT_TRUE(mediator.said(ulvo::String("handler broke"), 3));
    EXPECT_EQ(caller.completed, (Codes{14, 14}));
    EXPECT_FALSE(inHandler->abort());
    EXPECT_FALSE(inHandler->isAborted());
}

TEST_F(EcuTransactionTest, AnAbortTravelsTheChainAndCompletesOnTheEngineThread)
{
    notReady();
    prerequisiteCode = 0;
    const ulvo::RefCountedGuardedPtr<StepTransaction> follower{new StepTransaction(kStepAddress)};
    const ulvo::RefCountedGuardedPtr<StepTransaction> first{new StepTransaction(kPrerequisiteAddress)};
    follower->prerequisite = EcuTransactionPtr(first.get());
    ASSERT_TRUE(run(EcuTransactionPtr(follower.get())));
    EXPECT_TRUE(follower->abort());
    EXPECT_TRUE(first->isAborted());
    EXPECT_TRUE(follower->isAborted());
    mediator.engine()->startThread();
    for (int i = 0; i < 500 && caller.outcomes == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    mediator.engine()->stopThread();
    EXPECT_EQ(caller.completed, Codes{ulvocom::ecuerror::kAborted});
    EXPECT_EQ(mediator.engine()->completionThread(), mediator.engine()->engineThread);
    EXPECT_EQ(follower->starts, 1);
}

TEST_F(EcuTransactionTest, TheEeCommitChecksTheProgramRequestAndPollsUntilTheEcuIsDone)
{
    struct Case
    {
        const char* name;
        bool statusChannel;
        EcuError pctl;
        int busyReads;
        EcuError result;
        const char* lastText;
    };
    const Case cases[] = {
        {"commit fails", true, 18, 0, 18, "EE commit failed."},
        {"no status channel", false, 0, 0, 0, "Program EE..."},
        {"busy twice", true, 0, 3, 0, "EE commit completed."},
        {"never done", true, 0, 1 << 30, ulvocom::ecuerror::kTimeout, "EE commit failed."},
    };
    for (const Case& c : cases)
    {
        CallerRecord heard;
        definition = ulvocom::OrtPtr(new ulvocom::Ort);
        mediator.ecuObject->setOrt(definition);
        if (c.statusChannel)
            addEeStatus();
        pctlCode = c.pctl;
        busyReads = c.busyReads;
        statusReads = 0;
        readTimes.clear();
        const ulvo::RefCountedGuardedPtr<StepTransaction> t{new StepTransaction(kStepAddress, true)};
        ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(t.get()), heard.signals)) << c.name;
        settle();
        EXPECT_EQ(t->result(), c.result) << c.name;
        EXPECT_EQ(heard.completed, Codes{c.result}) << c.name;
        ASSERT_FALSE(heard.messages.empty()) << c.name;
        EXPECT_EQ(heard.messages.back().text, ulvo::String(c.lastText)) << c.name;
        for (std::size_t i = 1; i < readTimes.size(); ++i)
            EXPECT_GE(readTimes[i] - readTimes[i - 1], EcuTransaction::kEePollGapMs) << c.name;
        if (c.result == ulvocom::ecuerror::kTimeout)
        {
            EXPECT_GE(readTimes.back(), EcuTransaction::kEeCommitLimitMs) << c.name;
        }
    }
}

} // namespace
