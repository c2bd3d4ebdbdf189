#include "log_wnlogreadhelpers.h"

#include "log_spinwait.h"

#include <utility>

namespace ryn
{

namespace
{

// Waiting this long before sleeping. Idle helpers sleep at once: the caller of a read spends
// longer on its samples than a spin would last. A cursor waits for a helper running its last
// piece, which takes about as long as its own.
constexpr std::chrono::microseconds kWnlogHelperIdleSpin{0};
constexpr std::chrono::microseconds kWnlogCursorWaitSpin{200};

} // namespace

WnlogReadHelpers::WnlogReadHelpers(std::uint32_t helpers)
{
    for (std::uint32_t worker = 1; worker <= helpers; ++worker)
        m_threads.emplace_back([this, worker] { serve(worker); });
}

WnlogReadHelpers::~WnlogReadHelpers()
{
    m_stop.store(true);
    wakeSleepers();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WnlogReadHelpers::waitFor(const std::function<bool()>& done, std::chrono::microseconds spin)
{
    if (spinUntil(spin, done))
        return;
    std::unique_lock<std::mutex> guard(m_mutex);
    m_sleepers.fetch_add(1);
    m_woken.wait(guard, done);
    m_sleepers.fetch_sub(1);
}

void WnlogReadHelpers::wakeSleepers()
{
    // After a sequentially consistent store: either a sleeper sees it or this sees the sleeper.
    if (m_sleepers.load() == 0)
        return;
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_woken.notify_all();
}

void WnlogReadHelpers::takePieces(std::uint32_t worker)
{
    for (;;)
    {
        const std::uint32_t piece = m_next.fetch_add(1);
        if (piece >= m_pieces)
            return;
        try
        {
            m_run(m_context, piece, worker);
        }
        catch (...)
        {
            const std::lock_guard<std::mutex> guard(m_errorMutex);
            if (!m_error)
                m_error = std::current_exception();
        }
    }
}

void WnlogReadHelpers::runPieces(Run run, void* context, std::uint32_t pieces)
{
    m_run = run;
    m_context = context;
    m_pieces = pieces;
    m_next.store(0);
    m_error = nullptr;
    const std::uint32_t read = m_offered.load() + 1;
    m_open.store(read);
    m_offered.store(read);
    wakeSleepers();
    takePieces(0);
    // Helpers that came in time may still run their last pieces; the others stay out.
    m_open.store(0);
    waitFor([this] { return m_inside.load() == 0; }, kWnlogCursorWaitSpin);
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void WnlogReadHelpers::serve(std::uint32_t worker)
{
    std::uint32_t seen = 0;
    for (;;)
    {
        waitFor([&] { return m_offered.load() != seen || m_stop.load(); }, kWnlogHelperIdleSpin);
        if (m_stop.load())
            return;
        seen = m_offered.load();
        m_inside.fetch_add(1);
        // Sequentially consistent, as the cursor's closing: either it waits for this helper or
        // this helper sees the read closed.
        if (m_open.load() == seen)
            takePieces(worker);
        if (m_inside.fetch_sub(1) == 1)
            wakeSleepers();
    }
}

} // namespace ryn
