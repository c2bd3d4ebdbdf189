/*
 * Exercises the mediators' bookkeeping without ever connecting a link: port choice, the
 * transaction list, closing, and the answers given to the ECU core. The fixture feeds fake
 * transactions to a mediator that counts its closes, and an Owner records the signals. A close has
 * two halves, the work done inside the call and a report queued for the GUI thread, so several
 * tests check state both before and after drainGuiQueue.
 */
#include "mediator_fixture.h"
#include "mediator_serialmediators.h"
#include "memory_log.h"

#include "ulvocom_comms.h"

using namespace mediatortest;
using ryn::BasicEcuMediator;
using ryn::EcuMediatorPtr;

namespace
{

class BasicEcuMediatorTest : public ulvo::testing::ConsoleAppTest
{
protected:
    BasicEcuMediatorTest()
    {
        // The wait is recorded instead of slept, so a test can check its length and loses no time.
        mediator->setPause([this](std::chrono::milliseconds span) { pauses.push_back(span.count()); });
    }
    // Closed reports still queued belong to this test.
    void TearDown() override { drainGuiQueue(); }

    // Counts the closes the mediator starts itself.
    class CountingMediator : public BasicEcuMediator
    {
    public:
        // Being an override, this also sees closes that the base class makes from its own code. A
        // direct call from a test counts too, so the tests that read closes make none.
        void closeConnection() override
        {
            ++closes;
            BasicEcuMediator::closeConnection();
        }
        int closes = 0;
    };

    // The guarded pointer does not keep its target alive, so the caller must hold a counted
    // reference to the transaction for as long as the mediator may use it.
    bool run(FakeTransaction* transaction, ulvocom::EcuOperationSignals& signals)
    {
        return mediator->runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(transaction), signals);
    }

    // The order of these members matters: the UI is registered before the mediator exists and
    // stays until the fixture has let go of it, and the owner needs a finished mediator to connect
    // to.
    FakeUi ui;
    ulvo::RefCountedGuardedPtr<CountingMediator> mediator{new CountingMediator};
    Owner owner{*mediator};
    std::vector<long> pauses;
};

TEST_F(BasicEcuMediatorTest, ChoosesThePortAskingOnlyBetweenSeveral)
{
    const auto a = port(0, "COM1", "/dev/ttyS1");
    const auto b = port(0, "COM2", "/dev/ttyS2");
    struct Case
    {
        std::vector<ulvocom::PortDescriptor> entries;
        std::optional<std::size_t> answer;
        const char* chosen;
        std::size_t asked;
    };
    // The answers are set against the outcome on purpose. With no ports, row 0 is offered as an
    // answer and still nothing is chosen; with one port the answer is a cancel and COM1 is chosen
    // anyway. Both show that the UI was not consulted.
    const Case cases[] = {
        {{}, 0, nullptr, 0},
        {{a}, std::nullopt, "COM1", 0},
        {{a, b}, 1, "COM2", 1},
        {{a, b}, std::nullopt, nullptr, 1},
        // A row the list does not hold chooses nothing rather than a wrong port.
        {{a, b}, 5, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        // The UI is shared by all cases, so its record must be emptied for the count to belong to
        // this one.
        ui.calls.clear();
        ui.portAnswer = c.answer;
        ulvocom::PortList list;
        for (const auto& entry : c.entries)
            list.append(entry);
        const auto chosen = BasicEcuMediator::choosePort(list);
        EXPECT_EQ(ui.calls.size(), c.asked) << c.entries.size();
        if (c.chosen)
            EXPECT_EQ(chosen ? chosen->name : ulvo::String("none"), c.chosen);
        else
            EXPECT_FALSE(chosen) << c.entries.size();
    }
}

TEST_F(BasicEcuMediatorTest, ACancelledChoiceAsksAgainAtTheNextConnect)
{
    ScriptedKind serial(ulvocom::kPortKindCom,
                        {port(0, "COM1", "/dev/ttyS1"), port(0, "COM2", "/dev/ttyS2")});
    ulvo::RefCountedGuardedPtr<ryn::RK99EcuMediator> rk99(new ryn::RK99EcuMediator);
    // The UI's answer is still empty, so both calls are cancelled. The second one asks again
    // because a cancel is not remembered as a choice.
    EXPECT_FALSE(rk99->commsFactory());
    EXPECT_FALSE(rk99->commsFactory());
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"choosePort 2", "choosePort 2"}));
    ui.portAnswer = 1;
    // Row 1 is COM2, so the factory must carry /dev/ttyS2. The cast also proves that this port
    // type leads to a serial factory.
    const auto factory = std::dynamic_pointer_cast<ulvocom::comms::SerialPortFactory>(rk99->commsFactory());
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->device(), "/dev/ttyS2");
    // The scripted entry gives only type, name and device, so the speed and parity do not come
    // from the port.
    EXPECT_EQ(factory->settings().baudRate, 9600u);
    EXPECT_EQ(factory->settings().parity, ulvo::kParityOdd);
    // Held from now on: no further question.
    EXPECT_EQ(rk99->commsFactory(), factory);
    // Two cancelled questions and one answered make three; the call just above added none.
    EXPECT_EQ(ui.calls.size(), 3u);
}

