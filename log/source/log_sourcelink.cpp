#include "log_sourcelink.h"

#include "log_datasource.h"

namespace ryn
{

ulvo::RCPtr<LogDataSource> SourceAnchor::pin() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ulvo::RCPtr<LogDataSource> pinned;
    // The count may already be 0 while the destructor has not cut the link yet.
    if (m_source && m_source->addRefIfAlive())
    {
        pinned = m_source;
        m_source->releaseRef();
    }
    return pinned;
}

void SourceAnchor::clear() noexcept
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_source = nullptr;
}

ulvo::RCPtr<LogDataSource> pinSource(const SourceLink& link)
{
    return link ? link->pin() : nullptr;
}

} // namespace ryn
