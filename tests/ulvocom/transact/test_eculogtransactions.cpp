// The log download and erase transactions over a fake engine: the steps they chain, the rate
// switch and its revert, and what becomes of the log afterwards.
#include "ecu/fake_mediator.h"
#include "ulvocom_eculogtransactions.h"
#include "ulvocom_parameter.h"

#include <gtest/gtest.h>

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeAnswer;
using ryn::ecutest::FakeMediator;
using ryn::ecutest::PostedRequest;
using ulvocom::EcuDownloadLog;
using ulvocom::EcuError;
using ulvocom::EcuTransaction;
using ulvocom::EcuTransactionPtr;

// The constructor gives this address to the Stat1 register and answer() recognises the status read
// by it, so both must use the same constant.
constexpr std::int32_t kLogStat1 = 0x1F20;
// The expected messages spell both rates out as literal text ("460800", "115200"), so a change
// here has to be made in those strings too.
constexpr std::uint32_t kLogOpenedRate = 115200;
constexpr std::uint32_t kLogFastRate = 460800;

class FixedLogPolicy : public ulvocom::ILogDownloadPolicy
{
public:
    explicit FixedLogPolicy(int answer) : m_answer(answer) {}
    int afterDownload(EcuError result) override
    {
        ++asked;
        lastResult = result;
        return m_answer;
    }
    int asked = 0;
    // Starts at 1, not 0, so a policy that was never asked cannot look as if it had been told of a
    // successful download.
    EcuError lastResult = 1;

private:
    int m_answer;
};

// Adds nothing to its base: a test needs an owner it can destroy at a chosen moment to see what
// happens to a callback tied to it.
class PrepareOwner : public ulvo::GuardedObject
{
};

class EcuLogTest : public ::testing::Test
{
protected:
    EcuLogTest()
    {
        definition->ecuRegister(ulvocom::Ecu::kStat1Register).setDataRef({kLogStat1, 1, 0});
        definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"TQBaudEx",
                                                                 ulvocom::EcuDataRef{0x1F30, 4, 0}));
        openOn(3);
    }
    // A link through a port of this kind, opened at the usual rate, with the image in step.
    void openOn(int portKind)
    {
        mediator.ecuObject->setOrt(definition);
        mediator.ecuObject->connect(&mediator, mediator.factory,
                                    std::make_shared<ulvocom::ConnectionDescription>(
                                        ulvocom::ConnectionDescription{{}, portKind, 0, 0, kLogOpenedRate}));
        mediator.ecuObject->createCalibration();
        // Without this mark a download first posts a readCalibration, which the request lists of
        // most tests here don't expect.
        mediator.ecuObject->setCalibrationSynchronized(true);
        mediator.engine()->baudRate = kLogOpenedRate;
        // The script reads rateCode and downloadCode when a request is answered, so a test can
        // change them between runs without opening the link again.
        mediator.engine()->script = [this](const PostedRequest& r) { return answer(r); };
    }
    FakeAnswer answer(const PostedRequest& r)
    {
        FakeAnswer a = ryn::ecutest::FakeEngine::plainAnswer(r);
        // A zero status lets the not-running check pass, so the download goes on.
        if (r.kind == "read" && r.op.ref.address == kLogStat1)
            a.response = {0};
        if (r.kind == "rate")
        {
            a.code = rateCode;
            // The engine's rate moves only when the request is accepted. With rateCode 18 it stays
            // at 115200, as on a link that refused the switch.
            if (a.code == 0)
                mediator.engine()->baudRate = std::uint32_t(r.numbers[0]);
        }
        if (r.kind == "readLog")
            a.code = downloadCode;
        return a;
    }
    // Drives a transaction until it has a result. The caller must hold its own reference, because
    // `t` is still read after the run. A transaction that never finishes gives up after 100 rounds
    // and returns kNothingDone, so the test fails instead of hanging.
    EcuError run(EcuTransaction* t)
    {
        mediator.runTransaction(EcuTransactionPtr(t), caller.signals);
        for (int i = 0; i < 100 && t->result() == EcuTransaction::kNothingDone; ++i)
        {
            mediator.engine()->pump();
            // Timers move only here, by 300 a round, so steps that wait on a timer finish without
            // real waiting.
            mediator.manualTimers.advance(300);
        }
        return t->result();
    }
    // Lists the requests since the last forget(), in the order posted. A read appears as "stat1"
    // whatever its address.
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> out;
        for (const PostedRequest& r : mediator.engine()->posted())
            out.push_back(r.kind == "read" ? "stat1" : r.kind);
        return out;
    }
    long countOf(const char* kind) const
    {
        // Kept in a variable because begin and end must come from the same vector; two calls to
        // kinds() would give two.
        const std::vector<std::string> all = kinds();
        return std::count(all.begin(), all.end(), kind);
    }
    // Refused requests count as well: a failed switch still leaves its 460800 in the list.
    std::vector<std::uint64_t> ratesPosted() const
    {
        std::vector<std::uint64_t> out;
        for (const PostedRequest& r : mediator.engine()->posted())
            if (r.kind == "rate")
                out.push_back(r.numbers[0]);
        return out;
    }
    // Searches everything the caller has heard so far. The engine's forget() doesn't empty that
    // list, so a test that repeats a message has to clear it itself.
    bool heard(const std::string& text, int level) const
    {
        return std::any_of(caller.messages.begin(), caller.messages.end(),
                           [&](const auto& m)
                           { return m.text == ulvo::String::FromUTF8(text) && m.level == level; });
    }
    ulvo::RefCountedGuardedPtr<EcuDownloadLog> fastDownload(int flag = 0)
    {
        ulvo::RefCountedGuardedPtr<EcuDownloadLog> t{
            new EcuDownloadLog(ulvo::String("/nowhere/log.bin"), flag)};
        t->setRateDecider(
            [this](ulvocom::TransferRateRecord& record)
            {
                ++decisions;
                // Copied before the requested rate is filled in, so `seen` holds what the
                // transaction itself supplied.
                seen = record;
                // Filled in even when the switch is declined, so the return value alone makes the
                // difference.
                record.requestedRate = kLogFastRate;
                return switchWanted;
            });
        return t;
    }

    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    EcuError rateCode = 0;
    EcuError downloadCode = 0;
    bool switchWanted = true;
    int decisions = 0;
    ulvocom::TransferRateRecord seen;
};

