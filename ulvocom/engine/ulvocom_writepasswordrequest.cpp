#include "ulvocom_writepasswordrequest.h"

#include "ulvocom_memoryitems.h"
#include "ulvocom_ort.h"

#include <algorithm>

namespace ulvocom::comms
{

namespace
{

constexpr EcuError kPasswordFailed = 18;

const char* startText(WritePasswordRequest::Mode mode)
{
    switch (mode)
    {
    case WritePasswordRequest::Mode::Clear:
        return "Clearing password...";
    case WritePasswordRequest::Mode::Set:
        return "Setting password...";
    case WritePasswordRequest::Mode::Destroy:
        break;
    }
    return "Destroying secure calibration...";
}

const char* endText(WritePasswordRequest::Mode mode)
{
    switch (mode)
    {
    case WritePasswordRequest::Mode::Clear:
        return "Cleared password.";
    case WritePasswordRequest::Mode::Set:
        return "Written password.";
    case WritePasswordRequest::Mode::Destroy:
        break;
    }
    return "Destroyed secure calibration.";
}

} // namespace

WritePasswordRequest::WritePasswordRequest(UlvoComms& engine, const Ort* definition, Mode mode,
                                           const std::string& text)
    : UlvoCommsRequest(engine), m_text(mode == Mode::Set ? text : std::string(kCharCount, '\xFF')),
      m_mode(mode)
{
    if (!definition || !definition->hasSecurity())
        return;
    m_securable = true;
    for (int i = 0; i < kCharCount; ++i)
        m_refs[std::size_t(i)] = definition->security().at(std::uint32_t(i)).dataRef();
}

// The characters are wiped so that no copy outlives the request.
WritePasswordRequest::~WritePasswordRequest()
{
    std::fill(m_text.begin(), m_text.end(), '\0');
}

bool WritePasswordRequest::fillOperation(Operation& op)
{
    if (isDone())
        return false;
    if (!m_securable)
    {
        message(ulvo::String("ECU is not securable."), 0);
        complete(0);
        return false;
    }
    if (m_inFlight || m_index >= kCharCount)
        return false;
    if (m_index < 0)
    {
        m_index = 0;
        message(ulvo::String(startText(m_mode)), 0);
    }
    const std::size_t i = std::size_t(m_index);
    op.type = optype::kWrite;
    op.ref = m_refs[i];
    op.ref.byteCount = 1;
    op.batchable = false;
    op.secret = true;
    op.timeoutMs = (m_mode == Mode::Destroy && m_index == kCharCount - 1) ? 2000 : 0;
    op.data.assign(1, i < m_text.size() ? std::uint8_t(m_text[i]) : kFiller);
    op.block = m_index++;
    m_inFlight = true;
    return true;
}

void WritePasswordRequest::onResponse(Operation& op, bool&)
{
    m_inFlight = false;
    const bool last = op.block == kCharCount - 1;
    if (op.result != 0)
    {
        if (last && m_mode == Mode::Destroy && (op.result & ecuerror::kTimeout))
        {
            message(ulvo::String("Clear secure calibration timed out on last character."), 0);
            complete(0);
        }
        else if (m_attempts < kMaxRestarts)
        {
            ++m_attempts;
            m_index = 0;
            progress(0);
        }
        else
            complete(kPasswordFailed);
        return;
    }
    progress(double(op.block + 1) / kCharCount);
    if (last)
        finishWrites();
}

void WritePasswordRequest::finishWrites()
{
    message(ulvo::String(endText(m_mode)), 0);
    complete(0);
}

} // namespace ulvocom::comms
