#include "ulvo_guarded.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace
{

using ulvo::GuardedPtr;
using ulvo::RefCountedGuardedPtr;
namespace guard = ulvo::guard;

struct Target : ulvo::GuardedObject
{
    int value = 7;
};

// Puts the guard base behind another base, as window classes do.
struct GuardedTestBase
{
    virtual ~GuardedTestBase() = default;
    char padding[24] = {};
};

struct Window : GuardedTestBase, ulvo::GuardedObject
{
};

struct Counted : ulvo::RefCountedGuardedObject
{
    explicit Counted(int& destroyed) : destroyed(destroyed) {}
    ~Counted() override { ++destroyed; }
    int& destroyed;
};

std::uint32_t wordOf(const GuardedPtr<Target>& p)
{
    return p.guard()->load();
}

TEST(GuardedPtrTest, ReadsNullOnceTheTargetIsDestroyed)
{
    auto* target = new Target;
    GuardedPtr<Target> first(target);
    GuardedPtr<Target> second = first;
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(second.get(), target);
    EXPECT_EQ(wordOf(first), guard::aliveBit | 2);

    delete target;
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_FALSE(second);
    EXPECT_EQ(wordOf(first), 2u);
    first.reset();
    EXPECT_EQ(wordOf(second), 1u);
    // The last release frees the word (checked under the address sanitizer).
}

TEST(GuardedPtrTest, WordOutlivesItsPointersWhileTheObjectLives)
{
    Target target;
    ulvo::GuardWord* word = nullptr;
    {
        GuardedPtr<Target> p(&target);
        word = p.guard();
    }
    EXPECT_EQ(word->load(), guard::aliveBit);
    GuardedPtr<Target> again(&target);
    EXPECT_EQ(again.guard(), word);
    EXPECT_EQ(word->load(), guard::aliveBit | 1);
}

TEST(GuardedPtrTest, FindsTheGuardBaseInsideTheObject)
{
    auto* window = new Window;
    GuardedPtr<Window> p(window);
    EXPECT_EQ(p.guard(), static_cast<ulvo::GuardedObject*>(window)->guardWord());
    GuardedPtr<ulvo::GuardedObject> base = p;
    EXPECT_EQ(base.get(), static_cast<ulvo::GuardedObject*>(window));
    delete window;
    // Compared, not printed: a failure must not print a pointer to freed memory.
    EXPECT_TRUE(p.get() == nullptr);
    EXPECT_TRUE(base.get() == nullptr);
}

TEST(GuardedPtrTest, UnguardedPointerIsAlwaysValidAndCountsNothing)
{
    Target target;
    auto p = GuardedPtr<Target>::unguarded(&target);
    GuardedPtr<Target> copy = p;
    EXPECT_TRUE(copy.valid());
    EXPECT_EQ(copy.get(), &target);
    EXPECT_EQ(copy.guard(), guard::unguarded());

    auto empty = GuardedPtr<Target>::unguarded();
    EXPECT_TRUE(empty.valid());
    EXPECT_EQ(empty.get(), nullptr);
}

TEST(GuardedPtrTest, AssigningTheHeldTargetChangesNothing)
{
    Target a;
    Target b;
    GuardedPtr<Target> p(&a);
    p = &a;
    EXPECT_EQ(wordOf(p), guard::aliveBit | 1);

    ulvo::GuardWord* wordA = p.guard();
    p = &b;
    EXPECT_EQ(wordA->load(), guard::aliveBit);
    EXPECT_EQ(wordOf(p), guard::aliveBit | 1);

    GuardedPtr<Target> q(&a);
    p.swap(q);
    EXPECT_EQ(p.get(), &a);
    EXPECT_EQ(q.get(), &b);
}

struct SaturationCase
{
    std::uint32_t count;
    bool throws;
};

class GuardSaturationTest : public ::testing::TestWithParam<SaturationCase>
{
};

TEST_P(GuardSaturationTest, FullWordRefusesAnotherPointer)
{
    const auto [count, throws] = GetParam();
    Target target;
    ulvo::GuardWord* word = target.guardWord();
    word->store(guard::aliveBit | count);
    {
        GuardedPtr<Target> p;
        if (throws)
        {
            EXPECT_THROW(p = &target, ulvo::EBadGuardedPtr);
            EXPECT_EQ(p.guard(), nullptr);
            EXPECT_EQ(word->load(), guard::aliveBit | count);
        }
        else
        {
            p = &target;
            EXPECT_EQ(word->load(), guard::aliveBit | (count + 1));
            EXPECT_THROW(GuardedPtr<Target>{p}, ulvo::EBadGuardedPtr);
        }
        word->store(guard::aliveBit | (p.guard() ? 1 : 0));
    }
    EXPECT_EQ(word->load(), guard::aliveBit);
}

INSTANTIATE_TEST_SUITE_P(Counts, GuardSaturationTest,
                         ::testing::Values(SaturationCase{0x7FFFFFFE, false},
                                           SaturationCase{0x7FFFFFFF, true}));

TEST(GuardedPtrTest, BadGuardedPtrNamesItself)
{
    EXPECT_STREQ(ulvo::EBadGuardedPtr().what(), "EBadGuardedPtr");
}

TEST(GuardedPtrConcurrencyTest, RacingFirstPointersShareOneWord)
{
    for (int round = 0; round < 200; ++round)
    {
        Target target;
        GuardedPtr<Target> pointers[2];
        std::latch start(2);
        auto take = [&](int i)
        {
            start.arrive_and_wait();
            pointers[i] = &target;
        };
        std::thread other(take, 1);
        take(0);
        other.join();
        ASSERT_EQ(pointers[0].guard(), pointers[1].guard());
        EXPECT_EQ(wordOf(pointers[0]), guard::aliveBit | 2);
    }
}

TEST(GuardedPtrConcurrencyTest, ConcurrentTakersNeverCarryIntoTheAliveBit)
{
    constexpr int takers = 4;
    for (int round = 0; round < 100; ++round)
    {
        Target target;
        ulvo::GuardWord* word = target.guardWord();
        word->store(guard::aliveBit | (guard::countMask - 2));
        std::atomic<int> refused{0};
        std::vector<GuardedPtr<Target>> taken(takers);
        std::latch start(takers);
        std::vector<std::thread> threads;
        for (int i = 0; i < takers; ++i)
        {
            threads.emplace_back(
                [&, i]
                {
                    start.arrive_and_wait();
                    try
                    {
                        taken[i] = &target;
                    }
                    catch (const ulvo::EBadGuardedPtr&)
                    {
                        ++refused;
                    }
                });
        }
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(refused.load(), 2);
        EXPECT_EQ(word->load(), guard::aliveBit | guard::countMask);
        word->store(guard::aliveBit | 2);
    }
}

TEST(GuardedPtrConcurrencyTest, ReleaseRacingDestructionFreesTheWordOnce)
{
    for (int round = 0; round < 500; ++round)
    {
        auto* target = new Target;
        GuardedPtr<Target> p(target);
        std::latch start(2);
        std::thread other(
            [&]
            {
                start.arrive_and_wait();
                p.reset();
            });
        start.arrive_and_wait();
        delete target;
        other.join();
    }
}

TEST(RefCountedGuardedPtrTest, LastStrongReferenceDestroysTheTarget)
{
    int destroyed = 0;
    auto* object = new Counted(destroyed);
    RefCountedGuardedPtr<Counted> first(object);
    GuardedPtr<Counted> weak(object);
    {
        RefCountedGuardedPtr<Counted> second = first;
        EXPECT_EQ(object->strongCount(), 2);
    }
    EXPECT_EQ(object->strongCount(), 1);

    RefCountedGuardedPtr<Counted> moved(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(object->strongCount(), 1);

    moved = RefCountedGuardedPtr<Counted>();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(weak.valid());
}

TEST(RefCountedGuardedPtrTest, ReleasingAfterTheTargetDiedDropsNoStrongReference)
{
    int destroyed = 0;
    auto* object = new Counted(destroyed);
    RefCountedGuardedPtr<Counted> strong(object);
    RefCountedGuardedPtr<Counted> copy = strong;
    delete object; // destroyed by its owner despite the counts
    EXPECT_FALSE(strong.valid());
    strong.reset();
    copy = strong;
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedGuardedPtrTest, AssigningTheHeldTargetKeepsTheCount)
{
    int destroyed = 0;
    auto* object = new Counted(destroyed);
    RefCountedGuardedPtr<Counted> strong(object);
    strong = object;
    strong = strong;
    EXPECT_EQ(object->strongCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

} // namespace
