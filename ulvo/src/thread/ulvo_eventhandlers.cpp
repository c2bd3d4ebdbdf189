/*
 * Keeps the handlers in a singly linked list of guarded pointers, appended at the tail so that a
 * dispatch walks them in registration order. While a dispatch runs, remove() empties nodes and
 * prune() does nothing; the outermost dispatch prunes as it ends and frees the nodes left without
 * a target.
 */
#include "ulvo_eventhandlers.h"

#include "ulvo_logging.h"

#include <exception>

namespace ulvo
{

EventHandlerList::~EventHandlerList()
{
    while (Node* node = head_)
    {
        head_ = node->next;
        delete node;
    }
}

void EventHandlerList::add(GuardedObject* object)
{
    // Points at the link to fill rather than at a node, so an empty list needs no case of its own.
    Node** tail = &head_;
    for (; *tail; tail = &(*tail)->next)
        if ((*tail)->target.get() == object)
            return;
    *tail = new Node{nullptr, GuardedPtr<GuardedObject>(object)};
}

void EventHandlerList::remove(GuardedObject* object)
{
    if (!dispatching_)
    {
        unlinkMatching(object);
        return;
    }
    // An object added again during the same dispatch no longer matches its emptied node and gets a
    // new one at the end.
    for (Node* node = head_; node; node = node->next)
        if (node->target.get() == object)
            node->target.reset();
}

void EventHandlerList::prune()
{
    if (!dispatching_)
        unlinkMatching(nullptr);
}

std::size_t EventHandlerList::removeAll(const GuardedPtr<GuardedObject>& target)
{
    return unlinkMatching(target.get());
}

std::size_t EventHandlerList::unlinkMatching(GuardedObject* target) noexcept
{
    // Unlink first and free afterwards: the caller's comparison value may live in a removed node.
    Node* removed = nullptr;
    Node** link = &head_;
    // After a removal the link stays where it is, so neighbouring matches are caught too.
    while (Node* node = *link)
    {
        if (node->target.get() == target)
        {
            *link = node->next;
            node->next = removed;
            removed = node;
        }
        else
            link = &node->next;
    }
    std::size_t count = 0;
    while (Node* node = removed)
    {
        removed = node->next;
        delete node;
        ++count;
    }
    return count;
}

void EventHandlerList::logHandlerFailure() noexcept
{
    try
    {
        logging::Logger* log = logging::logger();
        if (!log)
            return;
        try
        {
            // Rethrows the exception being handled to learn its type; with none being handled this
            // would end the program.
            throw;
        }
        catch (const std::exception& error)
        {
            log->write(logging::Level::Warning, "Event handler failed: ", error.what());
        }
        catch (...)
        {
            log->write(logging::Level::Warning, "Event handler failed");
        }
    }
    catch (...)
    {
        // The log itself failed; the event goes on to the next handler regardless.
    }
}

} // namespace ulvo
