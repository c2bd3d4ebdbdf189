#include "ulvo_guarded.h"

namespace ulvo
{

const char* EBadGuardedPtr::what() const noexcept
{
    return "EBadGuardedPtr";
}

namespace guard
{
namespace
{

bool isReal(const GuardWord* word) noexcept
{
    return word && word != unguarded();
}

} // namespace

void acquire(GuardWord* word)
{
    if (!isReal(word))
        return;
    // Test and increment in one step, so concurrent takers cannot carry into the alive bit.
    std::uint32_t value = word->load(std::memory_order_relaxed);
    do
    {
        if ((value & countMask) == countMask)
            throw EBadGuardedPtr();
    } while (
        !word->compare_exchange_weak(value, value + 1, std::memory_order_acq_rel, std::memory_order_relaxed));
}

void release(GuardWord* word) noexcept
{
    if (!isReal(word))
        return;
    if (word->fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete word;
}

} // namespace guard

GuardedObject::~GuardedObject()
{
    GuardWord* word = guard_.load(std::memory_order_acquire);
    if (!word)
        return;
    if ((word->fetch_and(guard::countMask, std::memory_order_acq_rel) & guard::countMask) == 0)
        delete word;
}

GuardWord* GuardedObject::guardWord() const
{
    GuardWord* word = guard_.load(std::memory_order_acquire);
    if (word)
        return word;
    auto* fresh = new GuardWord(guard::aliveBit);
    if (guard_.compare_exchange_strong(word, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
        return fresh;
    delete fresh; // another thread installed its word first
    return word;
}

RefCountedGuardedObject::~RefCountedGuardedObject() = default;

void RefCountedGuardedObject::addStrong() const noexcept
{
    strong_.fetch_add(1, std::memory_order_relaxed);
}

void RefCountedGuardedObject::releaseStrong() const noexcept
{
    if (strong_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

} // namespace ulvo
