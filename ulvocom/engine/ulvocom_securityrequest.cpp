#include "ulvocom_securityrequest.h"

#include "ulvocom_securitystate.h"

namespace ulvocom::comms
{

SecurityRequest::SecurityRequest(UlvoComms& engine, SecurityState& state)
    : UlvoCommsRequest(engine), m_state(state)
{
}

bool SecurityRequest::hasOperationToSend()
{
    if (isDone())
        return false;
    return m_step < StatusInFlight || (m_step == Probing && m_probesSent < m_state.probes.size());
}

void SecurityRequest::finishCheck(std::uint8_t secured, EcuError result)
{
    m_state.secured = secured;
    m_step = Done;
    complete(result);
}

bool SecurityRequest::fillOperation(Operation& op)
{
    if (isDone())
        return false;
    if (!m_state.securable)
    {
        m_step = Done;
        complete(0);
        return false;
    }
    if (m_step == Start)
    {
        // Without a status item there is nothing to probe against either.
        if (!m_state.hasStatus())
        {
            finishCheck(0, 0);
            return false;
        }
        m_step = m_state.probes.empty() ? ReadStatus : Probing;
        m_probesSent = m_probesOutstanding = 0;
        message(ulvo::String("Checking Security..."), 0);
    }
    if (m_step == ReadStatus)
    {
        m_step = StatusInFlight;
        op.type = optype::kRead;
        op.ref = m_state.codec.ref;
        return true;
    }
    if (m_step != Probing)
        return false;
    if (m_probesSent >= m_state.probes.size())
    {
        probesDone();
        return false;
    }
    op.type = optype::kRead;
    op.ref = m_state.probes[m_probesSent];
    op.block = std::int32_t(m_probesSent);
    ++m_probesSent;
    ++m_probesOutstanding;
    return true;
}

void SecurityRequest::probesDone()
{
    if (m_probesOutstanding != 0 || m_probesSent < m_state.probes.size() || isDone())
        return;
    if (m_state.probes.empty())
    {
        finishCheck(0, m_statusFailure);
        return;
    }
    message(ulvo::String("ECU is not locked."), 0);
    finishCheck(0, 0);
}

void SecurityRequest::probeFailed()
{
    if (m_probesOutstanding > 0)
        --m_probesOutstanding;
    if (m_probesOutstanding == 0)
        finishCheck(1, kSecured);
}

void SecurityRequest::onResponse(Operation& op, bool& resend)
{
    if (isDone())
        return;
    if (op.result != 0)
    {
        if (m_step == StatusInFlight && op.retries > 3)
        {
            m_statusFailure = op.result;
            m_step = Probing;
            probesDone();
        }
        else if (m_step == Probing && op.retries > 12)
            probeFailed();
        else
            resend = true;
        return;
    }
    if (m_step == StatusInFlight)
    {
        const auto value = static_cast<std::int8_t>(
            m_state.codec.decodeBytes(op.answerData.data(), op.answerData.size()).payload());
        if (value < 0)
            finishCheck(1, kSecured);
        else
        {
            m_step = Probing;
            probesDone();
        }
        return;
    }
    if (m_probesOutstanding > 0)
        --m_probesOutstanding;
    probesDone();
}

} // namespace ulvocom::comms
