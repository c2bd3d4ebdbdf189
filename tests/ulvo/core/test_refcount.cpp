/*
 * Checks the intrusive pointer RCPtr, whose count lives in the object itself. Small helper types
 * report their final release and destruction to data owned by the test, because the object can't
 * be queried once the last pointer is gone.
 */
#include "ulvo_refcount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace
{

using ulvo::RCPtr;

struct Tracked : ulvo::RCObject
{
    // The log is held by reference, so it must outlive the object; the tests declare it before
    // their pointers.
    explicit Tracked(std::vector<std::string>& log) : log(log) {}
    ~Tracked() override { log.push_back("destroyed"); }
    void onFinalRelease() override { log.push_back("released"); }
    std::vector<std::string>& log;
};

TEST(RCPtrTest, LastReleaseCallsTheHookOnceBeforeTheDestructor)
{
    std::vector<std::string> log;
    auto* object = new Tracked(log);
    RCPtr<Tracked> first(object);
    {
        RCPtr<Tracked> second = first;
        ulvo::RCPtrConst<Tracked> readOnly = second;
        // The pointer to const shares the same count as the other two.
        EXPECT_EQ(readOnly->refCount(), 3);
    }
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_TRUE(log.empty());
    first.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"released", "destroyed"}));
}

TEST(RCPtrTest, AssigningTheHeldObjectLeavesTheCount)
{
    std::vector<std::string> log;
    auto* object = new Tracked(log);
    RCPtr<Tracked> p(object);
    // The object holds its only reference here. Releasing the old pointer before taking the new
    // one would destroy it during the assignment.
    p = object;
    p = p;
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_TRUE(log.empty());
}

TEST(RCPtrTest, AssignmentAndSwapMoveTheReferences)
{
    std::vector<std::string> log;
    auto* a = new Tracked(log);
    auto* b = new Tracked(log);
    RCPtr<Tracked> p(a);
    RCPtr<Tracked> q(b);
    p.swap(q);
    EXPECT_EQ(p.get(), b);
    EXPECT_EQ(q.get(), a);

    // After the swap q held the only reference to a, so this assignment destroys a and raises b to
    // 2. The move that follows transfers p's reference and leaves the count unchanged.
    q = p;
    EXPECT_EQ(b->refCount(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"released", "destroyed"}));

    RCPtr<Tracked> moved(std::move(p));
    EXPECT_FALSE(p);
    EXPECT_EQ(b->refCount(), 2);
}

struct Strong : ulvo::RefCountedGuardedObject
{
    explicit Strong(int& destroyed) : destroyed(destroyed) {}
    ~Strong() override { ++destroyed; }
    int& destroyed;
};

TEST(RCPtrTest, HoldsGuardedObjectsThroughTheirStrongCount)
{
    int destroyed = 0;
    auto* object = new Strong(destroyed);
    ulvo::GuardedPtr<Strong> weak(object);
    {
        ulvo::RefCountedGuardedPtr<Strong> counted(object);
        RCPtr<Strong> p(object);
        // RCPtr and RefCountedGuardedPtr feed one strong count, and the GuardedPtr adds nothing.
        // When both are gone the object dies, and the weak pointer turns invalid.
        EXPECT_EQ(object->strongCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(weak.valid());
}

struct Counted : ulvo::RCObject
{
    // The counters are atomic because either thread may perform the last release.
    Counted(std::atomic<int>& hooks, std::atomic<int>& deaths) : hooks(hooks), deaths(deaths) {}
    ~Counted() override { ++deaths; }
    void onFinalRelease() override { ++hooks; }
    std::atomic<int>& hooks;
    std::atomic<int>& deaths;
};

TEST(RCPtrTest, ConcurrentReleasesDestroyExactlyOnce)
{
    std::atomic<int> hooks{0};
    std::atomic<int> deaths{0};
    constexpr int rounds = 1000;
    for (int round = 0; round < rounds; ++round)
    {
        RCPtr<Counted> mine(new Counted(hooks, deaths));
        RCPtr<Counted> theirs = mine;
        // Lets both threads drop their references at nearly the same moment. A lost decrement
        // would leave the totals below 1000, and a double release would push them above.
        std::latch start(2);
        std::thread other(
            [&]
            {
                start.arrive_and_wait();
                theirs.reset();
            });
        start.arrive_and_wait();
        mine.reset();
        // Must happen before the round ends, since the thread uses start and theirs by reference.
        other.join();
    }
    EXPECT_EQ(hooks.load(), rounds);
    EXPECT_EQ(deaths.load(), rounds);
}

} // namespace
