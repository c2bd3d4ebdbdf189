// Identification with its rate search and the security check, driven slot by slot as the
// engine drives them.
#include "console_app.h"
#include "engine_sim.h"

#include "ulvocom_identifyrequest.h"
#include "ulvocom_securityrequest.h"
#include "ulvocom_securitystate.h"

#include <gtest/gtest.h>

#include <string>

using enginetest::MediatorEvent;
using ulvocom::Operation;
using ulvocom::comms::IdentifyRequest;
using ulvocom::comms::SecurityRequest;
using ulvocom::comms::UlvoComms;

namespace
{

class ConnectionRequestTest : public ulvo::testing::ConsoleAppTest
{
protected:
    ConnectionRequestTest() { renewEngine(); }
    void renewEngine()
    {
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<UlvoComms>(record, factory);
    }
    bool completedWith(const ulvocom::comms::UlvoCommsRequest& request, ulvocom::EcuError code) const
    {
        return mediator.count(MediatorEvent::Completed, request.id(), code) == 1;
    }

    enginetest::RecordingMediator mediator;
    std::shared_ptr<enginetest::SimSerialFactory> factory =
        std::make_shared<enginetest::SimSerialFactory>("/dev/null", false);
    std::unique_ptr<UlvoComms> engine;
    std::uint64_t clock = 1000;
};

// An ECU that answers only at `answersAt`, holding `identity`; each exchange takes 100 ms.
void exchange(Operation& op, std::uint32_t portRate, std::uint32_t answersAt, const std::string& identity)
{
    op.baudRate = op.baudRate != 0 ? op.baudRate : portRate;
    if (op.baudRate != answersAt)
    {
        op.result = ulvocom::ecuerror::kTimeout | ulvocom::ecuerror::kReceiveFailed;
        return;
    }
    op.result = 0;
    const std::size_t at = std::size_t(op.ref.address - IdentifyRequest::kIdentityAddress);
    op.answerData.assign(1, at < identity.size() ? std::uint8_t(identity[at]) : 0);
}

// Runs the request to its end, one exchange at a time; answers the rates the reads went out at.
std::vector<std::uint32_t> runIdentify(IdentifyRequest& request, std::uint64_t& clock,
                                       std::uint32_t answersAt, const std::string& identity)
{
    std::vector<std::uint32_t> rates;
    std::vector<Operation> queue;
    for (int guard = 0; guard < 100000 && !request.isDone(); ++guard)
    {
        Operation op;
        if (queue.empty() && request.hasOperationToSend() && request.fillOperation(op))
            queue.push_back(op);
        if (queue.empty())
            continue;
        Operation sent = queue.front();
        queue.erase(queue.begin());
        exchange(sent, 9600, answersAt, identity);
        rates.push_back(sent.baudRate);
        clock += 100;
        bool resend = false;
        request.onResponse(sent, resend);
        if (resend)
        {
            ++sent.retries;
            queue.insert(queue.begin(), sent);
        }
    }
    return rates;
}

TEST_F(ConnectionRequestTest, IdentifyFindsTheRateTheEcuAnswersAt)
{
    engine->setAutoBaud(1);
    IdentifyRequest::Result found;
    IdentifyRequest request(*engine, [&found](const IdentifyRequest::Result& r) { found = r; });
    request.setClock([this] { return clock; });
    const auto rates = runIdentify(request, clock, 38400, std::string("TESTBOOT1.00A\0\0\0\0\0\0\0\x91", 21));
    ASSERT_GE(rates.size(), 2u);
    EXPECT_EQ(rates[0], 9600u);
    EXPECT_EQ(rates[1], 38400u);
    EXPECT_EQ(mediator.messages(ulvo::String("Baud rate set at 38400")), 2);
    EXPECT_TRUE(completedWith(request, 0));
    EXPECT_EQ(ulvo::toUtf8(found.base.name()), "TESTBOOT");
    EXPECT_TRUE(found.base.hasCalBlockTransfer());
    EXPECT_TRUE(found.base.getBool("LegacyIdentity"));
}

// A silent ECU ends the identification after the same time whatever the rate mode, the
// program's own (neither searching nor fixed) included.
TEST_F(ConnectionRequestTest, IdentifyGivesUpOnASilentEcuAfterThirtySecondsInEveryRateMode)
{
    struct Case
    {
        const char* name;
        int autoBaud;
        std::uint32_t chosenRate;
    };
    for (const Case& c : {Case{"rates searched", 1, 0}, Case{"rate chosen by the user", -1, 57600},
                          Case{"rate left alone", -1, 0}})
    {
        SCOPED_TRACE(c.name);
        renewEngine();
        if (c.autoBaud >= 0)
            engine->setAutoBaud(std::uint8_t(c.autoBaud));
        if (c.chosenRate != 0)
            engine->changeBaudRate(c.chosenRate);
        IdentifyRequest request(*engine, nullptr);
        const std::uint64_t start = clock;
        request.setClock([this] { return clock; });
        const auto rates = runIdentify(request, clock, 0, "");
        EXPECT_TRUE(completedWith(request, IdentifyRequest::kNoAnswer));
        EXPECT_GE(clock - start, IdentifyRequest::kSearchLimitMs);
        EXPECT_LE(clock - start, IdentifyRequest::kSearchLimitMs + 200);
        if (c.autoBaud == 1)
        {
            for (std::uint32_t rate : IdentifyRequest::kRates)
                EXPECT_NE(std::find(rates.begin(), rates.end(), rate), rates.end()) << rate;
        }
        if (c.chosenRate != 0)
        {
            EXPECT_TRUE(
                std::all_of(rates.begin(), rates.end(), [&](std::uint32_t r) { return r == c.chosenRate; }));
        }
    }
}

TEST_F(ConnectionRequestTest, AFixedRateIsNeverSearched)
{
    engine->changeBaudRate(57600);
    IdentifyRequest request(*engine, nullptr);
    request.setClock([this] { return clock; });
    const auto rates = runIdentify(request, clock, 57600, "FIXEDECU1.00A");
    EXPECT_TRUE(completedWith(request, 0));
    EXPECT_TRUE(std::all_of(rates.begin(), rates.end(), [](std::uint32_t r) { return r == 57600; }));
}

class SecurityTest : public ConnectionRequestTest
{
protected:
    SecurityTest()
    {
        state.securable = true;
        state.codec.type = 1;
        state.codec.ref = {0x1F01, 1, 0};
    }
    // Answers the status read with `status` and the probes with `probeFails` failures first.
    void run(SecurityRequest& request, std::uint8_t status, int statusFails, int probeFails)
    {
        for (int guard = 0; guard < 200 && !request.isDone(); ++guard)
        {
            Operation op;
            if (!request.hasOperationToSend() || !request.fillOperation(op))
                continue;
            const bool isStatus = op.ref == state.codec.ref;
            for (int attempt = 0;; ++attempt)
            {
                op.retries = attempt;
                const bool fails = attempt < (isStatus ? statusFails : probeFails);
                op.result = fails ? 0x4000017u : 0u;
                op.answerData.assign(1, isStatus ? status : 0x11);
                bool resend = false;
                request.onResponse(op, resend);
                if (!resend)
                    break;
            }
        }
    }

