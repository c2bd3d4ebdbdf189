#pragma once
// The weak link from channels to their data source. A channel pins the source for each call it
// forwards; once the source is gone the pin is empty and the channel answers as if it had no
// data, instead of following a dangling pointer.
#include "ulvo_refcount.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ryn
{

class LogDataSource;

class SourceAnchor
{
public:
    explicit SourceAnchor(LogDataSource* source) : m_source(source) {}
    SourceAnchor(const SourceAnchor&) = delete;
    SourceAnchor& operator=(const SourceAnchor&) = delete;

    // A counted reference while the source lives, null afterwards.
    ulvo::RCPtr<LogDataSource> pin() const;
    // The source's destructor cuts the link.
    void clear() noexcept;

private:
    // Pins under way: clearing waits for them, so none touches a source being destroyed. Readers
    // of many blocks pin once a block and must not meet on a lock.
    mutable std::atomic<std::uint32_t> m_pinning{0};
    std::atomic<LogDataSource*> m_source;
};

using SourceLink = std::shared_ptr<const SourceAnchor>;

// Pins the source of a link that may be empty.
ulvo::RCPtr<LogDataSource> pinSource(const SourceLink& link);

} // namespace ryn
