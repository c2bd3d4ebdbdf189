#include "ulvo_eventhandlers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

struct Loaded
{
    int id;
};
struct Closed
{
};

using Log = std::vector<std::string>;

// Receives Loaded events, and Closed ones too when asked; runs an optional action on Loaded.
class Listener : public ulvo::GuardedObject, public ulvo::EventHandler<Loaded>
{
public:
    Listener(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void handleEvent(const Loaded& event) override
    {
        log_.push_back(name_ + std::to_string(event.id));
        if (onLoaded)
            onLoaded();
    }
    std::function<void()> onLoaded;

protected:
    Log& log_;
    std::string name_;
};

class BothListener : public Listener, public ulvo::EventHandler<Closed>
{
public:
    using Listener::handleEvent;
    using Listener::Listener;
    void handleEvent(const Closed&) override { log_.push_back(name_ + " closed"); }
};

class EventHandlerListTest : public ::testing::Test
{
protected:
    Log log;
    ulvo::EventHandlerList list;
};

TEST_F(EventHandlerListTest, EachHandlerOnceInRegistrationOrderAndOnlyForItsEventTypes)
{
    Listener a(log, "a");
    BothListener b(log, "b");
    list.add(&b);
    list.add(&a);
    list.add(&b);
    list.dispatch(Loaded{1});
    list.dispatch(Closed{});
    EXPECT_EQ(log, (Log{"b1", "a1", "b closed"}));
}

TEST_F(EventHandlerListTest, HandlerAddedDuringADispatchIsReachedByIt)
{
    Listener a(log, "a");
    Listener late(log, "late");
    a.onLoaded = [&] { list.add(&late); };
    list.add(&a);
    list.dispatch(Loaded{1});
    EXPECT_EQ(log, (Log{"a1", "late1"}));
}

TEST_F(EventHandlerListTest, HandlersRemovedDuringADispatchAreSkippedAndFreedWhenTheOutermostEnds)
{
    Listener first(log, "first");
    Listener second(log, "second");
    Listener third(log, "third");
    for (Listener* listener : {&first, &second, &third})
        list.add(listener);
    first.onLoaded = [&]
    {
        list.remove(&first);
        list.remove(&third);
        // A nested dispatch does not prune under the running outer walk.
        second.onLoaded = [&] { list.dispatch(Closed{}); };
    };
    list.dispatch(Loaded{1});
    EXPECT_EQ(log, (Log{"first1", "second1"}));
    EXPECT_FALSE(list.dispatching());
    EXPECT_EQ(list.removeAll(ulvo::GuardedPtr<ulvo::GuardedObject>()), 0u) << "dead entries were pruned";
    EXPECT_EQ(list.removeAll(ulvo::GuardedPtr<ulvo::GuardedObject>(&second)), 1u);
}

TEST_F(EventHandlerListTest, DestroyedHandlerIsNeverCalledAndPrunedOutsideADispatch)
{
    auto gone = std::make_unique<Listener>(log, "gone");
    Listener kept(log, "kept");
    list.add(gone.get());
    list.add(&kept);
    gone.reset();
    list.dispatch(Loaded{2});
    EXPECT_EQ(log, Log{"kept2"});
    EXPECT_EQ(list.removeAll(ulvo::GuardedPtr<ulvo::GuardedObject>()), 0u);
}

TEST_F(EventHandlerListTest, RemovingAnUnregisteredObjectChangesNothing)
{
    Listener a(log, "a");
    Listener stranger(log, "stranger");
    list.add(&a);
    list.remove(&stranger);
    list.dispatch(Loaded{3});
    EXPECT_EQ(log, Log{"a3"});
}

TEST_F(EventHandlerListTest, ThrowingHandlerLeavesTheListUsable)
{
    Listener a(log, "a");
    Listener b(log, "b");
    a.onLoaded = [] { throw std::runtime_error("handler failed"); };
    list.add(&a);
    list.add(&b);
    EXPECT_THROW(list.dispatch(Loaded{1}), std::runtime_error);
    EXPECT_FALSE(list.dispatching());
    a.onLoaded = nullptr;
    list.remove(&a);
    list.dispatch(Loaded{2});
    EXPECT_EQ(log, (Log{"a1", "b2"}));
}

} // namespace
