#pragma once
// Moves the link to a new transfer rate: writes the ECU's "TQBaudEx" value and follows with the
// port, trying the requested rate and the rate the ECU will actually hold in turn.
#include "ulvocom_ecuraw.h"
#include "ulvocom_ulvocommsrequest.h"

#include <atomic>

namespace ulvocom::comms
{

class TransferRateSwitchRequest : public UlvoCommsRequest
{
public:
    static constexpr EcuError kNotSwitched = 17;
    // Passes 0 to 4 are tried.
    static constexpr std::uint32_t kLastPass = 3;

    TransferRateSwitchRequest(UlvoComms& engine, const EcuDataRef& ref, const EcuRaw& encoded,
                              std::uint32_t requestedRate, std::uint32_t storedRate);

    bool fillOperation(Operation&) override { return false; }
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override { return !isDone(); }
    bool blocksQueue() override { return true; }
    bool needsExclusive() override { return true; }
    bool fillOperationOnCommsThread(Operation& op) override;
    void afterSend(Operation& op, bool& resend, bool& dropRest) override;
    bool hasCommsThreadWork() override { return !isDone(); }
    // Its own writes are what find the ECU again after a failed pass: a link poll at a rate the
    // ECU has left would hold them for ever.
    bool allowsIdlePoll() override { return false; }

private:
    std::uint32_t passRate() const;
    void advance(const Operation& op, bool& resend, bool& dropRest);

    EcuDataRef m_ref;
    EcuRaw m_encoded;
    std::uint32_t m_requestedRate;
    std::uint32_t m_storedRate;
    std::uint32_t m_attempt = 0;
    std::uint32_t m_pass = 0;
    // The comms thread's own: its write is out and not yet answered.
    bool m_writing = false;
    std::atomic<bool> m_switched{false};
    std::atomic<bool> m_failed{false};
};

} // namespace ulvocom::comms
