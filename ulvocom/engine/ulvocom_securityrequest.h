#pragma once
// Finds out whether the ECU is locked: from "SECSTAT" where the definition has it, else by
// reading bytes a locked ECU refuses to give.
#include "ulvocom_ulvocommsrequest.h"

namespace ulvocom::comms
{

struct SecurityState;

class SecurityRequest : public UlvoCommsRequest
{
public:
    static constexpr EcuError kSecured = 9;

    SecurityRequest(UlvoComms& engine, SecurityState& state);

    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override;

private:
    enum Step
    {
        Start,
        ReadStatus,
        StatusInFlight,
        Probing,
        Done,
    };

    void finishCheck(std::uint8_t secured, EcuError result);
    void probeFailed();
    void probesDone();

    SecurityState& m_state;
    int m_step = Start;
    std::size_t m_probesSent = 0;
    std::size_t m_probesOutstanding = 0;
    // What ends the check when the status read failed and there is nothing to probe.
    EcuError m_statusFailure = 0;
};

} // namespace ulvocom::comms