TEST_F(EcuLogTest, ADownloadSynchronisesAndChecksNotRunningOnceUnlessTheDefinitionOptsOut)
{
    // The opt-out round has to come second, because the section it adds stays in the definition.
    for (const bool optOut : {false, true})
    {
        SCOPED_TRACE(optOut);
        if (optOut)
            definition->addSection({L"NO_LOG_DOWNLOAD_NRF_CHECK"});
        // The fixture starts with the image in step; both rounds need it out of step for
        // readCalibration to be posted.
        mediator.ecuObject->setCalibrationSynchronized(false);
        mediator.engine()->forget();
        const ulvo::RefCountedGuardedPtr<EcuDownloadLog> t{new EcuDownloadLog(ulvo::String("/nowhere/a"), 1)};
        EXPECT_EQ(run(t.get()), 0u);
        const std::vector<std::string> expected =
            optOut ? std::vector<std::string>{"readCalibration", "readLog"}
                   : std::vector<std::string>{"readCalibration", "stat1", "readLog"};
        EXPECT_EQ(kinds(), expected);
        // Without a policy the caller's flag reaches the download.
        EXPECT_EQ(mediator.engine()->posted().back().numbers, std::vector<std::uint64_t>{1});
        EXPECT_EQ(mediator.engine()->posted().back().fileName, ulvo::String("/nowhere/a"));
        EXPECT_TRUE(t->downloadStarted());
    }
    // `caller` is shared by both rounds, so one completion from each is expected.
    EXPECT_EQ(caller.completed, (std::vector<EcuError>{0, 0}));
}

