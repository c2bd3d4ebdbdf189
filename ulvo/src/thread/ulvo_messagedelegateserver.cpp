#include "ulvo_messagedelegateserver.h"

#include "ulvo_guithreadgate.h"
#include "ulvo_stringarg.h"

#include <condition_variable>
#include <exception>
#include <memory>

#include <wx/thread.h>

namespace ulvo
{

wxDEFINE_EVENT(EVT_MSG_DELEGATE, MsgDelegateEvent);

struct MessageDelegateServer::Waiter
{
    enum class State
    {
        Queued,
        Running,
        Done,
        Dropped,
    };

    std::condition_variable wake;
    State state = State::Queued;
    std::exception_ptr error;
};

MessageDelegateServerCorruptedException::MessageDelegateServerCorruptedException()
    : Exception(translate("Message delegate server has been corrupted"))
{
}

MsgDelegateEvent::MsgDelegateEvent(MessageDelegate* delegate, MessageDelegateServer::Waiter* waiter,
                                   std::uint64_t ticket)
    : wxEvent(0, EVT_MSG_DELEGATE), delegate_(delegate), waiter_(waiter), ticket_(ticket)
{
}

MessageDelegateServer& MessageDelegateServer::instance()
{
    static MessageDelegateServer server;
    return server;
}

MessageDelegateServer::~MessageDelegateServer()
{
    std::unordered_map<MessageDelegate*, Entry> unrun;
    {
        std::lock_guard lock(mutex_);
        unrun.swap(pending_);
        for (auto& [delegate, entry] : unrun)
        {
            if (entry.waiter)
            {
                entry.waiter->state = Waiter::State::Dropped;
                entry.waiter->wake.notify_all();
            }
        }
    }
    for (auto& [delegate, entry] : unrun)
        delete delegate;
}

std::uint64_t MessageDelegateServer::enter(MessageDelegate* delegate, Waiter* waiter)
{
    const std::uint64_t ticket = lastTicket_ + 1;
    if (!pending_.try_emplace(delegate, Entry{ticket, waiter}).second)
        throw MessageDelegateServerCorruptedException();
    lastTicket_ = ticket;
    return ticket;
}

// Through the gate, and with no lock of ours held while the toolkit queues the event: a sent
// delegate may then run before its sender waits, and the wait finds it done.
bool MessageDelegateServer::queue(MessageDelegate* delegate, Waiter* waiter)
{
    return GuiThreadGate::pass(
        [&]
        {
            std::uint64_t ticket = 0;
            {
                std::lock_guard lock(mutex_);
                ticket = enter(delegate, waiter);
            }
            QueueEvent(new MsgDelegateEvent(delegate, waiter, ticket));
        });
}

bool MessageDelegateServer::post(MessageDelegate* delegate)
{
    if (queue(delegate, nullptr))
        return true;
    delete delegate;
    return false;
}

bool MessageDelegateServer::send(MessageDelegate* delegate, std::chrono::milliseconds timeout)
{
    if (detail::isGuiThread())
    {
        std::uint64_t ticket = 0;
        {
            std::lock_guard lock(mutex_);
            ticket = enter(delegate, nullptr);
        }
        MsgDelegateEvent event(delegate, nullptr, ticket);
        ProcessEvent(event);
        return true;
    }

    Waiter waiter;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!queue(delegate, &waiter))
    {
        delete delegate;
        return false;
    }
    std::unique_lock lock(mutex_);
    if (!waiter.wake.wait_until(lock, deadline, [&waiter] { return waiter.state != Waiter::State::Queued; }))
    {
        // Withdrawn while still queued: the event finds nothing, and the delegate never runs
        // against a caller that has given up.
        pending_.erase(delegate);
        lock.unlock();
        delete delegate;
        return false;
    }
    // Already running: its references into our frame must stay valid until it ends.
    waiter.wake.wait(
        lock,
        [&waiter] { return waiter.state == Waiter::State::Done || waiter.state == Waiter::State::Dropped; });
    if (waiter.state == Waiter::State::Dropped)
        return false;
    if (waiter.error)
    {
        lock.unlock();
        std::rethrow_exception(waiter.error);
    }
    return true;
}

bool MessageDelegateServer::ProcessEvent(wxEvent& event)
{
    if (event.GetEventType() != EVT_MSG_DELEGATE)
        return wxEvtHandler::ProcessEvent(event);
    runEvent(event);
    return true;
}

void MessageDelegateServer::runEvent(wxEvent& event)
{
    const auto& message = static_cast<const MsgDelegateEvent&>(event);
    Waiter* waiter = message.waiter();
    {
        std::lock_guard lock(mutex_);
        const auto found = pending_.find(message.delegate());
        if (found == pending_.end() || found->second.ticket != message.ticket())
            return;
        pending_.erase(found);
        if (waiter)
            waiter->state = Waiter::State::Running;
    }
    std::unique_ptr<MessageDelegate> delegate(message.delegate());
    if (!waiter)
    {
        // A posted delegate's exception goes to the event loop's exception handling.
        delegate->invoke();
        return;
    }
    std::exception_ptr error;
    try
    {
        delegate->invoke();
    }
    catch (...)
    {
        error = std::current_exception();
    }
    delegate.reset();
    // Notify under the lock: the waiter lives in the sender's frame, which may end as soon as
    // the sender sees Done.
    std::lock_guard lock(mutex_);
    waiter->error = std::move(error);
    waiter->state = Waiter::State::Done;
    waiter->wake.notify_all();
}

} // namespace ulvo
