#pragma once
// The sample data of a stream: fixed-size elements packed into one large document value.
#include "brindle5/brindle5.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <thread>
#include <vector>

namespace ryn
{

// Bytes from the start of a page: a window's blocks then start on pages of their own, which its
// readers' loads take noticeably faster than blocks straddling two.
template<class T>
struct UlvoPageAllocator
{
    using value_type = T;
    static constexpr std::align_val_t kPage{4096};

    UlvoPageAllocator() = default;
    template<class U>
    UlvoPageAllocator(const UlvoPageAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kPage)); }
    void deallocate(T* p, std::size_t n) noexcept { ::operator delete(p, n * sizeof(T), kPage); }
    friend bool operator==(const UlvoPageAllocator&, const UlvoPageAllocator&) { return true; }
};
using UlvoWindowBytes = std::vector<std::uint8_t, UlvoPageAllocator<std::uint8_t>>;

// Threads that read stream data ahead of a column read while its caller decodes what it has:
// window reads first, integrity checks of values read later behind them.
class UlvoLogAheadReaders
{
public:
    explicit UlvoLogAheadReaders(std::size_t threads);
    // Runs the soon tasks posted before it returns; later ones not yet begun are dropped.
    ~UlvoLogAheadReaders();
    UlvoLogAheadReaders(const UlvoLogAheadReaders&) = delete;
    UlvoLogAheadReaders& operator=(const UlvoLogAheadReaders&) = delete;

    // Tasks must not throw; soon ones run before any later one. The threads are woken once for
    // all tasks of a post.
    void postSoon(std::vector<std::function<void()>>& tasks);
    void postLater(std::vector<std::function<void()>>& tasks);
    // Drops the later tasks not yet begun and returns once every other task has ended.
    void settle();

private:
    void serve();
    void post(std::deque<std::function<void()>>& queue, std::vector<std::function<void()>>& tasks);

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_soon;
    std::deque<std::function<void()>> m_later;
    std::size_t m_running = 0;
    std::size_t m_laterRunning = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

class UlvoLogDataBlock
{
public:
    UlvoLogDataBlock() = default;
    // `dataItem` may be null or detached: the block is then empty.
    UlvoLogDataBlock(BL5_Item dataItem, std::uint32_t elementSize);
    UlvoLogDataBlock(UlvoLogDataBlock&&) noexcept = default;
    UlvoLogDataBlock& operator=(UlvoLogDataBlock&& other) noexcept;
    // Waits for a window read ahead.
    ~UlvoLogDataBlock();

    // Copies `count` elements from element `first`; nothing without data. Reads past the last
    // element or a failing storage read raise ulvo::Exception. Small reads are served from a
    // window read ahead of them, so that a channel read block by block does not cost a system
    // call per block; callers serialise reads (the data source's own lock).
    void read(std::uint64_t first, std::uint64_t count, void* destination) const;
    // Elements from `first` on as stored, as many of `count` as the window read ahead of them
    // holds (at least one for a count above 0), without a copy; valid until the next read or
    // view. Errors as for read.
    std::span<const std::uint8_t> view(std::uint64_t first, std::uint64_t count) const;
    // Whether a view of the elements would read the storage first.
    bool needsRead(std::uint64_t first, std::uint64_t count) const;
    // Reads the window for a view of the elements ahead of it; false, with nothing kept, when the
    // storage read fails (the view then reads again and raises the error).
    bool readAhead(std::uint64_t first, std::uint64_t count) const noexcept;

    // Whether the window after the one a read of the elements leaves is to be read on another
    // thread while views of the current window go on: not when it is held, read already or under
    // way. When it is, the caller runs readAheadWindow() once, on any thread.
    bool takeAheadWindow(std::uint64_t first, std::uint64_t count) const;
    void readAheadWindow() const noexcept;
    // Runs the storage's integrity check of the whole data, once, so that a later first read
    // need not; failures are left for that read to raise.
    bool takeCheck() const;
    void check() const noexcept;
    // Waits until no window is read ahead of the views.
    void settleAhead() const;

    bool hasData() const { return m_data != nullptr; }
    std::uint32_t byteSize() const { return m_byteSize; }
    std::uint32_t elementCount() const { return m_elementCount; }
    std::uint32_t elementSize() const { return m_elementSize; }

private:
    void readStored(std::uint64_t offset, std::uint64_t size, void* destination) const;
    void checkRange(std::uint64_t first, std::uint64_t count) const;
    // Fills the window from `offset` on, at least `size` bytes of it.
    void fillWindow(std::uint64_t offset, std::uint64_t size) const;

    BL5_Session m_session = nullptr;
    BL5_Value m_data = nullptr;
    std::uint32_t m_byteSize = 0;
    std::uint32_t m_elementCount = 0;
    std::uint32_t m_elementSize = 0;
    mutable UlvoWindowBytes m_window;
    mutable std::uint64_t m_windowOffset = 0;

    // The window read ahead: its bytes move into m_window once a view reaches them.
    struct Ahead
    {
        std::mutex mutex;
        std::condition_variable done;
        bool pending = false;
        bool ready = false;
        UlvoWindowBytes bytes;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };
    // Waits for the ahead window; whether it holds the bytes, which then move into the window.
    bool takeAheadBytes(std::uint64_t offset, std::uint64_t size) const;
    bool aheadHolds(std::uint64_t offset, std::uint64_t size) const;
    bool windowHolds(std::uint64_t offset, std::uint64_t size) const
    {
        return offset >= m_windowOffset && offset + size <= m_windowOffset + m_window.size();
    }
    mutable std::unique_ptr<Ahead> m_ahead;
    mutable bool m_checkTaken = false;
};

} // namespace ryn
