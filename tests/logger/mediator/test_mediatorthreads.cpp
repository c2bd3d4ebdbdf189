// Status reports from a comms thread while the GUI thread starts and ends transactions: the
// report only posts, the list and the count stay the GUI thread's.
#include "mediator_fixture.h"

#include "ulvocom_comms.h"

#include <atomic>
#include <thread>

using namespace mediatortest;
using ulvo::testing::runEventLoopUntil;

namespace
{

class MediatorThreadsTest : public ulvo::testing::ConsoleAppTest
{
};

TEST_F(MediatorThreadsTest, StatusFromTheCommsThreadOnlyPostsToTheGuiThread)
{
    ulvo::RefCountedGuardedPtr<ryn::BasicEcuMediator> mediator(new ryn::BasicEcuMediator);
    mediator->setPause([](std::chrono::milliseconds) {});
    Owner owner(*mediator);
    std::atomic<int> statuses{0};
    mediator->statusSignal.connect([&](std::uint32_t) { ++statuses; });
    constexpr int kReports = 500;
    std::thread comms(
        [&]
        {
            for (int i = 0; i < kReports; ++i)
            {
                mediator->statusChanged(i % 2 ? ulvocom::commsstatus::kOpen | ulvocom::commsstatus::kLost
                                              : 0);
                mediator->nextRequestId();
            }
        });
    std::vector<ulvo::RefCountedGuardedPtr<FakeTransaction>> started;
    for (int i = 0; i < 200; ++i)
    {
        started.emplace_back(new FakeTransaction);
        ulvocom::EcuOperationSignals signals;
        ASSERT_TRUE(mediator->runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(started.back().get()),
                                             signals));
        if (i % 2)
            mediator->transactionComplete(started[std::size_t(i - 1)].get(), false);
    }
    comms.join();
    EXPECT_EQ(mediator->transactionCount(), 100u);
    EXPECT_EQ(mediator->activeCount(), 100);
    EXPECT_EQ(statuses.load(), kReports);
    // One closed report per disconnected status, all on this thread.
    ASSERT_TRUE(runEventLoopUntil([&] { return owner.closed == kReports / 2; }));
    EXPECT_EQ(mediator->transactionCount(), 0u);
    EXPECT_EQ(mediator->nextRequestId(), std::uint32_t(kReports + 1));
}

// Steps end on the comms thread: the end of a transaction, and the start of the follower it
// chained, reach the list on the GUI thread.
TEST_F(MediatorThreadsTest, ATransactionEndingOnTheCommsThreadLeavesTheListOnTheGuiThread)
{
    ulvo::RefCountedGuardedPtr<ryn::BasicEcuMediator> mediator(new ryn::BasicEcuMediator);
    mediator->setPause([](std::chrono::milliseconds) {});
    ulvo::RefCountedGuardedPtr<FakeTransaction> first(new FakeTransaction), follower(new FakeTransaction);
    ulvocom::EcuTransaction::setNext(*first, ulvocom::EcuTransactionPtr(follower.get()));
    int completed = 0;
    ulvocom::EcuOperationSignals signals;
    signals.completed->connect([&](ulvocom::EcuError, std::int32_t) { ++completed; });
    ASSERT_TRUE(mediator->runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(first.get()), signals));
    std::thread comms([&] { first->finish(0); });
    comms.join();
    ASSERT_TRUE(runEventLoopUntil([&] { return follower->startCalls == 1 && mediator->transactionCount() == 1; }));
    EXPECT_EQ(mediator->activeCount(), 1);
    std::thread again([&] { follower->finish(0); });
    again.join();
    ASSERT_TRUE(runEventLoopUntil([&] { return mediator->transactionCount() == 0; }));
    EXPECT_EQ(completed, 1);
}

} // namespace
