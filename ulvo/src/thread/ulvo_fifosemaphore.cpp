#include "ulvo_fifosemaphore.h"

namespace ulvo
{

bool FifoSemaphore::takeFree() noexcept
{
    std::int32_t free = m_free.load();
    while (free > 0)
        if (m_free.compare_exchange_weak(free, free - 1))
            return true;
    return false;
}

void FifoSemaphore::acquire()
{
    // Sequentially consistent throughout: a caller getting in line and a release each see the
    // other's change, so no wake-up is lost.
    if (m_waiting.load() == 0 && takeFree())
        return;
    std::unique_lock hold(m_mutex);
    m_waiting.fetch_add(1);
    const std::uint64_t ticket = m_nextTicket++;
    m_turn.wait(hold, [&] { return m_serving == ticket && takeFree(); });
    ++m_serving;
    m_waiting.fetch_sub(1);
    // The next in line may find a permit left.
    if (m_serving != m_nextTicket && m_free.load() > 0)
        m_turn.notify_all();
}

void FifoSemaphore::release(std::int32_t permits)
{
    m_free.fetch_add(permits);
    if (m_waiting.load() == 0)
        return;
    // Taken once so that a caller between its look at the permits and its wait is woken too.
    {
        std::lock_guard hold(m_mutex);
    }
    m_turn.notify_all();
}

} // namespace ulvo
