#include "log_sourcelink.h"

#include "log_datasource.h"

#include <thread>

namespace ryn
{

ulvo::RCPtr<LogDataSource> SourceAnchor::pin() const
{
    // Sequentially consistent with clear: either it sees this pin under way, or the pin sees
    // the link cut.
    m_pinning.fetch_add(1);
    ulvo::RCPtr<LogDataSource> pinned;
    LogDataSource* source = m_source.load();
    // The count may already be 0 while the destructor has not cut the link yet.
    if (source && source->addRefIfAlive())
        pinned = ulvo::RCPtr<LogDataSource>::adopt(source);
    m_pinning.fetch_sub(1, std::memory_order_release);
    return pinned;
}

void SourceAnchor::clear() noexcept
{
    m_source.store(nullptr);
    while (m_pinning.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

ulvo::RCPtr<LogDataSource> pinSource(const SourceLink& link)
{
    return link ? link->pin() : nullptr;
}

} // namespace ryn
