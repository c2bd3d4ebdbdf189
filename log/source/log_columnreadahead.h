#pragma once
// Threads that read the blocks a column reader steps through next, a stretch of them at a time
// and every column at once, into a ring of slots while the reader hands out the blocks before:
// each stretch is read on one thread, the stretches side by side. They run at most a ring ahead
// of the reader, and a block no helper has read when the reader comes to it is read by the
// reader itself, so that a helper that lost its processor holds nobody up. Stopped when
// destroyed.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ryn
{

class ColumnReadAhead
{
public:
    // Reads the samples from `first` to first + count - 1: lane k's into values + k * stride and
    // their number into counts[k]. Answers how many of the stretch's blocks hold what reading
    // them one by one gives; the reader reads the others itself and meets what made them fail.
    // Runs on the helpers.
    using Fill = std::function<std::uint64_t(std::uint64_t first, std::uint64_t count, double* values,
                                             std::uint64_t stride, std::uint64_t* counts)>;

    // A block read ahead: lane k's samples from values + k * stride on, counts[k] - offset of
    // them (none when that is not above 0, at most a block). `newlyRead` for the first block
    // taken of a helper's read: the file may have changed since that read, so the caller looks
    // at it in full before it hands this block or the others of that read on.
    struct Block
    {
        const double* values;
        std::uint64_t stride;
        const std::uint64_t* counts;
        std::uint64_t offset;
        bool newlyRead;
    };

    // Blocks of `blockSize` samples of `lanes` lanes up to sample `end`, from `first` on; the
    // caller reads the block at `first` itself.
    ColumnReadAhead(Fill fill, std::size_t lanes, std::uint64_t blockSize, std::uint64_t end,
                    std::uint64_t first, std::uint32_t helpers);
    ~ColumnReadAhead();
    ColumnReadAhead(const ColumnReadAhead&) = delete;
    ColumnReadAhead& operator=(const ColumnReadAhead&) = delete;

    // The block from sample `first` on, valid until the next call; none when the caller reads it
    // itself: a block that failed, that no helper read in time, or that is not the next one (the
    // blocks after it are then read ahead once the caller has stepped through a few).
    std::optional<Block> take(std::uint64_t first);

    // Helpers that make sense beside a reader on this machine.
    static std::uint32_t helperCount();

private:
    struct Slot
    {
        std::unique_ptr<double[]> values;
        std::unique_ptr<std::uint64_t[]> counts;
        // Blocks of the stretch that hold what reading them one by one gives.
        std::uint64_t goodBlocks = 0;
        // The ticket of the stretch it holds once read.
        std::atomic<std::uint64_t> ready{kNone};
        // A helper reads into it: no other may until it is done.
        std::atomic<bool> filling{false};
    };
    static constexpr std::uint64_t kNone = ~std::uint64_t(0);
    // A claim word: the run (bits 40 to 62), whether helpers read ahead in it (bit 39) and the
    // number of the next stretch to read in it (bits 0 to 38). Tickets are claim words without
    // the stepping bit.
    static constexpr std::uint64_t kStepping = std::uint64_t(1) << 39;
    static constexpr std::uint64_t kNumbers = kStepping - 1;
    static constexpr int kRunShift = 40;
    static constexpr std::uint64_t kRuns = (std::uint64_t(1) << 23) - 1;

    struct Claim
    {
        std::uint64_t word;
        std::uint64_t first;
    };
    // Claims the next stretch and its slot for a helper: none when the ring has no room for it,
    // its slot is still being read into or the run reads nothing ahead.
    std::optional<Claim> claim();
    void fillSlot(const Claim& claimed);
    void serve();
    // Until the reader tells of a change since it told `changes`: spinning a while, then asleep.
    void waitForChange(std::uint64_t changes);
    void changed();
    bool holds(const Slot& slot, std::uint64_t ticket) const;
    // Whether the slot comes to hold the stretch of `ticket` within about twice a helper's last
    // stretch.
    bool awaitRead(const Slot& slot, std::uint64_t ticket);
    // Goes on from `first`: a run of blocks of its own, whose first the caller reads.
    void restartAt(std::uint64_t first);
    // Claims stretch `stretch` for the caller unless a helper has: whether one had.
    bool claimedByHelper(std::uint64_t stretch);
    // Whether the block `number` of the run comes from a helper's slot, looking at the slot once
    // a stretch.
    bool readAhead(std::uint64_t number, Slot& slot);
    Slot& slotOf(std::uint64_t stretch) { return m_slots[stretch % m_slots.size()]; }

    const Fill m_fill;
    const std::uint64_t m_blockSize;
    const std::uint64_t m_end;
    // Blocks a helper reads at a time: the handing over of each costs the reader and the helpers
    // a few cache lines moved between their processors, a fair share only of a long read.
    const std::uint64_t m_stretch;
    std::vector<Slot> m_slots;
    // Stretch k of a run starts at sample m_base + k * m_stretch * m_blockSize. The reader takes
    // block m_next next, holding the one before; the helpers read the stretch the claim word
    // names next.
    std::atomic<std::uint64_t> m_base;
    std::atomic<std::uint64_t> m_claim;
    std::atomic<std::uint64_t> m_next{0};
    // How long a helper took for its last stretch, in nanoseconds.
    std::atomic<std::int64_t> m_fillNanos{0};
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_changes{0};
    std::atomic<int> m_sleepers{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The reader's own: its run, and the stretch whose slot it found read (how many of its
    // blocks are good) or read itself.
    std::uint64_t m_run = 0;
    std::uint64_t m_heldStretch = kNone;
    std::uint64_t m_heldGood = 0;
    // Whether the held stretch was found read since its last block handed on.
    bool m_heldNew = false;
    // Whether the helpers read ahead in the reader's run.
    bool m_stepping = true;
    std::vector<std::thread> m_threads;
};

} // namespace ryn
