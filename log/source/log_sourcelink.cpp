#include "log_sourcelink.h"

#include "log_datasource.h"
#include "log_threadslots.h"

#include <thread>

namespace ryn
{

SourceAnchor::PinCount& SourceAnchor::pinsOfThisThread() const
{
    return m_pinning[threadslots::slotOfThisThread(kPinSlots)];
}

ulvo::RCPtr<LogDataSource> SourceAnchor::pin() const
{
    // Sequentially consistent with clear: either it sees this pin under way, or the pin sees
    // the link cut.
    PinCount& pins = pinsOfThisThread();
    pins.n.fetch_add(1);
    ulvo::RCPtr<LogDataSource> pinned;
    LogDataSource* source = m_source.load();
    // The count may already be 0 while the link is not cut yet.
    if (source && source->addRefIfAlive())
        pinned = ulvo::RCPtr<LogDataSource>::adopt(source);
    pins.n.fetch_sub(1, std::memory_order_release);
    return pinned;
}

LogDataSource* SourceAnchor::enter() const
{
    PinCount& pins = pinsOfThisThread();
    pins.n.fetch_add(1);
    LogDataSource* source = m_source.load();
    // A source whose last reference is gone answers nothing, as a failed pin.
    if (source && source->refCount() > 0)
        return source;
    pins.n.fetch_sub(1, std::memory_order_release);
    return nullptr;
}

void SourceAnchor::leave() const noexcept
{
    pinsOfThisThread().n.fetch_sub(1, std::memory_order_release);
}

void SourceAnchor::clear() noexcept
{
    m_source.store(nullptr);
    for (const PinCount& pins : m_pinning)
        while (pins.n.load(std::memory_order_acquire) != 0)
            std::this_thread::yield();
}

ulvo::RCPtr<LogDataSource> pinSource(const SourceLink& link)
{
    return link ? link->pin() : nullptr;
}

} // namespace ryn
