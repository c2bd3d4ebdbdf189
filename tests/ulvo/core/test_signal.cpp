/*
 * Exercises ulvo signals by connecting slots that append to a shared log, emitting, and comparing
 * the log with the expected order of calls. Receivers derive from ulvo::GuardedObject, which lets
 * a signal notice that one has died. Many tests change the signal from inside a running slot: they
 * disconnect, connect, emit again, throw or destroy the signal itself. Where the lifetime of a
 * slot matters, the slot captures a shared token and a weak pointer tells whether the slot still
 * exists.
 */
#include "ulvo_signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

// The handlers take none, one or both of the emitted arguments, and their log entries show which
// values arrived.
struct Receiver : ulvo::GuardedObject
{
    Receiver(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void ping() { log.push_back(name); }
    void value(int v) { log.push_back(name + std::to_string(v)); }
    void both(int v, const std::string& text) { log.push_back(name + std::to_string(v) + text); }
    // Held by reference, so the log must outlive the receiver.
    Log& log;
    std::string name;
};

class SignalTest : public ::testing::Test
{
protected:
    // A receiver-less slot that logs its name.
    ulvo::SignalConnectionTemporary record(const std::string& name)
    {
        // The name is captured by value because the slot outlives this call. Callers may drop the
        // returned temporary; the connection stays.
        return signal.connect([this, name] { log.push_back(name); });
    }

