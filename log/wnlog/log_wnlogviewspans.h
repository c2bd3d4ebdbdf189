#pragma once
// The readers of each span of a WNLOG file's whole view, shared by its cursors: the first to read
// a span maps its pages, the last to leave it gives them back. Cursors on other threads then
// neither map again what one has mapped nor take away the pages another is reading, which made
// them wait on the system's page table locks.
#include <atomic>
#include <cstdint>
#include <memory>

namespace ryn
{

class WnlogViewSpans
{
public:
    static constexpr std::uint64_t kSpan = 16ull << 20;

    // Spans over `size` bytes at `view`, none read; none at all for a null view. Not while
    // cursors read the spans.
    void reset(const std::uint8_t* view, std::uint64_t size);
    static std::uint64_t spanOf(std::uint64_t offset) { return offset / kSpan; }

    void enter(std::uint64_t span) const;
    // Maps the span's pages in one call rather than a fault per few pages, unless a reader did
    // since they were last given back; nothing where the system cannot (a file cut short reads
    // as before).
    void populate(std::uint64_t span) const;
    // The last reader to leave gives the span's pages back: they stay cached by the system and
    // map again when touched, but no longer count as this process's memory.
    void leave(std::uint64_t span) const;
    // Whether a reader mapped the span's pages in one call and has not given them back yet.
    bool populated(std::uint64_t span) const { return m_spans[span].mapped.load(std::memory_order_relaxed); }

private:
    struct alignas(64) Span
    {
        std::atomic<std::uint32_t> readers{0};
        std::atomic<bool> mapped{false};
    };

    void advise(std::uint64_t span, int advice) const;

    const std::uint8_t* m_view = nullptr;
    std::uint64_t m_size = 0;
    std::unique_ptr<Span[]> m_spans;
};

} // namespace ryn
