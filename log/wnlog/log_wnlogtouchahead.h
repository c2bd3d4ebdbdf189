#pragma once
// A thread that maps the pages of the records a cursor steps through next, and gives back the
// spans the cursor left, while the cursor takes the channels out of the records: the cursor then
// spends its time on the records alone. It brings no bytes into a cache: the processors of a
// virtual machine may share none, and the core of a cursor reading records in order fetches them
// ahead itself. Maps ahead only while no other cursor of the file steps along too: the cores are
// then the readers' own.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn
{

class WnlogFile;

class WnlogTouchAhead
{
public:
    // How far past the cursor the pages are mapped: the next span is mapped while the cursor
    // reads the one before.
    static constexpr std::uint64_t kAhead = 16ull << 20;

    // Over the whole view of the file's open `generation`; it stops once that open has ended.
    WnlogTouchAhead(WnlogFile& file, std::uint64_t generation);
    ~WnlogTouchAhead();
    WnlogTouchAhead(const WnlogTouchAhead&) = delete;
    WnlogTouchAhead& operator=(const WnlogTouchAhead&) = delete;

    // The cursor goes on reading from view offset `offset`. It counts among the stepping ones
    // at once: cursors starting together would otherwise each see itself alone until this
    // thread next wakes.
    void readingAt(std::uint64_t offset)
    {
        m_position.store(offset, std::memory_order_relaxed);
        if (!m_stepping.load(std::memory_order_relaxed))
            setStepping(true);
    }
    // Leaves span `span` of the view for the cursor, soon, on this thread.
    void leave(std::uint64_t span);

private:
    void run();
    // Counts this cursor among the file's stepping ones while it moves on; from either thread.
    void setStepping(bool stepping);
    // Maps the spans of bytes [from, to): false when the open has ended.
    bool map(std::uint64_t from, std::uint64_t to) const;
    // Leaves the spans the cursor handed over so far.
    void leaveHanded();

    WnlogFile& m_file;
    const std::uint64_t m_generation;
    const std::uint64_t m_size;
    std::atomic<std::uint64_t> m_position{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stepping{false};
    std::mutex m_leavingMutex;
    std::vector<std::uint64_t> m_leaving;
    std::thread m_thread;
};

} // namespace ryn
