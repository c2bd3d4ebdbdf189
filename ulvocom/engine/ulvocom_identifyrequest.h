#pragma once
// Reads the ECU's 21 identity bytes one register at a time, searching the baud rate when the ECU
// does not answer, then the extended identity file where the ECU offers one.
#include "ulvocom_ecuidentity.h"
#include "ulvocom_ulvocommsrequest.h"
#include "ulvocom_xferstream.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace ulvocom::comms
{

class IdentifyRequest : public UlvoCommsRequest
{
public:
    static constexpr std::uint32_t kIdentityBytes = 21;
    static constexpr std::uint32_t kIdentityAddress = 0x1F00;
    static constexpr std::array<std::uint32_t, 7> kRates{9600, 38400, 115200, 57600, 14400, 19200, 28800};
    // Identification gives up this long after it began, whatever the rate mode.
    static constexpr std::uint64_t kSearchLimitMs = 30000;
    static constexpr EcuError kNoAnswer = 0x4002000;
    static constexpr std::uint32_t kExtendedFileType = 9;
    static constexpr std::size_t kExtendedLimit = 1 << 20;

    struct Result
    {
        EcuIdentity base;
        EcuIdentity extension;
        std::array<std::uint8_t, 24> raw{};
    };
    using Sink = std::function<void(const Result&)>;

    IdentifyRequest(UlvoComms& engine, Sink sink);
    ~IdentifyRequest() override;

    void cancel() override;
    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override;
    bool needsExclusive() override { return true; }
    bool fillOperationOnCommsThread(Operation& op) override;
    void afterSend(Operation& op, bool& resend, bool& dropRest) override;
    bool hasCommsThreadWork() override;
    bool blocksKeepAlive(int) override;
    bool allowsIdlePoll() override;
    EcuError transactCustom(Operation& op) override;
    void complete(EcuError result) override;

    // Milliseconds; the engine's clock unless replaced.
    void setClock(std::function<std::uint64_t()> clock) { m_clock = std::move(clock); }

private:
    void legacyDone(Operation& op, bool& resend);
    void chooseRate(Operation& op);
    void finishLegacy();
    EcuError buildIdentity();
    // The comms thread asks too: the flag, set once the handler exists, publishes it.
    bool inExtendedPhase() const { return m_extendedActive.load() && !m_extendedFailed.load(); }
    ulvo::String nameText() const;

    Sink m_sink;
    std::function<std::uint64_t()> m_clock;
    Result m_result;
    std::uint32_t m_requested = 0;
    std::uint32_t m_outstanding = 0;
    std::uint32_t m_lastRate = 0;
    std::uint32_t m_nextRate = 0;
    std::uint32_t m_firstRate = 0;
    std::uint32_t m_triedRates = 0;
    std::uint64_t m_started = 0;
    bool m_aborted = false;
    std::atomic<bool> m_extendedFailed{false};
    std::atomic<bool> m_extendedActive{false};
    MemoryXferStream m_extendedStream;
    std::unique_ptr<BlockXferHandlerBase> m_handler;
};

} // namespace ulvocom::comms
