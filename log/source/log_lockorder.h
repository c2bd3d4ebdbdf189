#pragma once
// The one order in which the log code takes its locks. A thread may take a lock only when every
// lock it holds ranks lower, or when it enters again a lock it already holds. Debug builds keep
// the held locks of each thread on a stack and throw on a breach; release builds check nothing.
//
//   log file child -> log file parent (the global layer's file last) -> maths evaluator
//   -> channel -> channel definition -> data source reader/writer lock -> ulvo log reader pool
//   -> process-wide budget and limits queue -> worker mutex -> token mutex
//
// Maths evaluators nest along the channels a script reads (a reader of one reads the next), so
// they do not go on the stack; their writers only check that nothing from the channel on is held.
// Notifications go out after the locks are released. Independently of this check, a channel
// refuses its own lock on a thread that writes its source (see LogChannel::lock).
#include "ulvo_exception.h"

#include <cstdint>

namespace ryn
{

enum class LockRank : std::int32_t
{
    LogFileChild = 10,
    LogFileParent = 20,
    MathEvaluator = 25,
    Channel = 30,
    ChannelDefinition = 40,
    SourceData = 50,
    ReaderPool = 60,
    ProcessBudget = 70,
    LimitsQueue = ProcessBudget,
    Worker = 80,
    Token = 90,
};

// "Lock ordering violation".
class LockOrderException : public ulvo::Exception
{
public:
    LockOrderException();
};

namespace lockorder
{

#ifdef NDEBUG
inline constexpr bool kChecked = false;
inline void acquire(LockRank, const void*) {}
inline void release(LockRank, const void*) noexcept {}
inline void requireBelow(LockRank) {}
inline int heldCount() noexcept
{
    return 0;
}
#else
inline constexpr bool kChecked = true;
// Before taking the lock `object` of `rank`: throws LockOrderException, recording nothing, when
// the thread holds a lock that ranks the same or higher and is not `object` itself.
void acquire(LockRank rank, const void* object);
// Throws LockOrderException when the thread holds a lock that ranks `rank` or higher.
void requireBelow(LockRank rank);
// After giving it back; locks may be released in any order.
void release(LockRank rank, const void* object) noexcept;
// Locks the calling thread holds, for tests.
int heldCount() noexcept;
#endif

} // namespace lockorder

// Holds a lockable (lock/unlock) for a scope, with the rank recorded around it.
template<class Mutex>
class RankedLock
{
public:
    RankedLock(Mutex& mutex, LockRank rank) : m_mutex(mutex), m_rank(rank)
    {
        lockorder::acquire(rank, &mutex);
        try
        {
            mutex.lock();
        }
        catch (...)
        {
            lockorder::release(rank, &mutex);
            throw;
        }
    }
    ~RankedLock()
    {
        m_mutex.unlock();
        lockorder::release(m_rank, &m_mutex);
    }
    RankedLock(const RankedLock&) = delete;
    RankedLock& operator=(const RankedLock&) = delete;

private:
    Mutex& m_mutex;
    LockRank m_rank;
};

} // namespace ryn