TEST_F(EcuLogTest, TheRateIsSwitchedForTheDownloadAndPutBackAfterSuccessOrFailure)
{
    struct Case
    {
        const char* name;
        EcuError rateCode, downloadCode;
        std::vector<std::uint64_t> rates;
        bool downloaded;
        EcuError result;
    };
    // With download code 25 the transaction still asks for 460800 and then 115200, and ends with
    // 25. With switch code 18 the rate never changed, so there is one rate request, no download
    // and nothing to revert.
    const Case cases[] = {
        {"both succeed", 0, 0, {kLogFastRate, kLogOpenedRate}, true, 0},
        {"download fails", 0, 25, {kLogFastRate, kLogOpenedRate}, true, 25},
        {"switch fails", 18, 0, {kLogFastRate}, false, 18},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mediator.engine()->forget();
        // A failed download ends without waiting for its revert, so each case sets the starting
        // rate itself.
        mediator.engine()->baudRate = kLogOpenedRate;
        caller.messages.clear();
        rateCode = c.rateCode;
        downloadCode = c.downloadCode;
        const auto t = fastDownload();
        EXPECT_EQ(run(t.get()), c.result);
        EXPECT_EQ(ratesPosted(), c.rates);
        EXPECT_EQ(countOf("readLog"), c.downloaded ? 1 : 0);
        EXPECT_EQ(heard("Switching transfer rate to 460800...", 0), true);
        EXPECT_EQ(heard("Failed to switch transfer rate.", 2), c.rateCode != 0);
        EXPECT_EQ(heard("Transfer rate switched to 460800.", 0), c.rateCode == 0);
        EXPECT_EQ(heard("Reverting transfer rate to 115200...", 0), c.rateCode == 0);
        // Only the revert after a good download is waited for.
        EXPECT_EQ(heard("Reverted transfer rate.", 0), c.result == 0);
    }
    // `seen` is from the last case, where the switch failed: the decider is consulted before the
    // rate request goes out.
    EXPECT_EQ(seen.rateItem, definition->findParameter(ulvo::String("TQBaudEx")));
    EXPECT_EQ(seen.openedRate, kLogOpenedRate);
}

TEST_F(EcuLogTest, TheCurrentRateIsKeptWhenNoSwitchIsPossibleOrWanted)
{
    struct Case
    {
        const char* name;
        int portKind;
        bool rateItem;
        bool wanted;
        // How often the decider is expected to be asked: 1 means it was asked and said no, 0 that
        // the transaction settled the matter without it.
        int decisions;
    };
    const Case cases[] = {
        {"declined", 3, true, false, 1},
        {"no rate item", 0, false, true, 0},
        {"Ethernet port", 7, true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.rateItem)
            definition = ulvocom::OrtPtr(new ulvocom::Ort);
        // Comes after any change of definition, since this call passes it on together with the
        // port kind.
        openOn(c.portKind);
        decisions = 0;
        switchWanted = c.wanted;
        const auto t = fastDownload();
        EXPECT_EQ(run(t.get()), 0u);
        EXPECT_EQ(decisions, c.decisions);
        EXPECT_TRUE(ratesPosted().empty());
        EXPECT_EQ(countOf("readLog"), 1);
    }
}

TEST_F(EcuLogTest, ThePolicyKeepsErasesOrStopsAfterADownloadThatAskedForNoErase)
{
    struct Case
    {
        int answer;
        bool erased;
        EcuError result;
    };
    // Answer 0 keeps the log, 1 posts an eraseLog, and 2 ends the transaction with 8 although the
    // download itself succeeded.
    for (const Case c : {Case{0, false, 0}, Case{1, true, 0}, Case{2, false, 8}})
    {
        SCOPED_TRACE(c.answer);
        mediator.engine()->forget();
        const auto policy = std::make_shared<FixedLogPolicy>(c.answer);
        // The rate switch comes back before the policy is asked, and only once.
        const auto t = fastDownload(1);
        t->setAfterDownload(policy);
        EXPECT_EQ(run(t.get()), c.result);
        EXPECT_EQ(policy->asked, 1);
        EXPECT_EQ(policy->lastResult, 0u);
        const auto posted = mediator.engine()->posted();
        const auto download = std::find_if(posted.begin(), posted.end(),
                                           [](const PostedRequest& r) { return r.kind == "readLog"; });
        // Stops the test here when no download was posted, because the next check dereferences the
        // iterator.
        ASSERT_NE(download, posted.end());
        // The transaction was built with flag 1, yet the download carries 0: once a policy is set,
        // the erase is a separate request that follows its answer.
        EXPECT_EQ(download->numbers, std::vector<std::uint64_t>{0});
        EXPECT_EQ(countOf("eraseLog"), c.erased ? 1 : 0);
        EXPECT_EQ(ratesPosted(), (std::vector<std::uint64_t>{kLogFastRate, kLogOpenedRate}));
    }
}