    // Declared before the signal and so destroyed after it: slots that refer to the log are gone
    // first.
    Log log;
    ulvo::Signal1<int> signal;
};

TEST_F(SignalTest, SlotsRunInConnectionOrderAndARepeatedSlotRunsTwice)
{
    signal(1); // nothing connected
    record("a");
    auto b = record("b");
    // Wraps the slot of b once more, so one slot object is listed twice. The single disconnect
    // below removes both entries, which is why the third emission adds just "a".
    signal.connect(ulvo::Slot<int>(static_cast<ulvo::SlotBase<int>*>(b.slot)));
    signal(1);
    EXPECT_EQ(log, (Log{"a", "b", "b"}));
    EXPECT_TRUE(signal.isConnected(b.slot));
    signal.disconnect(b.slot);
    EXPECT_FALSE(signal.isConnected(b.slot));
    signal(1);
    EXPECT_EQ(log, (Log{"a", "b", "b", "a"}));
}

TEST_F(SignalTest, MemberFunctionsTakeTheLeadingArguments)
{
    ulvo::Signal2<int, std::string> two;
    Receiver r(log, "r");
    // Arity<N> sets how many leading arguments the member function receives. For (5, "x") the
    // three handlers log r, r5 and r5x, and the lambda further down likewise takes only the 5.
    two.connectN(&r, &Receiver::ping, ulvo::Arity<0>());
    two.connectN(&r, &Receiver::value, ulvo::Arity<1>());
    two.connectN(&r, &Receiver::both, ulvo::Arity<2>());
    two.connect([this](int v) { log.push_back("lambda" + std::to_string(v)); });
    two(5, "x");
    EXPECT_EQ(log, (Log{"r", "r5", "r5x", "lambda5"}));
}

// Counts copies through a pointer that the copies share. Creating the first object from the
// counter does not count.
struct Copies
{
    explicit Copies(int& count) : count(&count) {}
    Copies(const Copies& other) : count(other.count) { ++*count; }
    int* count;
};

TEST_F(SignalTest, ValuesAreCopiedPerSlotAndReferencesPassThrough)
{
    int copies = 0;
    ulvo::Signal1<Copies> byValue;
    for (int i = 0; i < 3; ++i)
        byValue.connect([](const Copies&) {});
    const Copies argument(copies);
    byValue(argument);
    // One copy for each of the three slots, although they take a const reference; passing the
    // argument into the emission adds none.
    EXPECT_EQ(copies, 3);

    ulvo::Signal1<int&> byReference;
    byReference.connect([](int& total) { total += 1; });
    byReference.connect([](int& total) { total *= 10; });
    int total = 1;
    byReference(total);
    // (1 + 1) * 10 is 20. The opposite order would give 11, and copies would leave total at 1, so
    // the result proves both the order and the pass-through.
    EXPECT_EQ(total, 20);
}

TEST_F(SignalTest, DestroyedReceiverIsSkippedAndItsNodePruned)
{
    auto receiver = std::make_unique<Receiver>(log, "r");
    auto token = std::make_shared<int>();
    std::weak_ptr<int> watch = token;
    signal.connect(receiver.get(), [token, &r = *receiver] { r.ping(); });
    // From here the slot holds the only strong reference, so watch expires exactly when the slot
    // is destroyed.
    token.reset();
    signal(1);
    EXPECT_EQ(log, (Log{"r"}));

    receiver.reset();
    EXPECT_FALSE(watch.expired()); // dead, but still listed
    signal(1);
    EXPECT_EQ(log, (Log{"r"}));
    // The emission that skipped the dead receiver also removed its node and freed the slot.
    EXPECT_TRUE(watch.expired());
}

TEST_F(SignalTest, ConnectionsCountOnlyWhileTheirReceiversLive)
{
    EXPECT_FALSE(signal.hasConnections());
    auto receiver = std::make_unique<Receiver>(log, "r");
    signal.connect(receiver.get(), [&r = *receiver] { r.ping(); });
    EXPECT_TRUE(signal.hasConnections());
    receiver.reset();
    // No emission ran in between: a dead receiver stops counting at once, even before its node is
    // pruned.
    EXPECT_FALSE(signal.hasConnections());
}

TEST_F(SignalTest, ReceiverDestroyedByAnEarlierSlotIsNotCalled)
{
    auto receiver = std::make_unique<Receiver>(log, "r");
    record("a");
    // The receiver dies after the emission has begun but before its own slot is due, so liveness
    // has to be tested slot by slot, not once at the start.
    signal.connect([&] { receiver.reset(); });
    signal.connectN(receiver.get(), &Receiver::value, ulvo::Arity<1>());
    record("c");
    signal(1);
    EXPECT_EQ(log, (Log{"a", "c"}));
}

struct DisconnectCase
{
    const char* name;
    int victim; // which of the slots a, b, c the slot b disconnects
    Log first;
    Log second;
};

class DisconnectDuringEmissionTest : public SignalTest, public ::testing::WithParamInterface<DisconnectCase>
{
};

TEST_P(DisconnectDuringEmissionTest, EmptiedNodesAreNotCalledAgain)
{
    const DisconnectCase& c = GetParam();
    std::vector<ulvo::BasicSlot*> slots;
    slots.push_back(record("a").slot);
    // The captured label is read after the slot disconnected itself: the emission must keep it alive.
    auto label = std::make_shared<std::string>("b");
    // slots is captured by reference, because the pointers to b and c are added only after this
    // lambda is built.
    slots.push_back(signal
                        .connect(
                            [this, label, &slots, victim = c.victim]
                            {
                                // Where b survives, it asks again in the second emission for a
                                // slot that is already gone; that repeat must have no effect.
                                signal.disconnect(slots[victim]);
                                log.push_back(*label);
                            })
                        .slot);
    // Leaves the copy inside the slot as the only owner of the text, so freeing the slot too early
    // would break the read of the label.
    label.reset();
    slots.push_back(record("c").slot);

    signal(1);
    EXPECT_EQ(log, c.first);
    EXPECT_FALSE(signal.isConnected(slots[c.victim]));
    log.clear();
    signal(1);
    EXPECT_EQ(log, c.second);
}

// The position of the victim decides the first log: a has already run when b removes it, b
// finishes its own call, and c is removed before its turn and appears in neither log.
INSTANTIATE_TEST_SUITE_P(Victims, DisconnectDuringEmissionTest,
                         ::testing::Values(DisconnectCase{"before", 0, {"a", "b", "c"}, {"b", "c"}},
                                           DisconnectCase{"self", 1, {"a", "b", "c"}, {"a", "c"}},
                                           DisconnectCase{"after", 2, {"a", "b"}, {"a", "b"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignalTest, ReceiverDisconnectedDuringEmissionIsNotCalledAgain)
{
    Receiver r(log, "r");
    Receiver s(log, "s");
    // Runs before the slot of r, so r is disconnected in the middle of the emission while still
    // alive. In the second emission the same call finds nothing left to remove.
    signal.connect([&] { signal.disconnectReceiver(&r); });
    auto rSlot = signal.connectN(&r, &Receiver::value, ulvo::Arity<1>());
    signal.connectN(&s, &Receiver::value, ulvo::Arity<1>());
    signal(1);
    EXPECT_EQ(log, (Log{"s1"}));
    EXPECT_FALSE(signal.isConnected(rSlot.slot));
    signal.disconnectReceiver(&s);
    signal(2);
    EXPECT_EQ(log, (Log{"s1"}));
}

TEST_F(SignalTest, NestedEmissionSkipsDeadNodesAndLeavesPruningToTheOuterOne)
{
    auto receiver = std::make_unique<Receiver>(log, "x");
    auto token = std::make_shared<int>();
    std::weak_ptr<int> watch = token;
    bool reemitted = false;
    signal.connect(
        [&]
        {
            log.push_back("a");
            receiver.reset();
        });
    signal.connect(
        [&]
        {
            log.push_back("b");
            // exchange returns the old flag, so only the first call emits again; without it the
            // recursion would not end.
            if (!std::exchange(reemitted, true))
                signal(2);
        });
    signal.connect(receiver.get(), [token, &r = *receiver] { r.ping(); });
    token.reset();
    // Reads watch at the moment of the call, so its suffix tells whether the dead node was still
    // listed then.
    signal.connect([&](int v)
                   { log.push_back("c" + std::to_string(v) + (watch.expired() ? "-pruned" : "-kept")); });

    signal(1);
    // The inner emission passes the dead node and logs c2 with the token alive. Only when the
    // outer one resumes past that node is it freed, before c1 is logged. Pruning inside would risk
    // removing the node the outer emission stands on.
    EXPECT_EQ(log, (Log{"a", "b", "a", "b", "c2-kept", "c1-pruned"}));
}

// A slot that updates what it listens to sees its own change: each nested emission calls it
// first, then the later slots, before the outer emission goes on.
TEST_F(SignalTest, SlotEmittingItsOwnSignalIsCalledByEachNestedEmission)
{
    int depth = 0;
    signal.connect(
        [&](int v)
        {
            log.push_back("self" + std::to_string(v));
            // depth counts calls over all nesting levels: the first two emit again with 2 and 3,
            // the third stops.
            if (++depth < 3)
                signal(v + 1);
        });
    signal.connect([&](int v) { log.push_back("other" + std::to_string(v)); });
    signal(1);
    EXPECT_EQ(log, (Log{"self1", "self2", "self3", "other3", "other2", "other1"}));
}

TEST_F(SignalTest, ConnectionsMadeDuringEmission)
{
    bool connected = false;
    record("a");
    signal.connect(
        [&]
        {
            if (!std::exchange(connected, true))
                record("new-by-middle");
        });
    record("last");
    signal(1);
    // The new slot is appended while "last" still waits, so the running emission reaches it at the
    // end.
    EXPECT_EQ(log, (Log{"a", "last", "new-by-middle"}));

    ulvo::Signal0 tail;
    connected = false;
    tail.connect(
        [&]
        {
            // Here the connecting slot is itself the last one; what it appends waits for the next
            // emission.
            if (!std::exchange(connected, true))
                tail.connect([&] { log.push_back("new-by-last"); });
        });
    log.clear();
    tail();
    EXPECT_TRUE(log.empty());
    tail();
    EXPECT_EQ(log, (Log{"new-by-last"}));
}

// Holds the signal as a member, so that destroying the owner destroys the signal, as a slot of a
// real object might do.
struct Owner
{
    ulvo::Signal0 changed;
};

TEST(SignalOwnerTest, SlotDestroyingTheSignalsOwnerEndsTheEmission)
{
    Log log;
    auto owner = std::make_unique<Owner>();
    owner->changed.connect([&] { log.push_back("a"); });
    // Destroys the signal, and the list this very slot stands in, while the emission is running.
    // The emission must not touch the signal afterwards, and "late" is not reached.
    owner->changed.connect([&] { owner.reset(); });
    owner->changed.connect([&] { log.push_back("late"); });
    owner->changed();
    EXPECT_EQ(log, (Log{"a"}));
    EXPECT_FALSE(owner);
}

TEST(SignalOwnerTest, DestroyingTheOwnerInANestedEmissionEndsBothEmissions)
{
    Log log;
    auto owner = std::make_unique<Owner>();
    int depth = 0;
    owner->changed.connect(
        [&]
        {
            ++depth;
            // When this nested call returns, the owner is already gone. The slot touches nothing
            // more, and the outer emission has to notice the loss too.
            if (depth == 1)
                owner->changed();
            else
                owner.reset();
        });
    owner->changed.connect([&] { log.push_back("late"); });
    owner->changed();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(depth, 2);
    EXPECT_FALSE(owner);
}

TEST_F(SignalTest, ThrowingSlotEndsTheEmissionAndLeavesTheSignalUsable)
{
    bool fail = true;
    record("a");
    signal.connect(
        [&]
        {
            // The flag is cleared before the throw, so the second emission runs through.
            if (std::exchange(fail, false))
                throw std::runtime_error("slot failed");
        });
    record("c");
    EXPECT_THROW(signal(1), std::runtime_error);
    // The exception leaves through the emission to the caller, and the slots after the throwing
    // one are not called.
    EXPECT_EQ(log, (Log{"a"}));
    signal(1);
    EXPECT_EQ(log, (Log{"a", "a", "c"}));
}

TEST_F(SignalTest, BlockedSignalCallsAndPrunesNothing)
{
    auto receiver = std::make_unique<Receiver>(log, "r");
    auto token = std::make_shared<int>();
    std::weak_ptr<int> watch = token;
    signal.connect(receiver.get(), [token] {});
    token.reset();
    receiver.reset();
    record("a");
    {
        ulvo::SignalBlocker outer(signal);
        {
            ulvo::SignalBlocker inner(signal);
            // Blocked twice. The end of the inner blocker must not unblock the signal, as the next
            // emission shows.
            signal(1);
        }
        signal(1);
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(watch.expired());
    }
    signal(1);
    EXPECT_EQ(log, (Log{"a"}));
    EXPECT_TRUE(watch.expired());
}

TEST(SignalBlockerTest, BlockerOutlivingItsSignalEndsQuietly)
{
    auto signal = std::make_unique<ulvo::Signal0>();
    ulvo::SignalBlocker blocker(*signal);
    EXPECT_TRUE(signal->impl()->blocked());
    // The blocker is still in scope and its destructor runs after the signal is gone. The test
    // passes by getting through that.
    signal.reset();
}

TEST_F(SignalTest, CopiesAreIndependentAndUnblocked)
{
    auto a = record("a");
    ulvo::Signal1<int> copy;
    {
        ulvo::SignalBlocker blocker(signal);
        // Copied while blocked: the copy takes over the connections but not the blocked state.
        copy = signal;
    }
    copy.connect([this] { log.push_back("copy-only"); });
    signal.disconnect(a.slot);
    // Blocks the original while the copy emits, so every entry logged must come from the copy.
    ulvo::SignalBlocker blocker(signal);
    copy(1);
    EXPECT_EQ(log, (Log{"a", "copy-only"}));

    ulvo::Signal1<int> second(copy);
    // The same slot pointer serves to disconnect in a copy. second was made before this, so it
    // still calls "a".
    copy.disconnect(a.slot);
    second(1);
    EXPECT_EQ(log, (Log{"a", "copy-only", "a", "copy-only"}));
}

TEST_F(SignalTest, ProxyEmitsOnlyWhileTheSignalExists)
{
    auto target = std::make_unique<ulvo::Signal1<int>>();
    target->connect([this](int v) { log.push_back("target" + std::to_string(v)); });
    ulvo::SignalProxy proxy(*target);
    proxy(3);

    auto notified = std::make_unique<ulvo::Signal0>();
    notified->connect([this] { log.push_back("notified"); });
    // Forwards to a signal without arguments, so the emitted int is dropped on the way; the other
    // proxy passes it on.
    signal.connect(ulvo::SignalProxy(*notified));
    signal.connect(proxy);
    signal(4);
    EXPECT_EQ(log, (Log{"target3", "notified", "target4"}));

    target.reset();
    notified.reset();
    // Both targets are dead, so a direct call and a call through a connected slot do nothing, and
    // the log keeps its three entries.
    proxy(5);
    signal(6);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(SignalTest, SlotCanBeTheCallableOfAnotherSlot)
{
    Receiver r(log, "r");
    ulvo::Slot<> inner = ulvo::makeSlot<0>(&r, [&r] { r.ping(); });
    signal.connect(inner);
    signal(1);
    EXPECT_EQ(log, (Log{"r"}));
}

TEST_F(SignalTest, FullReceiverGuardConnectsNothing)
{
    Receiver r(log, "r");
    ulvo::GuardWord* word = r.guardWord();
    // Fills the count to its limit while the object stays marked alive, so one more guarded
    // reference cannot be taken and connecting throws.
    word->store(ulvo::guard::aliveBit | ulvo::guard::countMask);
    EXPECT_THROW(signal.connectN(&r, &Receiver::value, ulvo::Arity<1>()), ulvo::EBadGuardedPtr);
    // Puts back a live object with a count of zero before r is used again or destroyed. The
    // emission then shows that the failed connect left no slot behind.
    word->store(ulvo::guard::aliveBit);
    signal(1);
    EXPECT_TRUE(log.empty());
}

} // namespace
