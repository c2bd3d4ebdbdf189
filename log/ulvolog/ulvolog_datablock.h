#pragma once
// The sample data of a stream: fixed-size elements packed into one large document value.
#include "ulvolog_window.h"

#include "brindle5/brindle5.h"
#include "ulvo_filechangewatch.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace ryn
{

// Threads that read stream data ahead of a column read while its caller decodes what it has:
// window reads first, integrity checks of values read later behind them.
class UlvoLogAheadReaders
{
public:
    // Awaited tasks may take every one of `threads`; other tasks take at most `shared` of them.
    UlvoLogAheadReaders(std::size_t threads, std::size_t shared);
    // Runs the soon tasks posted before it returns; later ones not yet begun are dropped.
    ~UlvoLogAheadReaders();
    UlvoLogAheadReaders(const UlvoLogAheadReaders&) = delete;
    UlvoLogAheadReaders& operator=(const UlvoLogAheadReaders&) = delete;

    // Tasks must not throw; soon ones run before any later one not awaited. The threads are woken
    // once for all tasks of a post.
    void postSoon(std::vector<std::function<void()>>& tasks);
    void postLater(std::vector<std::function<void()>>& tasks);
    // Later tasks the caller waits for next, with nothing else to do meanwhile.
    void postAwaited(std::vector<std::function<void()>>& tasks);
    // Drops the later tasks not yet begun and returns once every other task has ended.
    void settle();

private:
    struct LaterTask
    {
        std::function<void()> run;
        bool awaited;
    };

    void serve();
    bool mayTakeSoon() const;
    bool mayTakeLater() const;
    void post(std::vector<std::function<void()>>& tasks, bool soon, bool awaited);

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_soon;
    std::deque<LaterTask> m_later;
    std::size_t m_running = 0;
    // Of those running: later tasks not awaited, and awaited ones.
    std::size_t m_laterRunning = 0;
    std::size_t m_awaitedRunning = 0;
    bool m_stop = false;
    // Known before the threads start: they read it while the list of them still grows.
    const std::size_t m_shared;
    std::vector<std::thread> m_threads;
};

// A file mapped read-only, whole, shared by the data blocks of every open of it.
struct UlvoLogFileMapping
{
    // `handle` is the mapping's own, closed with it.
    UlvoLogFileMapping(const std::uint8_t* bytes, std::uint64_t size, int handle)
        : bytes(bytes), size(size), handle(handle), changeWatch(bytes, size, handle)
    {
    }
    ~UlvoLogFileMapping();
    UlvoLogFileMapping(const UlvoLogFileMapping&) = delete;
    UlvoLogFileMapping& operator=(const UlvoLogFileMapping&) = delete;

    const std::uint8_t* const bytes;
    const std::uint64_t size;
    const int handle;
    const ulvo::FileChangeWatch changeWatch;
};

class UlvoLogDataBlock
{
public:
    UlvoLogDataBlock() = default;
    // `dataItem` may be null or detached: the block is then empty.
    UlvoLogDataBlock(BL5_Item dataItem, std::uint32_t elementSize);
    UlvoLogDataBlock(UlvoLogDataBlock&& other) noexcept;
    UlvoLogDataBlock& operator=(UlvoLogDataBlock&& other) noexcept;
    // Waits for a window read ahead.
    ~UlvoLogDataBlock();

    // Copies `count` elements from element `first`; nothing without data. Reads past the last
    // element or a failing storage read raise ulvo::Exception. Small reads are served from the
    // reader's window (UlvoLogWindows), so that a channel read block by block does not cost a
    // system call per block; outside a reader's scope callers serialise reads.
    void read(std::uint64_t first, std::uint64_t count, void* destination) const;
    // Elements from `first` on as stored, as many of `count` as the window read ahead of them
    // holds (at least one for a count above 0), without a copy; valid until the next read or
    // view. Errors as for read.
    std::span<const std::uint8_t> view(std::uint64_t first, std::uint64_t count) const;
    // Whether the data lies in the mapped file, so that decodeMapped can take it in place.
    bool isMapped() const { return m_mapped != nullptr; }
    // Whether the mapped file is as it was when mapped, as far as `look` tells; false for data
    // that is not mapped.
    bool fileKeepsMappedBytes(ulvo::FileLook look) const
    {
        return m_file && m_file->changeWatch.unchanged(look);
    }
    // Runs decode(bytes, count) once over the stored elements first to first + count - 1 in the
    // mapped file, without a copy, once the data's check has passed. Errors as for read.
    void decodeMapped(std::uint64_t first, std::uint64_t count,
                      const std::function<void(const std::uint8_t*, std::uint64_t)>& decode) const;
    // Asks the core for the first lines of each page of the mapped elements first to
    // first + count - 1, ahead of a decodeMapped of them: the core's own fetching starts again
    // at every page, and a read of many streams meets a page of each at once.
    void fetchPageStarts(std::uint64_t first, std::uint64_t count) const;
    // Whether a view of the elements would read the storage first.
    bool needsRead(std::uint64_t first, std::uint64_t count) const;
    // Reads the window for a view of the elements ahead of it; false, with nothing kept, when the
    // storage read fails (the view then reads again and raises the error).
    bool readAhead(std::uint64_t first, std::uint64_t count) const noexcept;

    // The reader's window whose next part is to be read on another thread while views of the
    // current part go on, after a read of the elements: none when that part is held, read already
    // or under way. For one, the caller runs readAheadWindow(window) once, on any thread.
    UlvoLogWindow* takeAheadWindow(std::uint64_t first, std::uint64_t count) const;
    void readAheadWindow(UlvoLogWindow& window) const noexcept;
    // Runs the storage's integrity check of the whole data, once, so that a later first read
    // need not; failures are left for that read to raise.
    bool takeCheck() const;
    void check() const noexcept;

    bool hasData() const { return m_data != nullptr; }
    std::uint32_t byteSize() const { return m_byteSize; }
    std::uint32_t elementCount() const { return m_elementCount; }
    std::uint32_t elementSize() const { return m_elementSize; }

private:
    // The window of the reader in scope, else the block's own.
    UlvoLogWindow& window() const;
    void readStored(std::uint64_t offset, std::uint64_t size, void* destination) const;
    // Raises the error of a failed check of the data, which runs first if it has not yet.
    void settleMappedCheck() const;
    // Copies from the file's mapping once the storage's check of the data has passed.
    void copyMapped(std::uint64_t offset, std::uint64_t size, void* destination) const;
    // Asks the core to fetch up to `size` mapped bytes from `offset` on, for the read likely next.
    void fetchAfter(std::uint64_t offset, std::uint64_t size) const;
    // Settles the storage's check with the hash of the mapped bytes: whether they passed.
    bool hashMapped() const noexcept;
    // Whether this thread is the one to hash the block; hashTaken then hashes it and tells any
    // thread waiting for it.
    bool takeHashing() const noexcept;
    void hashTaken() const noexcept;
    // Settles the check from the mapped bytes before a read: hashed here, unless another thread
    // does, which it then waits for.
    void hashBeforeRead() const;
    void checkRange(std::uint64_t first, std::uint64_t count) const;
    // Fills the window from `offset` on, at least `size` bytes of it.
    void fillWindow(UlvoLogWindow& window, std::uint64_t offset, std::uint64_t size) const;
    // Waits for the ahead window; whether it holds the bytes, which then move into the window.
    static bool takeAheadBytes(UlvoLogWindow& window, std::uint64_t offset, std::uint64_t size);
    static bool aheadHolds(const UlvoLogWindow& window, std::uint64_t offset, std::uint64_t size);

    BL5_Session m_session = nullptr;
    BL5_Value m_data = nullptr;
    std::uint32_t m_byteSize = 0;
    std::uint32_t m_elementCount = 0;
    std::uint32_t m_elementSize = 0;
    mutable std::unique_ptr<UlvoLogWindow> m_own;
    mutable std::atomic<bool> m_checkTaken{false};
    // Data kept on disk is copied from the mapped file: one copy, no system call, and readers on
    // other threads share the page cache's bytes instead of each reading its own.
    std::shared_ptr<const UlvoLogFileMapping> m_file;
    const std::uint8_t* m_mapped = nullptr;
    // Where the mapped data starts in the file.
    std::uint64_t m_fileOffset = 0;
    // The storage's check covers exactly the data: hashed here from the mapping.
    bool m_hashesMapped = false;
    enum CheckState : int
    {
        kUnchecked,
        kHashing,
        kChecked,
        // The mapped hash failed or did not match: the storage's check decides.
        kStorageCheck,
    };
    mutable std::atomic<int> m_checkState{kUnchecked};
};

} // namespace ryn
