#pragma once
// Writes waiting for the ECU. Adjacent and overlapping writes merge into blocks that leave as
// frame-sized operations; no two operations for the same bytes are in flight at once, later
// writes wait in ordered generations, and failed writes are sent again.
#include "ulvocom_protocol.h"
#include "ulvocom_ulvocommsrequest.h"

#include "ulvo_signal.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ulvocom::comms
{

class WriteCache : public UlvoCommsRequest
{
public:
    using WrittenSignal = ulvo::Signal<EcuDataRef, const std::uint8_t*>;
    // A failed write is given up after this many resends.
    static constexpr std::int32_t kMaxRetries = 5;
    static constexpr EcuError kDropped = 0x4000012;

    explicit WriteCache(UlvoComms& engine);
    ~WriteCache() override;

    // Any thread. ref's byte count of bytes at its page and address; newer bytes win.
    void write(const EcuDataRef& ref, const std::uint8_t* bytes);
    // Later writes wait until everything before has gone out.
    void commit();
    // Off: every write is a generation of its own.
    void setHold(bool hold);
    // A cached byte lies in or touches the range.
    bool isPending(const EcuDataRef& ref) const;
    bool isIdle() const;
    double completedFraction() const;

    // Called, outside the lock, when a write is given up: the ECU no longer holds what the
    // calibration image says, so the next transaction that relies on it reads it again.
    void setWriteDroppedHandler(std::function<void()> handler);
    // Emitted for every completed write with the data bytes of the answer (null when none).
    WrittenSignal& written() { return *m_written; }
    const std::shared_ptr<WrittenSignal>& writtenSignal() const { return m_written; }

    // The engine's side. After the link stopped, operations in flight will not be answered:
    // their bytes go back to pending beneath any newer ones.
    void returnInFlight();
    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override;
    // The cache lives as long as the engine.
    bool isDone() const override { return false; }
    // Writes are never cancelled.
    void cancel() override {}

private:
    using Blocks = std::map<std::uint64_t, std::vector<std::uint8_t>>;
    struct Range
    {
        std::uint64_t key;
        std::uint64_t end;
    };

    static std::uint64_t keyOf(const EcuDataRef& ref);
    static std::uint64_t endOf(Blocks::const_iterator block);
    void insert(Blocks& list, std::uint64_t key, const std::uint8_t* bytes, std::uint64_t count);
    void mergeFollowing(Blocks& list, Blocks::iterator block);
    void consume(Blocks& list, Blocks::iterator block, Range range);
    Blocks::iterator poolBlock(Blocks& list, std::uint64_t key);
    void toPool(Blocks& list, Blocks::iterator block);
    bool findFreeRange(Blocks::iterator& block, Range& range);
    static Blocks::iterator containing(Blocks& list, std::uint64_t key);
    static bool touches(const Blocks& list, std::uint64_t key, std::uint64_t end);
    void commitLocked();
    void promoteLocked();
    std::uint64_t totalLocked();

    mutable std::mutex m_mutex;
    Blocks m_pending;
    Blocks m_inFlight;
    std::deque<Blocks> m_generations;
    std::vector<Blocks::node_type> m_pool;
    std::shared_ptr<WrittenSignal> m_written;
    std::function<void()> m_dropped;
    std::uint64_t m_total = 0;
    bool m_totalStale = false;
    std::uint64_t m_done = 0;
    double m_progress = 0;
    bool m_hold = true;
};

} // namespace ulvocom::comms
