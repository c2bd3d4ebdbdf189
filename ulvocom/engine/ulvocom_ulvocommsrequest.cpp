#include "ulvocom_ulvocommsrequest.h"

#include "ulvocom_ecumediator.h"
#include "ulvocom_ulvocomms.h"

namespace ulvocom
{

Request::~Request() = default;

namespace comms
{

UlvoCommsRequest::UlvoCommsRequest(UlvoComms& engine)
    : m_engine(engine), m_id(engine.mediator().nextRequestId())
{
}

UlvoCommsRequest::~UlvoCommsRequest() = default;

void UlvoCommsRequest::cancel()
{
    m_engine.removeRequestOperations(this);
    complete(ecuerror::kAborted);
}

void UlvoCommsRequest::complete(EcuError result)
{
    m_done = true;
    m_engine.mediator().requestCompleted(m_id, result);
    (*m_signals.completed)(result, m_signals.id);
}

void UlvoCommsRequest::message(const ulvo::String& text, int level)
{
    m_engine.postRequestMessage(this, text, level);
    (*m_signals.message)(text, level, m_signals.id);
}

void UlvoCommsRequest::progress(double fraction)
{
    m_engine.mediator().progress(m_id, fraction);
    (*m_signals.progress)(fraction, m_signals.id);
}

void UlvoCommsRequest::data(const Operation& op)
{
    m_engine.mediator().requestData(m_id, op);
    (*m_signals.operation)(op, m_signals.id);
}

void UlvoCommsRequest::reportError(EcuError result)
{
    m_engine.reportRequestError(this, result);
    (*m_signals.failed)(result, m_signals.id);
}

} // namespace comms

} // namespace ulvocom
