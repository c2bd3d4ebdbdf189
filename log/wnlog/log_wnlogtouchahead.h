#pragma once
// A thread that maps the pages of the records a cursor steps through next and brings them into
// the shared cache, while the cursor takes the channels out of the records before them: its loads
// then no longer wait on memory. It only reads the view, so a cursor never waits for it. Only
// while no other cursor of the file steps along too: the cores are then the readers' own.
#include <atomic>
#include <cstdint>
#include <thread>

namespace ryn
{

class WnlogFile;

class WnlogTouchAhead
{
public:
    // How far past the cursor the records are brought in: well within the shared cache.
    static constexpr std::uint64_t kAhead = 2ull << 20;

    // Over the whole view of the file's open `generation`; it stops once that open has ended.
    WnlogTouchAhead(WnlogFile& file, std::uint64_t generation);
    ~WnlogTouchAhead();
    WnlogTouchAhead(const WnlogTouchAhead&) = delete;
    WnlogTouchAhead& operator=(const WnlogTouchAhead&) = delete;

    // The cursor goes on reading from view offset `offset`.
    void readingAt(std::uint64_t offset) { m_position.store(offset, std::memory_order_relaxed); }

private:
    void run();
    // Counts this cursor among the file's stepping ones while it moves on.
    void setStepping(bool stepping);
    // Brings in bytes [from, to): false when the open has ended or a page of them is lost to a
    // file cut short.
    bool touch(std::uint64_t from, std::uint64_t to) const;

    WnlogFile& m_file;
    const std::uint64_t m_generation;
    const std::uint64_t m_size;
    std::atomic<std::uint64_t> m_position{0};
    std::atomic<bool> m_stop{false};
    bool m_stepping = false;
    std::thread m_thread;
};

} // namespace ryn
