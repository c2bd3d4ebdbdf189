#include "ulvocom_pctlrequest.h"

#include "ulvocom_memoryitems.h"
#include "ulvocom_ort.h"
#include "ulvocom_ulvocomms.h"

namespace ulvocom::comms
{

namespace
{

constexpr std::uint32_t kPctlRegister = 0;
constexpr std::uint32_t kPackRegister = 1;
constexpr EcuError kNotDefined = 16;
constexpr EcuError kNotAcknowledged = 17;

LogFieldCodec registerCodec(const Ort* definition, std::uint32_t index)
{
    if (!definition)
        return {};
    return RawFieldCodec::fromItem(definition->ecuRegister(index));
}

} // namespace

PctlRequest::PctlRequest(UlvoComms& engine)
    : UlvoCommsRequest(engine), m_clock([&engine] { return engine.elapsedMs(); }),
      m_pctl(registerCodec(engine.definition(), kPctlRegister)),
      m_pack(registerCodec(engine.definition(), kPackRegister))
{
}

bool PctlRequest::fillRead(Operation& op, const LogFieldCodec& codec, const char* text)
{
    message(ulvo::String(text), 1);
    op.type = optype::kRead;
    op.ref = codec.ref;
    m_lastRead = m_clock();
    return true;
}

bool PctlRequest::fillOperation(Operation& op)
{
    if (!hasOperationToSend())
        return false;
    // The ECU is busy committing: reading its status back to back only slows it down.
    if (m_rereading && m_clock() - m_lastRead < kPollGapMs)
        return false;
    m_ready = false;
    if (!m_timeoutChosen)
    {
        const Ort* definition = engine().definition();
        m_timeoutMs = definition && definition->findParameter(ulvo::String("stat prog ee")) ? 30000 : 5000;
        m_timeoutChosen = true;
    }
    if (m_pctl.type == 0 || m_pack.type == 0)
    {
        message(ulvo::String(m_pctl.type == 0 ? "PCTL is not defined for this ECU"
                                              : "PACK is not defined for this ECU"),
                0);
        complete(kNotDefined);
        return false;
    }
    op.block = m_phase;
    // Re-reads of a busy status keep counting towards the overall time-out.
    if (m_phase == CheckPctl && !m_rereading)
        m_started = m_clock();
    m_rereading = false;
    if (m_phase == CheckPctl || m_phase == CheckPctlAgain)
        return fillRead(op, m_pctl, "Checking PCTL");
    if (m_phase == CheckPack)
        return fillRead(op, m_pack, "Checking PACK");
    message(ulvo::String("Writing PCTL"), 1);
    op.type = optype::kWrite;
    op.ref = m_pctl.ref;
    const EcuRaw raw = m_pctl.encode(kCommand);
    op.data.assign(raw.bytes.begin(), raw.bytes.begin() + raw.count);
    return true;
}

std::uint64_t PctlRequest::decoded(const Operation& op, const LogFieldCodec& codec) const
{
    return codec.decodeBytes(op.answerData.data(), op.answerData.size()).payload();
}

void PctlRequest::nextPhase()
{
    ++m_phase;
    progress(m_phase * 0.25);
    m_ready = true;
}

void PctlRequest::onResponse(Operation& op, bool& resend)
{
    const std::uint64_t passed = elapsed();
    if (op.result != 0)
    {
        if (passed > kFailureLimitMs)
            complete(kNotDefined);
        else
            resend = true;
    }
    else if (m_phase == CheckPctl || m_phase == CheckPctlAgain)
    {
        if (decoded(op, m_pctl) != 0)
            m_ready = m_rereading = true;
        else
            nextPhase();
    }
    else if (m_phase == WritePctl)
        nextPhase();
    else if (decoded(op, m_pack) == kCommand)
    {
        progress(1.0);
        complete(0);
    }
    else
        complete(kNotAcknowledged);
    if (!isDone() && passed > m_timeoutMs)
        complete(ecuerror::kTimeout);
}

} // namespace ulvocom::comms
