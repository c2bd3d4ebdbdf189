#pragma once
// What a reader keeps of the stream data it reads: a window of each stream's bytes and the one
// read ahead of it. Each reader of a source has windows of its own, so that readers on other
// threads neither wait for it nor evict what it has read.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace ryn
{

class UlvoLogDataBlock;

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
    // The unsized form: clang declares sized deallocation only when asked to.
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, kPage); }
    friend bool operator==(const UlvoPageAllocator&, const UlvoPageAllocator&) { return true; }
};
using UlvoWindowBytes = std::vector<std::uint8_t, UlvoPageAllocator<std::uint8_t>>;

struct UlvoLogWindow
{
    // The window read ahead on another thread: its bytes move into the window once a view
    // reaches them.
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

    UlvoLogWindow() = default;
    UlvoLogWindow(const UlvoLogWindow&) = delete;
    UlvoLogWindow& operator=(const UlvoLogWindow&) = delete;
    // Waits for the window read ahead.
    ~UlvoLogWindow() { settle(); }
    void settle();

    bool holds(std::uint64_t at, std::uint64_t size) const
    {
        return at >= offset && at + size <= offset + bytes.size();
    }

    UlvoWindowBytes bytes;
    std::uint64_t offset = 0;
    std::unique_ptr<Ahead> ahead;
};

// One reader's windows over the streams of an open log. A data block read on a thread inside a
// Scope uses the scope's windows; outside any, a window of its own, whose callers serialise.
class UlvoLogWindows
{
public:
    class Scope
    {
    public:
        explicit Scope(UlvoLogWindows& windows);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        UlvoLogWindows* m_outer;
    };

    static UlvoLogWindows* current();

    // The block's window, made on first use. Threads that share the windows in one round (a
    // column read spread over helpers) make every window they use beforehand and each uses
    // others'.
    UlvoLogWindow& of(const UlvoLogDataBlock& block);
    // Before an operation: the windows of the blocks not read in the last few operations go, so
    // that a reader of many streams keeps only those it reads now.
    void beginOperation();
    std::size_t size() const { return m_windows.size(); }

private:
    struct Kept
    {
        std::unique_ptr<UlvoLogWindow> window;
        std::uint64_t lastOperation = 0;
    };

    std::unordered_map<const UlvoLogDataBlock*, Kept> m_windows;
    std::uint64_t m_operation = 0;
};

} // namespace ryn
