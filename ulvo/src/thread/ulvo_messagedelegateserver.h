#pragma once
// The process-wide event handler that runs message delegates on the GUI thread, in the order
// they were handed over, either posted (fire and forget) or sent (the sender waits).
#include "ulvo_exception.h"
#include "ulvo_messagedelegate.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include <wx/event.h>

namespace ulvo
{

class MessageDelegateServerCorruptedException : public Exception
{
public:
    MessageDelegateServerCorruptedException();
};

class MessageDelegateServer : public wxEvtHandler
{
public:
    // What a sender waits on; one per send.
    struct Waiter;

    static MessageDelegateServer& instance();

    // Takes the delegate and queues it for the GUI thread. False, the delegate deleted unrun,
    // when no application exists to deliver it or the program is exiting (GuiThreadGate).
    // Throws MessageDelegateServerCorruptedException for a delegate that is already queued.
    bool post(MessageDelegate* delegate);
    // Takes the delegate and runs it on the GUI thread, waiting for it. From a worker: false when
    // it cannot be posted, or when the GUI thread did not start it within `timeout`; the
    // delegate is then withdrawn, never to run. An exception thrown by the delegate is rethrown
    // here, on the sender's thread.
    bool send(MessageDelegate* delegate, std::chrono::milliseconds timeout = sendDelegateTimeout);

    bool ProcessEvent(wxEvent& event) override;

    // Deletes the delegates still queued without running them.
    ~MessageDelegateServer() override;

private:
    struct Entry
    {
        std::uint64_t ticket;
        Waiter* waiter;
    };

    MessageDelegateServer() = default;
    // Under the lock; the ticket tells a stale event from a later delegate at the same address.
    std::uint64_t enter(MessageDelegate* delegate, Waiter* waiter);
    // False when the delegate could not be handed over; it is then not entered.
    bool queue(MessageDelegate* delegate, Waiter* waiter);
    void runEvent(wxEvent& event);

    std::mutex mutex_;
    std::unordered_map<MessageDelegate*, Entry> pending_;
    std::uint64_t lastTicket_ = 0;
};

class MsgDelegateEvent : public wxEvent
{
public:
    MsgDelegateEvent(MessageDelegate* delegate, MessageDelegateServer::Waiter* waiter, std::uint64_t ticket);

    // Copies the pointers, not the delegate.
    wxEvent* Clone() const override { return new MsgDelegateEvent(*this); }

    MessageDelegate* delegate() const { return delegate_; }
    MessageDelegateServer::Waiter* waiter() const { return waiter_; }
    std::uint64_t ticket() const { return ticket_; }

private:
    MessageDelegate* delegate_;
    MessageDelegateServer::Waiter* waiter_;
    std::uint64_t ticket_;
};

wxDECLARE_EVENT(EVT_MSG_DELEGATE, MsgDelegateEvent);

} // namespace ulvo
