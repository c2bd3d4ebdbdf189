#pragma once
// The weak link from channels to their data source. A channel pins the source for each call it
// forwards; once the source is gone the pin is empty and the channel answers as if it had no
// data, instead of following a dangling pointer.
#include "ulvo_refcount.h"

#include <array>
#include <atomic>
#include <cstddef>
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
    // The source for one call into it, without a counted reference: the source's final release
    // waits for the call to leave. Null when the source is gone or going; every enter that
    // answers a source is followed by one leave on the same thread.
    LogDataSource* enter() const;
    void leave() const noexcept;
    // The source's final release (and its destructor) cuts the link.
    void clear() noexcept;

private:
    static constexpr std::size_t kPinSlots = 32;
    struct alignas(64) PinCount
    {
        std::atomic<std::uint32_t> n{0};
    };

    PinCount& pinsOfThisThread() const;

    // Pins and calls under way, counted per thread slot so that readers of many blocks, which
    // pin once a block, write no memory they share. Clearing waits for them, so none touches a
    // source being destroyed.
    mutable std::array<PinCount, kPinSlots> m_pinning{};
    alignas(64) std::atomic<LogDataSource*> m_source;
};

using SourceLink = std::shared_ptr<const SourceAnchor>;

// Pins the source of a link that may be empty.
ulvo::RCPtr<LogDataSource> pinSource(const SourceLink& link);

// One call into the source of a link (which may be empty), entered and left.
class SourceVisit
{
public:
    explicit SourceVisit(const SourceLink& link)
        : m_anchor(link.get()), m_source(m_anchor ? m_anchor->enter() : nullptr)
    {
    }
    ~SourceVisit()
    {
        if (m_source)
            m_anchor->leave();
    }
    SourceVisit(const SourceVisit&) = delete;
    SourceVisit& operator=(const SourceVisit&) = delete;

    LogDataSource* source() const { return m_source; }

private:
    const SourceAnchor* m_anchor;
    LogDataSource* m_source;
};

} // namespace ryn