    ulvocom::comms::SecurityState state;
};

TEST_F(SecurityTest, EndsWithTheSecurityOfTheEcu)
{
    struct Case
    {
        const char* name;
        bool securable;
        bool probes;
        std::uint8_t status;
        int statusFails;
        int probeFails;
        ulvocom::EcuError code;
        std::uint8_t secured;
    };
    for (const Case& c : {
             Case{"not securable", false, false, 0, 0, 0, 0, 0},
             Case{"status negative", true, false, 0x80, 0, 0, SecurityRequest::kSecured, 1},
             Case{"status positive", true, false, 0x7F, 0, 0, 0, 0},
             Case{"status unreadable", true, false, 0, 100, 0, 0x4000017, 0},
             Case{"probe readable", true, true, 0, 0, 0, 0, 0},
             Case{"probe refused", true, true, 0, 0, 100, SecurityRequest::kSecured, 1},
             Case{"probe refused a while", true, true, 0, 0, 5, 0, 0},
         })
    {
        state.securable = c.securable;
        state.probes.clear();
        if (c.probes)
            state.probes.push_back({0x100, 1, 0});
        SecurityRequest request(*engine, state);
        run(request, c.status, c.statusFails, c.probeFails);
        EXPECT_TRUE(completedWith(request, c.code)) << c.name;
        EXPECT_EQ(state.secured.load(), c.secured) << c.name;
    }
}

} // namespace
