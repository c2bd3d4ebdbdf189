#pragma once
// Asks the ECU to program its non-volatile memory through the "PCTL" register and waits for the
// acknowledgement in "PACK".
#include "ulvocom_rawfieldcodec.h"
#include "ulvocom_ulvocommsrequest.h"

#include <functional>

namespace ulvocom::comms
{

class PctlRequest : public UlvoCommsRequest
{
public:
    static constexpr std::uint32_t kCommand = 128;
    // Between two reads of the commit status.
    static constexpr std::uint32_t kPollGapMs = 20;
    static constexpr std::uint64_t kFailureLimitMs = 5000;

    explicit PctlRequest(UlvoComms& engine);

    // Milliseconds; the engine's clock unless replaced.
    void setClock(std::function<std::uint64_t()> clock) { m_clock = std::move(clock); }

    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override { return m_ready && !isDone(); }
    bool blocksQueue() override { return true; }

private:
    enum Phase
    {
        CheckPctl,
        WritePctl,
        CheckPctlAgain,
        CheckPack,
    };

    bool fillRead(Operation& op, const LogFieldCodec& codec, const char* text);
    void nextPhase();
    std::uint64_t elapsed() const { return m_clock() - m_started; }
    std::uint64_t decoded(const Operation& op, const LogFieldCodec& codec) const;

    std::function<std::uint64_t()> m_clock;
    int m_phase = CheckPctl;
    bool m_ready = true;
    bool m_timeoutChosen = false;
    bool m_rereading = false;
    std::uint64_t m_started = 0;
    std::uint64_t m_lastRead = 0;
    std::uint64_t m_timeoutMs = 30000;
    LogFieldCodec m_pctl;
    LogFieldCodec m_pack;
};

} // namespace ulvocom::comms
