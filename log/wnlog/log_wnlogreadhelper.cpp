#include "log_wnlogreadhelper.h"

#include <emmintrin.h>
#include <utility>

namespace ryn
{

namespace
{

// About 50 us of waiting before sleeping: a reader's next piece usually comes sooner.
constexpr int kWnlogHelperIdleSpins = 1 << 13;
// The helper's piece takes about as long as the cursor's own.
constexpr int kWnlogCursorWaitSpins = 1 << 14;

} // namespace

WnlogReadHelper::WnlogReadHelper()
{
    m_thread = std::thread([this] { serve(); });
}

WnlogReadHelper::~WnlogReadHelper()
{
    setState(kStopped);
    m_thread.join();
}

void WnlogReadHelper::waitWhile(State state, int spins)
{
    for (int spin = 0; spin < spins; ++spin)
    {
        if (m_state.load(std::memory_order_acquire) != state)
            return;
        _mm_pause();
    }
    std::unique_lock<std::mutex> guard(m_mutex);
    m_sleepers.fetch_add(1);
    m_woken.wait(guard, [&] { return m_state.load() != state; });
    m_sleepers.fetch_sub(1);
}

void WnlogReadHelper::setState(State state)
{
    // Both sequentially consistent: either a sleeper sees the new state or this sees the sleeper.
    m_state.store(state);
    if (m_sleepers.load() == 0)
        return;
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_woken.notify_all();
}

void WnlogReadHelper::offer(void (*run)(void*), void* context)
{
    m_run = run;
    m_context = context;
    m_error = nullptr;
    setState(kOffered);
}

void WnlogReadHelper::finish()
{
    std::uint32_t offered = kOffered;
    if (m_state.compare_exchange_strong(offered, kIdle))
    {
        m_run(m_context);
        return;
    }
    waitWhile(kTaken, kWnlogCursorWaitSpins);
    setState(kIdle);
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void WnlogReadHelper::serve()
{
    for (;;)
    {
        waitWhile(kIdle, kWnlogHelperIdleSpins);
        std::uint32_t offered = kOffered;
        if (m_state.compare_exchange_strong(offered, kTaken))
        {
            try
            {
                m_run(m_context);
            }
            catch (...)
            {
                m_error = std::current_exception();
            }
            setState(kDone);
            waitWhile(kDone, kWnlogHelperIdleSpins);
        }
        else if (offered == kStopped)
        {
            return;
        }
    }
}

} // namespace ryn