TEST_F(BasicEcuMediatorTest, TransactionsAreListedOnlyWhenTheyStart)
{
    ulvo::RefCountedGuardedPtr<FakeTransaction> refusing(new FakeTransaction(false));
    ulvocom::EcuOperationSignals signals;
    signals.id = 42;
    std::vector<std::pair<ulvocom::EcuError, std::int32_t>> results;
    signals.completed->connect([&](ulvocom::EcuError e, std::int32_t id) { results.push_back({e, id}); });
    EXPECT_FALSE(run(refusing.get(), signals));
    EXPECT_EQ(mediator->transactionCount(), 0u);
    // A refused start still completes the request, with error 17 and the caller's own id 42, so
    // whoever waits on the signal hears about it although nothing was listed.
    EXPECT_EQ(results, (std::vector<std::pair<ulvocom::EcuError, std::int32_t>>{{17, 42}}));

    ulvo::RefCountedGuardedPtr<FakeTransaction> first(new FakeTransaction), second(new FakeTransaction);
    EXPECT_TRUE(run(first.get(), signals));
    EXPECT_TRUE(run(second.get(), signals));
    EXPECT_EQ(mediator->transactionCount(), 2u);
    EXPECT_EQ(mediator->activeCount(), 2);
    // Unknown ones change nothing.
    mediator->removeTransaction(refusing.get());
    mediator->removeTransaction(nullptr);
    EXPECT_EQ(mediator->transactionCount(), 2u);

    // A failure asking to close closes only once no other transaction is active.
    mediator->transactionComplete(first.get(), true);
    EXPECT_EQ(mediator->closes, 0);
    EXPECT_EQ(mediator->transactionCount(), 1u);
    mediator->transactionComplete(second.get(), true);
    // The close is called before transactionComplete returns, so the counter can be read without
    // draining the queue. The active count went from 2 to 1 to 0, and only the last step closed.
    EXPECT_EQ(mediator->closes, 1);
    EXPECT_EQ(mediator->transactionCount(), 0u);
}

TEST_F(BasicEcuMediatorTest, ClosingAnUnconnectedMediatorReportsClosedOnTheGuiThread)
{
    ulvo::RefCountedGuardedPtr<FakeTransaction> running(new FakeTransaction);
    ulvocom::EcuOperationSignals signals;
    ASSERT_TRUE(run(running.get(), signals));

    // The synchronous close of a link that never connected does nothing at all.
    mediator->closeConnectionAndWait();
    EXPECT_EQ(running->aborts, 0);
    EXPECT_TRUE(pauses.empty());

    mediator->closeConnection();
    // The abort and the single 100 ms pause happen inside the call; only the closed report is left
    // for the queue, which is why the owner has heard nothing yet.
    EXPECT_EQ(running->aborts, 1);
    EXPECT_EQ(pauses, (std::vector<long>{100}));
    EXPECT_EQ(owner.closed, 0);
    drainGuiQueue();
    EXPECT_EQ(owner.closed, 1);
    EXPECT_EQ(mediator->transactionCount(), 0u);
    // With no link there is no later status to wait for, so the queued report alone ends the
    // closing state and empties the list.
    EXPECT_FALSE(mediator->closing());
    // The close aborted once more; nothing was left to wait for the second time.
    EXPECT_EQ(running->aborts, 2);
}

TEST_F(BasicEcuMediatorTest, EveryDisconnectedStatusQueuesOneClosedReport)
{
    for (const std::uint32_t status : {0u, ulvocom::commsstatus::kLost, ulvocom::commsstatus::kErrors})
        mediator->statusChanged(status);
    mediator->statusChanged(ulvocom::commsstatus::kOpen | ulvocom::commsstatus::kReady);
    // A lost link closes only while a close is pending.
    mediator->statusChanged(ulvocom::commsstatus::kOpen | ulvocom::commsstatus::kLost);
    // Statuses reach the owner during the call, closed reports only through the queue. Of the five
    // statuses, the three from the loop come without kOpen and give the three reports counted
    // after the drain.
    EXPECT_EQ(owner.statuses.size(), 5u);
    EXPECT_EQ(owner.closed, 0);
    drainGuiQueue();
    EXPECT_EQ(owner.closed, 3);
    // Reporting closed is not the same as closing: none of these statuses made the mediator call
    // closeConnection.
    EXPECT_EQ(mediator->closes, 0);
}

