#pragma once
// Keeps listened ECU values flowing: the wanted references become a poll schedule in which each
// is read at its own rate. Short values in the 13-bit address range go through the ECU's log
// stream, so that one block read brings many of them; the rest are read one by one.
#include "ulvocom_datalistener.h"
#include "ulvocom_memoryrangecursor.h"
#include "ulvocom_ulvocommsrequest.h"

#include <functional>
#include <mutex>
#include <vector>

namespace ulvocom
{
class Ort;
}

namespace ulvocom::comms
{

class DataListenerHandler : public UlvoCommsRequest
{
public:
    enum StreamState
    {
        StreamSetUp = 0,
        StreamSetUpRunning = 1,
        Streaming = 2,
        StreamDisabled = 3,
    };
    // Consecutive failures of stream set-up writes or stream reads that switch the stream off.
    static constexpr std::uint32_t kMaxStreamFailures = 8;
    static constexpr std::uint32_t kMaxRateCode = 16;

    struct Wanted
    {
        std::uint32_t address = 0;
        std::uint32_t byteCount = 0;
        std::uint16_t page = 0;
        std::uint32_t rateCode = 0;
    };
    struct Entry
    {
        enum Kind
        {
            Single = 1,
            Stream = 2,
        } kind;
        // Single: the index of the reference; stream: how many stream items the read covers.
        std::uint32_t value;
        std::uint32_t rateCode;
        std::uint32_t due;
    };

    DataListenerHandler(UlvoComms& engine, DataListenerTable& table);

    // Everything is built afresh from the table; repeated stream failures switch the stream off.
    void restart();
    void refresh() { restart(); }
    void setStream(const Ort& definition);
    void clearStream();
    // An entry of rate code r is due every period × 2^r ms.
    void setBasePeriod(double ms);
    // Bit 0: join adjacent reads.
    void setBuilderOption(std::uint8_t option);
    // Tests drive time by hand.
    void setClock(std::function<std::uint64_t()> clock) { m_clock = std::move(clock); }

    void cancel() override {}
    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override;
    bool isDone() const override { return false; }
    bool hasCommsThreadWork() override;
    bool fillOperationOnCommsThread(Operation& op) override;
    void afterSend(Operation& op, bool& resend, bool& dropRest) override;

    std::vector<Entry> schedule() const;
    StreamState streamState() const;

private:
    enum Tag
    {
        SetUpTag = 0,
        SingleTag = 1,
        StreamTag = 2,
    };

    std::uint32_t now() const { return std::uint32_t(m_clock()); }
    std::uint32_t periodOf(std::uint32_t rateCode) const;
    bool wantsPollLocked() const;
    void restartLocked();
    void rebuildRequests();
    void rebuildSchedule();
    void addStreamEntries(const std::vector<Wanted>& candidates);
    Entry* takeDueEntry();
    void fillStreamRead(Operation& op, std::uint32_t items);
    bool fillSetUp(Operation& op);
    void startSetUp();
    void deliverStream(const Operation& op);
    void onSetUpDone(const Operation& op);

    DataListenerTable& m_table;
    std::function<std::uint64_t()> m_clock;
    mutable std::mutex m_mutex;
    std::vector<Wanted> m_requests;
    std::uint32_t m_sequence = 0;
    std::vector<Wanted> m_streamItems;
    std::vector<Wanted> m_singles;
    std::vector<Entry> m_schedule;
    std::size_t m_nextEntry = 0;
    double m_basePeriod = 10.0;
    StreamState m_streamState = StreamSetUp;
    EcuDataRef m_streamRef{EcuDataRef::kNoAddress, 1, 0};
    bool m_streamBigEndian = false;
    std::uint32_t m_streamCapacity = 0;
    std::uint32_t m_streamMaxBytes = 0;
    MemoryRangeCursor m_setupCursor;
    std::uint32_t m_setupFailures = 0;
    std::uint32_t m_readFailures = 0;
    std::uint8_t m_builderOption = 1;
};

} // namespace ulvocom::comms
