/*
 * Runs a background thread beside one cursor. The cursor publishes its offset and queues the spans
 * it has finished with; the thread wakes every 1 to 10 ms, releases the queued spans and, while
 * this is the file's only stepping cursor, maps the pages ahead. Both work through the file's
 * whole view for one generation, so nothing is touched once that open has ended.
 */
#include "log_wnlogtouchahead.h"

#include "log_wnlogfile.h"

#include <algorithm>
#include <chrono>

namespace ryn
{

WnlogTouchAhead::WnlogTouchAhead(WnlogFile& file, std::uint64_t generation)
    : m_file(file), m_generation(generation), m_size(file.fileSize()), m_thread([this] { run(); })
{
}

// The join comes first: afterwards no pass of the thread can count the cursor as stepping again,
// and spans queued since its last pass are still released here.
WnlogTouchAhead::~WnlogTouchAhead()
{
    m_stop.store(true, std::memory_order_relaxed);
    m_thread.join();
    leaveHanded();
    setStepping(false);
}

void WnlogTouchAhead::setStepping(bool stepping)
{
    // Both threads may call this; the exchange lets only the one that really changes the flag
    // touch the file's count, so it moves once per change.
    if (m_stepping.exchange(stepping, std::memory_order_relaxed) == stepping)
        return;
    if (stepping)
        m_file.steppingCursors().fetch_add(1, std::memory_order_relaxed);
    else
        m_file.steppingCursors().fetch_sub(1, std::memory_order_relaxed);
}

void WnlogTouchAhead::run()
{
    using namespace std::chrono_literals;
    std::uint64_t seen = m_position.load(std::memory_order_relaxed);
    auto movedAt = std::chrono::steady_clock::now();
    while (!m_stop.load(std::memory_order_relaxed))
    {
        leaveHanded();
        // Clamped to the view's size, where nothing is left to map.
        const std::uint64_t position = std::min(m_position.load(std::memory_order_relaxed), m_size);
        const auto now = std::chrono::steady_clock::now();
        if (position != seen)
        {
            seen = position;
            movedAt = now;
        }
        // A cursor whose offset has stood still for 20 ms stops counting, which lets another
        // cursor map ahead.
        const bool moving = now - movedAt < 20ms;
        setStepping(moving);
        const bool alone = m_file.steppingCursors().load(std::memory_order_relaxed) == 1;
        // A closed file has nothing more to map.
        if (moving && alone && position < m_size && !map(position, std::min(m_size, position + kAhead)))
        {
            setStepping(false);
            return;
        }
        // A span takes the cursor a few milliseconds.
        std::this_thread::sleep_for(moving ? 1ms : 10ms);
    }
}

void WnlogTouchAhead::leave(std::uint64_t span)
{
    const std::lock_guard<std::mutex> guard(m_leavingMutex);
    m_leaving.push_back(span);
}

void WnlogTouchAhead::leaveHanded()
{
    std::vector<std::uint64_t> spans;
    {
        // The queue is swapped out under the lock, so the cursor never waits in leave() while
        // pages are given back.
        const std::lock_guard<std::mutex> guard(m_leavingMutex);
        spans.swap(m_leaving);
    }
    if (spans.empty())
        return;
    // Spans of an ended open went with its view.
    m_file.readWholeView(m_generation,
                         [&](const std::uint8_t*, const WnlogViewSpans& viewSpans)
                         {
                             for (const std::uint64_t span : spans)
                                 viewSpans.leave(span);
                             return true;
                         });
}

bool WnlogTouchAhead::map(std::uint64_t from, std::uint64_t to) const
{
    return m_file.readWholeView(m_generation,
                                [&](const std::uint8_t*, const WnlogViewSpans& spans)
                                {
                                    // The end is exclusive, hence to - 1: bytes from 16 to 32 MiB
                                    // touch span 1 alone, from 20 to 36 MiB spans 1 and 2. Needs
                                    // from < to, which run() ensures.
                                    for (std::uint64_t span = WnlogViewSpans::spanOf(from);
                                         span <= WnlogViewSpans::spanOf(to - 1); ++span)
                                        spans.populate(span);
                                    return true;
                                });
}

} // namespace ryn
