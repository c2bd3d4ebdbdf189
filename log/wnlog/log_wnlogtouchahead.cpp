#include "log_wnlogtouchahead.h"

#include "log_wnlogfile.h"

#include "ulvo_mappedread.h"

#include <algorithm>
#include <chrono>

namespace ryn
{

namespace
{

// Bytes brought in between looks at the cursor's position.
constexpr std::uint64_t kTouchStep = 256ull << 10;
constexpr std::uint64_t kLine = 64;

struct WnlogLineTouch
{
    const std::uint8_t* from;
    std::uint64_t length;

    void run() const
    {
        std::uint8_t sum = 0;
        for (std::uint64_t at = 0; at < length; at += kLine)
            sum = static_cast<std::uint8_t>(sum + *static_cast<const volatile std::uint8_t*>(from + at));
        const volatile std::uint8_t kept = sum;
        (void)kept;
    }
};

} // namespace

WnlogTouchAhead::WnlogTouchAhead(WnlogFile& file, std::uint64_t generation)
    : m_file(file), m_generation(generation), m_size(file.fileSize()), m_thread([this] { run(); })
{
}

WnlogTouchAhead::~WnlogTouchAhead()
{
    m_stop.store(true, std::memory_order_relaxed);
    m_thread.join();
    setStepping(false);
}

void WnlogTouchAhead::setStepping(bool stepping)
{
    if (stepping == m_stepping)
        return;
    m_stepping = stepping;
    if (stepping)
        m_file.steppingCursors().fetch_add(1, std::memory_order_relaxed);
    else
        m_file.steppingCursors().fetch_sub(1, std::memory_order_relaxed);
}

void WnlogTouchAhead::run()
{
    using namespace std::chrono_literals;
    std::uint64_t touched = 0;
    std::uint64_t seen = m_position.load(std::memory_order_relaxed);
    auto movedAt = std::chrono::steady_clock::now();
    while (!m_stop.load(std::memory_order_relaxed))
    {
        const std::uint64_t position = std::min(m_position.load(std::memory_order_relaxed), m_size);
        const auto now = std::chrono::steady_clock::now();
        if (position != seen)
        {
            seen = position;
            movedAt = now;
        }
        const bool moving = now - movedAt < 20ms;
        setStepping(moving);
        // A cursor that went back, or far past what was brought in, starts again where it reads.
        if (touched < position || touched > position + kAhead)
            touched = position;
        const std::uint64_t target = std::min(m_size, position + kAhead);
        const bool alone = m_file.steppingCursors().load(std::memory_order_relaxed) == 1;
        if (moving && alone && touched < target && (touched + kTouchStep <= target || target == m_size))
        {
            const std::uint64_t end = std::min(target, touched + kTouchStep);
            // A file cut short or closed has nothing more to bring in.
            if (!touch(touched, end))
            {
                setStepping(false);
                return;
            }
            touched = end;
            continue;
        }
        // Looks often while the cursor moves on alone, seldom otherwise.
        std::this_thread::sleep_for(!moving ? 10ms : alone ? 50us : 1ms);
    }
}

bool WnlogTouchAhead::touch(std::uint64_t from, std::uint64_t to) const
{
    return m_file.readWholeView(m_generation,
                                [&](const std::uint8_t* view, const WnlogViewSpans& spans)
                                {
                                    for (std::uint64_t span = WnlogViewSpans::spanOf(from);
                                         span <= WnlogViewSpans::spanOf(to - 1); ++span)
                                        spans.populate(span);
                                    WnlogLineTouch lines{view + from, to - from};
                                    return ulvo::runMappedRead(
                                        view + from, to - from,
                                        [](void* context) { static_cast<WnlogLineTouch*>(context)->run(); },
                                        &lines);
                                });
}

} // namespace ryn
