#pragma once
// Threads that take every channel's words out of the records a cursor steps through next, a
// chunk each, into a ring of buffers, while the cursor hands out the words of the chunk before:
// the cursor then only widens them. They run at most a ring ahead of it, and a chunk that no
// helper has finished when the cursor comes to it is taken out by the cursor itself, so that a
// helper that lost its processor holds nobody up. Stopped when destroyed.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn
{

class WnlogWordsAhead
{
public:
    // Takes the words of records [first, first + count) out into `words`, channel c from
    // c * stride on: false when the records could not be read. Runs on the helpers.
    using Fill = std::function<bool(std::uint64_t first, std::uint64_t count, std::uint32_t* words,
                                    std::uint64_t stride)>;
    // Chunks taken out ahead of the cursor at most, the one it reads among them.
    static constexpr std::uint64_t kSlots = 16;

    // Chunks of `chunk` records up to record `records`, from `first` on; the caller takes out the
    // first itself.
    WnlogWordsAhead(Fill fill, std::size_t channels, std::uint64_t records, std::uint64_t first,
                    std::uint64_t chunk, std::uint32_t helpers);
    ~WnlogWordsAhead();
    WnlogWordsAhead(const WnlogWordsAhead&) = delete;
    WnlogWordsAhead& operator=(const WnlogWordsAhead&) = delete;

    std::uint64_t chunk() const { return m_chunk; }
    // How far apart the channels' words are in a chunk.
    std::uint64_t stride() const { return m_stride; }
    // The words of the chunk from record `first` on, valid until the next call; null when the
    // caller takes them out itself: a chunk that failed, that no helper finished in time, or that
    // is not the next one (the chunks after it are then taken out ahead).
    const std::uint32_t* take(std::uint64_t first);

private:
    enum State : int
    {
        kFree,
        kFilling,
        kReady,
        kFailed,
    };
    struct Free
    {
        void operator()(std::uint32_t* words) const;
    };
    struct Slot
    {
        std::uint32_t* words = nullptr;
        std::uint64_t chunk = 0;
        std::uint64_t epoch = 0;
        std::atomic<int> state{kFree};
    };

    void serve();
    // The slot of the next chunk to take out, when the ring has room for it.
    Slot* claimable();
    // Until something changed: spinning a while, then asleep.
    void waitForChange(std::unique_lock<std::mutex>& lock);
    // Under the lock.
    void changed();
    // The helper's state of a chunk the caller waits for, once it is not being filled or the
    // caller stops waiting.
    static int awaitFilled(const Slot& slot);

    const Fill m_fill;
    const std::uint64_t m_records;
    const std::uint64_t m_chunk;
    const std::uint64_t m_stride;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<std::uint64_t> m_changes{0};
    int m_sleepers = 0;
    bool m_stop = false;
    // Chunk k starts at record m_base + k * m_chunk; the caller takes chunk m_next next, holding
    // the one before, and the helpers take out chunk m_claim next.
    std::uint64_t m_base;
    std::uint64_t m_next = 1;
    std::uint64_t m_claim = 1;
    std::uint64_t m_epoch = 0;
    // Every slot's words in one block of huge pages: the cursor reads them a page after another,
    // and the whole ring fits the core's TLB.
    std::unique_ptr<std::uint32_t[], Free> m_words;
    Slot m_slots[kSlots];
    std::vector<std::thread> m_threads;
};

} // namespace ryn
