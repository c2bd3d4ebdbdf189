#include "ulvo_signal.h"

#include "ulvo_refcount.h"

namespace ulvo
{

BasicSlot::BasicSlot(GuardedObject* receiver)
    : receiver_(receiver ? GuardedPtr<GuardedObject>(receiver) : GuardedPtr<GuardedObject>::unguarded())
{
}

BasicSlot::~BasicSlot() = default;

struct BasicSignal::Node
{
    RefCountedGuardedPtr<BasicSlot> slot;
    Node* next = nullptr;

    // Emptied by a disconnect during emission, or its receiver died.
    bool dead() const noexcept
    {
        const BasicSlot* target = slot.get();
        return !target || !target->receiverAlive();
    }
};

// One running emission; the signal's destructor nulls `signal` in every frame it detaches.
struct BasicSignal::EmitScope
{
// The frame lives on the emitting stack; the destructor unhooks it, or the signal is gone by then.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    explicit EmitScope(BasicSignal* emitting) noexcept : previous(emitting->frame_), signal(emitting)
    {
        emitting->frame_ = this;
    }
#pragma GCC diagnostic pop
    ~EmitScope()
    {
        if (signal)
            signal->frame_ = previous;
    }
    EmitScope(const EmitScope&) = delete;
    EmitScope& operator=(const EmitScope&) = delete;

    EmitScope* previous;
    BasicSignal* signal;
};

namespace
{

// Frees a chain of nodes already unlinked from any list; releasing a slot may run user code.
template<class Node>
void freeChain(Node* node) noexcept
{
    while (node)
        delete std::exchange(node, node->next);
}

} // namespace

BasicSignal::BasicSignal(const BasicSignal& other) : GuardedObject(other)
{
    Node** tail = &head_;
    for (const Node* node = other.head_; node; node = node->next)
    {
        if (!node->slot)
            continue;
        *tail = new Node{node->slot};
        tail = &(*tail)->next;
    }
}

BasicSignal::~BasicSignal()
{
    for (EmitScope* frame = std::exchange(frame_, nullptr); frame;)
    {
        EmitScope* outer = frame->previous;
        frame->previous = nullptr;
        frame->signal = nullptr;
        frame = outer;
    }
    freeChain(std::exchange(head_, nullptr));
}

void BasicSignal::append(const RefCountedGuardedPtr<BasicSlot>& slot)
{
    Node** tail = &head_;
    while (*tail)
        tail = &(*tail)->next;
    *tail = new Node{slot};
}

// Idle, unlinks the matching and the dead nodes; emitting, only empties the matching ones so
// that the running emissions keep valid node pointers.
template<class Match>
void BasicSignal::remove(Match matches)
{
    if (frame_)
    {
        for (Node* node = head_; node; node = node->next)
        {
            if (matches(*node))
                node->slot.reset();
        }
        return;
    }
    Node* removed = nullptr;
    Node** link = &head_;
    while (Node* node = *link)
    {
        if (matches(*node) || node->dead())
        {
            *link = node->next;
            node->next = removed;
            removed = node;
        }
        else
        {
            link = &node->next;
        }
    }
    freeChain(removed);
}

void BasicSignal::removeSlot(const BasicSlot* slot)
{
    remove([slot](const Node& node) { return node.slot.get() == slot; });
}

void BasicSignal::disconnectReceiver(const GuardedObject* receiver)
{
    remove([receiver](const Node& node) { return !node.dead() && node.slot->receiver() == receiver; });
}

bool BasicSignal::listsSlot(const BasicSlot* slot) const noexcept
{
    for (const Node* node = head_; node; node = node->next)
    {
        if (node->slot && node->slot.get() == slot)
            return true;
    }
    return false;
}

bool BasicSignal::hasLiveSlots() const noexcept
{
    for (const Node* node = head_; node; node = node->next)
    {
        if (!node->dead())
            return true;
    }
    return false;
}

void BasicSignal::unlinkDead(Node* dead, Node* previous) noexcept
{
    (previous ? previous->next : head_) = dead->next;
    dead->next = nullptr;
    freeChain(dead);
}

void BasicSignal::emitEach(Invoker invoke, void* args)
{
    if (blockCount_ > 0 || !head_)
        return;
    EmitScope scope(this);
    Node* previous = nullptr;
    Node* node = head_;
    // Stops at once when a slot destroyed this signal: the destructor nulls scope.signal.
    while (scope.signal && node)
    {
        if (!node->dead())
        {
            // Our own reference: a slot that disconnects itself must survive its own call.
            const RCPtr<BasicSlot> running(node->slot.get());
            previous = node;
            node = node->next;
            invoke(*running, args);
        }
        else if (!scope.previous)
        {
            Node* dead = node;
            node = node->next;
            unlinkDead(dead, previous);
        }
        else
        {
            node = node->next; // nested emissions leave the pruning to the outermost one
        }
    }
}

SignalBlocker::~SignalBlocker()
{
    if (const std::shared_ptr<BasicSignal> signal = signal_.lock())
        signal->unblock();
}

} // namespace ulvo
