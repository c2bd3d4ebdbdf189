#include "log_wnlogreadhelper.h"

#include <chrono>
#include <emmintrin.h>
#include <utility>

namespace ryn
{

namespace
{

// Waiting this long before sleeping: a reader stepping through a file offers its next piece
// sooner, and the helper's piece takes about as long as the cursor's own.
constexpr std::chrono::microseconds kWnlogHelperIdleSpin{200};
constexpr std::chrono::microseconds kWnlogCursorWaitSpin{200};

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

void WnlogReadHelper::waitWhile(State state, std::chrono::microseconds spin)
{
    // The clock is read every few pauses: a pause lasts from a few cycles to over a hundred.
    const auto until = std::chrono::steady_clock::now() + spin;
    for (int round = 0;; ++round)
    {
        if (m_state.load(std::memory_order_acquire) != state)
            return;
        _mm_pause();
        if (round % 64 == 63 && std::chrono::steady_clock::now() >= until)
            break;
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

std::exception_ptr WnlogReadHelper::takePieces(std::uint32_t worker)
{
    std::exception_ptr error;
    for (;;)
    {
        const std::uint32_t piece = m_next.fetch_add(1);
        if (piece >= m_pieces)
            return error;
        try
        {
            m_run(m_context, piece, worker);
        }
        catch (...)
        {
            if (!error)
                error = std::current_exception();
        }
    }
}

void WnlogReadHelper::runPieces(Run run, void* context, std::uint32_t pieces)
{
    m_run = run;
    m_context = context;
    m_pieces = pieces;
    m_next.store(0);
    m_error = nullptr;
    setState(kOffered);
    const std::exception_ptr mine = takePieces(0);
    // Unless the helper never came, it may still run its last piece.
    std::uint32_t offered = kOffered;
    if (!m_state.compare_exchange_strong(offered, kIdle))
    {
        waitWhile(kTaken, kWnlogCursorWaitSpin);
        setState(kIdle);
    }
    if (mine)
        std::rethrow_exception(mine);
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void WnlogReadHelper::serve()
{
    for (;;)
    {
        waitWhile(kIdle, kWnlogHelperIdleSpin);
        std::uint32_t offered = kOffered;
        if (m_state.compare_exchange_strong(offered, kTaken))
        {
            m_error = takePieces(1);
            setState(kDone);
            waitWhile(kDone, kWnlogHelperIdleSpin);
        }
        else if (offered == kStopped)
        {
            return;
        }
    }
}

} // namespace ryn
