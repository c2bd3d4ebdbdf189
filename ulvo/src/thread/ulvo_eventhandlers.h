#pragma once
// Typed application events sent to a list of registered handler objects. The list holds guarded
// pointers, so a handler that dies unregistered is skipped; handlers may be added and removed
// while a dispatch runs. GUI thread only.
#include "ulvo_guarded.h"

#include <cstddef>

namespace ulvo
{

// Implemented once per event type an object receives.
template<class E>
class EventHandler
{
public:
    virtual ~EventHandler() = default;
    virtual void handleEvent(const E& event) = 0;
};

class EventHandlerList
{
public:
    EventHandlerList() noexcept = default;
    ~EventHandlerList();
    EventHandlerList(const EventHandlerList&) = delete;
    EventHandlerList& operator=(const EventHandlerList&) = delete;

    // Appends the object unless it is registered already; registration order is dispatch order.
    // Throws EBadGuardedPtr when the object's guard counts the most pointers it can.
    void add(GuardedObject* object);
    // During a dispatch the entry is only emptied, so the running walk is not disturbed.
    void remove(GuardedObject* object);
    // Frees the entries of dead or removed handlers, unless a dispatch runs.
    void prune();
    // Frees every entry whose target is `target`'s (dead entries match an empty pointer).
    std::size_t removeAll(const GuardedPtr<GuardedObject>& target);

    // Calls every live handler of E in registration order, including handlers added meanwhile.
    template<class E>
    void dispatch(const E& event)
    {
        DispatchScope scope(*this);
        // The successor is read after the call: nodes are not freed while dispatching.
        for (Node* node = head_; node; node = node->next)
            if (auto* handler = dynamic_cast<EventHandler<E>*>(node->target.get()))
                handler->handleEvent(event);
    }

    // As dispatch, but a handler that throws is logged and the handlers after it still run.
    template<class E>
    void dispatchCatching(const E& event)
    {
        DispatchScope scope(*this);
        for (Node* node = head_; node; node = node->next)
            if (auto* handler = dynamic_cast<EventHandler<E>*>(node->target.get()))
            {
                try
                {
                    handler->handleEvent(event);
                }
                catch (...)
                {
                    logHandlerFailure();
                }
            }
    }

    bool dispatching() const noexcept { return dispatching_; }

private:
    struct Node
    {
        Node* next;
        GuardedPtr<GuardedObject> target;
    };

    // Sets the dispatching flag; puts the saved value back and prunes, also when a handler throws.
    class DispatchScope
    {
    public:
        explicit DispatchScope(EventHandlerList& list) noexcept : list_(list), saved_(list.dispatching_)
        {
            list.dispatching_ = true;
        }
        ~DispatchScope()
        {
            list_.dispatching_ = saved_;
            list_.prune();
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        EventHandlerList& list_;
        bool saved_;
    };

    std::size_t unlinkMatching(GuardedObject* target) noexcept;
    // Inside a catch block: writes what the handler threw to the program log.
    static void logHandlerFailure() noexcept;

    bool dispatching_ = false;
    Node* head_ = nullptr;
};

} // namespace ulvo