TEST_F(BasicEcuMediatorTest, AnswersTheEcuCoresQuestions)
{
    EXPECT_EQ(mediator->nextRequestId(), 1u);
    EXPECT_EQ(mediator->nextRequestId(), 2u);
    EXPECT_TRUE(mediator->prepareConnection());
    EXPECT_TRUE(mediator->continueWhileRunning());
    EXPECT_TRUE(mediator->internalLoggingSetupValid());
    EXPECT_EQ(mediator->text(), ulvo::String());
    // Starts at 0 so that the 3 checked below must have been written by the call. A null pointer
    // is accepted as well and gives the same empty text.
    std::int32_t action = 0;
    EXPECT_EQ(mediator->askSecurityAction(&action, 0), ulvo::String());
    EXPECT_EQ(action, 3);
    EXPECT_EQ(mediator->askSecurityAction(nullptr, 0), ulvo::String());
    EXPECT_EQ(mediator->baudRate(), 0u);
    EXPECT_FALSE(mediator->commsMonitor());
    EXPECT_FALSE(mediator->logger());
    EXPECT_EQ(mediator->verifyCalibration(nullptr, nullptr), 19u);

    // Id 7 was not handed out by this mediator, yet its reports pass, and the owner's signals
    // carry no id. Both message and showMessage arrive through messageSignal with their level.
    mediator->progress(7, 0.25);
    mediator->message(7, "Opening Connection...", 0);
    mediator->showMessage(nullptr, "Failed", 3);
    EXPECT_EQ(owner.progress, (std::vector<double>{0.25}));
    EXPECT_EQ(owner.messages,
              (std::vector<std::pair<std::string, int>>{{"Opening Connection...", 0}, {"Failed", 3}}));
}

TEST_F(BasicEcuMediatorTest, DefinitionChangesReachTheEcuWithTheWindowsFrozen)
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    mediator->setOrt(definition);
    EXPECT_EQ(mediator->ort(), definition.get());
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"freeze", "thaw"}));
    // Preparing a change drops the mediator's definition without another freeze and thaw, so the
    // call count stays at 2. The local pointer keeps the object itself alive.
    EXPECT_TRUE(mediator->prepareOrtChange());
    EXPECT_EQ(mediator->ort(), nullptr);
    EXPECT_EQ(ui.calls.size(), 2u);
}

TEST_F(BasicEcuMediatorTest, TheResetPromptTellsFirstAndTrustsOnlyTheResetAnswer)
{
    for (const bool answer : {true, false})
    {
        ui.calls.clear();
        ui.resetAnswer = answer;
        // The message has no answer to give, so the result can only follow confirmReset, whichever
        // way it is scripted.
        EXPECT_EQ(mediator->confirmEcuReset(2), answer);
        EXPECT_EQ(ui.calls, (std::vector<std::string>{"message Power cycle the ECU", "confirmReset"}));
    }
    // With nobody to ask, the reset counts as refused.
    ryn::setMediatorUi(nullptr);
    EXPECT_FALSE(mediator->confirmEcuReset(0));
    // Registered again because TearDown still runs the queue while the mediator is alive.
    ryn::setMediatorUi(&ui);
}

TEST_F(BasicEcuMediatorTest, ACloseDeletesTheMediatorOnlyAfterItsClosedReport)
{
    // A guarded pointer turns invalid when its object is deleted, so it can watch the lifetime
    // without prolonging it.
    ulvo::GuardedPtr<CountingMediator> watch(mediator.get());
    mediator->closeConnection();
    // The owner lets go while the closed report is still queued.
    mediator.reset();
    // The fixture's reference is gone, so the pending close must be what keeps the mediator alive
    // until its report has been delivered.
    EXPECT_TRUE(watch.valid());
    drainGuiQueue();
    EXPECT_FALSE(watch.valid());
}

TEST_F(BasicEcuMediatorTest, ProgramLogRecordsNameTheClassAndOperation)
{
    // Installed before the first transaction runs, so that its record is captured too.
    ulvo::testing::InstalledMemoryLog log;
    ulvo::RefCountedGuardedPtr<FakeTransaction> running(new FakeTransaction);
    ulvocom::EcuOperationSignals signals;
    ASSERT_TRUE(run(running.get(), signals));
    mediator->closeConnection();
    drainGuiQueue();
    ulvo::RefCountedGuardedPtr<ryn::GenericEcuMediator> generic(new ryn::GenericEcuMediator);
    generic->makeFactory(port(5, "HID", "hid0"));
    std::vector<std::string> heads;
    // Cuts each record after the operation's name: the search for the closing colon starts behind
    // "::", so in "<Info> :A::b: text" the earlier colons are passed over and "<Info> :A::b"
    // remains.
    for (const std::string& text : log.captured().texts())
        heads.push_back(text.substr(0, text.find(':', text.find("::") + 2)));
    // The names are those of the code that logs: BasicEcuMediator although the object is a
    // CountingMediator, and selectPort although makeFactory was called. One close aborts twice,
    // once in the call and once with the queued report.
    EXPECT_EQ(heads, (std::vector<std::string>{"<Info> :BasicEcuMediator::runImmediately",
                                               "<Info> :BasicEcuMediator::closeConnection_i",
                                               "<Info> :BasicEcuMediator::abortActiveTransactions",
                                               "<Info> :BasicEcuMediator::abortActiveTransactions",
                                               "<Error> :GenericEcuMediator::selectPort"}));
    EXPECT_NE(log.captured().texts().back().find("Unknown port type: 5"), std::string::npos);
}

} // namespace
