#include "ulvo_fifosemaphore.h"

namespace ulvo
{

void FifoSemaphore::acquire()
{
    std::unique_lock hold(m_mutex);
    if (m_serving == m_nextTicket && m_free > 0)
    {
        --m_free;
        return;
    }
    const std::uint64_t ticket = m_nextTicket++;
    m_turn.wait(hold, [&] { return m_serving == ticket && m_free > 0; });
    --m_free;
    ++m_serving;
    // The next in line may find a permit left.
    if (m_serving != m_nextTicket && m_free > 0)
        m_turn.notify_all();
}

void FifoSemaphore::release(std::int32_t permits)
{
    bool waiting = false;
    {
        std::lock_guard hold(m_mutex);
        m_free += permits;
        waiting = m_serving != m_nextTicket;
    }
    if (waiting)
        m_turn.notify_all();
}

} // namespace ulvo
