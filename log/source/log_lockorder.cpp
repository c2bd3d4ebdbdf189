#include "log_lockorder.h"

#include "ulvo_stringarg.h"
#include "ulvo_threadlist.h"

#include <algorithm>
#include <vector>

namespace ryn
{

LockOrderException::LockOrderException() : ulvo::Exception(ulvo::translate("Lock ordering violation")) {}

#ifndef NDEBUG
namespace lockorder
{

namespace
{

struct HeldLockEntry
{
    LockRank rank;
    const void* object;
};

struct HeldLocksTag;

// Static objects destroyed at exit still take locks, after the thread's own objects are gone.
std::vector<HeldLockEntry>& heldLocksOfThisThread()
{
    return ulvo::thread::ThreadList<HeldLocksTag, HeldLockEntry>::here();
}

} // namespace

void acquire(LockRank rank, const void* object)
{
    auto& held = heldLocksOfThisThread();
    const bool reentry = std::any_of(held.begin(), held.end(),
                                     [&](const HeldLockEntry& entry) { return entry.object == object; });
    if (!reentry)
        for (const HeldLockEntry& entry : held)
            if (entry.rank >= rank)
                throw LockOrderException();
    held.push_back({rank, object});
}

void requireBelow(LockRank rank)
{
    for (const HeldLockEntry& entry : heldLocksOfThisThread())
        if (entry.rank >= rank)
            throw LockOrderException();
}

void release(LockRank rank, const void* object) noexcept
{
    auto& held = heldLocksOfThisThread();
    for (auto entry = held.rbegin(); entry != held.rend(); ++entry)
    {
        if (entry->object == object && entry->rank == rank)
        {
            held.erase(std::next(entry).base());
            return;
        }
    }
}

int heldCount() noexcept
{
    return static_cast<int>(heldLocksOfThisThread().size());
}

} // namespace lockorder
#endif

} // namespace ryn