TEST_F(EcuLogTest, AnInvalidLoggingSetupStopsTheDownloadUnlessTheEcuIsLocked)
{
    mediator.loggingSetupValid = false;
    const ulvo::RefCountedGuardedPtr<EcuDownloadLog> refused{
        new EcuDownloadLog(ulvo::String("/nowhere/b"), 0)};
    EXPECT_EQ(run(refused.get()), 8u);
    EXPECT_TRUE(heard("Internal logging setup is not valid.", 3));
    EXPECT_EQ(countOf("readLog"), 0);
    EXPECT_FALSE(refused->downloadStarted());

    // The logging setup is still invalid here; the secured bit alone lets the second download
    // through. It is OR-ed in to keep the other status bits.
    mediator.engine()->statusWord |= ulvocom::commsstatus::kSecured;
    const ulvo::RefCountedGuardedPtr<EcuDownloadLog> locked{
        new EcuDownloadLog(ulvo::String("/nowhere/b"), 0)};
    EXPECT_EQ(run(locked.get()), 0u);
    // No forget() is needed between the two runs, since the refused one posted no download.
    EXPECT_EQ(countOf("readLog"), 1);
}

TEST_F(EcuLogTest, TheOutputIsPreparedWhileItsOwnerLivesAndALabelReplacesTheSeconds)
{
    auto owner = std::make_unique<PrepareOwner>();
    std::vector<ulvo::String> prepared;
    const auto t = fastDownload();
    t->setLabel(ulvo::String("3 of 7"));
    t->setPrepareOutput(
        [&](const ulvo::String& path)
        {
            prepared.push_back(path);
            // The file is made ready before the download is asked for.
            EXPECT_EQ(countOf("readLog"), 0);
        },
        owner.get());
    EXPECT_EQ(run(t.get()), 0u);
    EXPECT_EQ(prepared, std::vector<ulvo::String>{ulvo::String("/nowhere/log.bin")});
    // The label takes the place of the number in the closing message, so the word "seconds" still
    // follows it.
    EXPECT_TRUE(heard("Read log in 3 of 7 seconds.", 0));

    mediator.engine()->forget();
    const auto orphan = fastDownload();
    orphan->setPrepareOutput([&](const ulvo::String& path) { prepared.push_back(path); }, owner.get());
    // The owner goes after the callback is set and before the run, so the transaction has to
    // notice the loss itself. It ends with kAborted, and `prepared` keeps its single entry from
    // the first run.
    owner.reset();
    EXPECT_EQ(run(orphan.get()), ulvocom::ecuerror::kAborted);
    EXPECT_EQ(prepared.size(), 1u);
    EXPECT_EQ(countOf("readLog"), 0);
    // The switched rate goes back even so.
    EXPECT_EQ(ratesPosted(), (std::vector<std::uint64_t>{kLogFastRate, kLogOpenedRate}));
}

TEST_F(EcuLogTest, AnAbortBeforeTheDownloadEndsWith8)
{
    const auto t = fastDownload();
    // Replaces the decider that fastDownload() installed. It runs after the status read, so that
    // read is the one request posted; although it returns true, the abort wins and no rate request
    // follows.
    t->setRateDecider(
        [&](ulvocom::TransferRateRecord&)
        {
            t->abort();
            return true;
        });
    EXPECT_EQ(run(t.get()), 8u);
    EXPECT_EQ(kinds(), std::vector<std::string>{"stat1"});
}

TEST_F(EcuLogTest, AnEraseGoesToTheLogFileOfLoggersThatKeepOne)
{
    // The plain logger comes first, because the identity with KpsVersion set stays in the
    // definition.
    for (const bool fileLog : {false, true})
    {
        SCOPED_TRACE(fileLog);
        ulvocom::EcuIdentity identity = definition->identity();
        if (fileLog)
            identity.setString("KpsVersion", ulvo::String("2"));
        definition->setIdentity(identity);
        mediator.engine()->forget();
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuEraseLog> t{new ulvocom::EcuEraseLog};
        EXPECT_EQ(run(t.get()), 0u);
        const auto posted = mediator.engine()->posted();
        // One request in all: an erase is preceded by neither a status read nor a calibration
        // read. The check also guards the indexing below.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].kind, fileLog ? "eraseFile" : "eraseLog");
        if (fileLog)
        {
            EXPECT_EQ(posted[0].numbers, std::vector<std::uint64_t>{11});
        }
    }
}

} // namespace
