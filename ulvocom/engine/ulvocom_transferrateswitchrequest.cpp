#include "ulvocom_transferrateswitchrequest.h"

#include "ulvocom_ulvocomms.h"

namespace ulvocom::comms
{

TransferRateSwitchRequest::TransferRateSwitchRequest(UlvoComms& engine, const EcuDataRef& ref,
                                                     const EcuRaw& encoded, std::uint32_t requestedRate,
                                                     std::uint32_t storedRate)
    : UlvoCommsRequest(engine), m_ref(ref), m_encoded(encoded), m_requestedRate(requestedRate),
      m_storedRate(storedRate)
{
}

std::uint32_t TransferRateSwitchRequest::passRate() const
{
    const std::uint32_t rate = m_pass % 2 == 0 ? m_requestedRate : m_storedRate;
    return rate != 0 ? rate : engine().definitionBaudRate();
}

bool TransferRateSwitchRequest::fillOperationOnCommsThread(Operation& op)
{
    // One write at a time: a second one queued behind it would go out after the switch and move
    // the port on again.
    if (isDone() || m_switched.load() || m_failed.load() || m_writing)
        return false;
    m_writing = true;
    op.type = optype::kWrite;
    op.ref = m_ref;
    op.ref.byteCount = m_encoded.count;
    op.data.assign(m_encoded.bytes.begin(), m_encoded.bytes.begin() + m_encoded.count);
    return true;
}

void TransferRateSwitchRequest::afterSend(Operation& op, bool& resend, bool& dropRest)
{
    advance(op, resend, dropRest);
    m_writing = resend;
}

void TransferRateSwitchRequest::advance(const Operation& op, bool& resend, bool& dropRest)
{
    const std::uint32_t attempt = m_attempt++;
    if (attempt == 0)
    {
        // The ECU moves once it has taken the write; the port follows at once.
        resend = true;
        if (const std::uint32_t rate = passRate())
            engine().switchPortRate(rate);
        return;
    }
    if (attempt <= 3)
    {
        if (op.result == 0)
            m_switched = true;
        else
            resend = true;
        return;
    }
    if (m_pass > kLastPass)
    {
        dropRest = true;
        m_failed = true;
        return;
    }
    if (const std::uint32_t base = engine().definitionBaudRate())
        engine().switchPortRate(base);
    ++m_pass;
    m_attempt = 0;
}

void TransferRateSwitchRequest::onResponse(Operation&, bool&)
{
    if (isDone())
        return;
    if (m_switched.load())
        complete(0);
    else if (m_failed.load())
        complete(kNotSwitched);
}

} // namespace ulvocom::comms
