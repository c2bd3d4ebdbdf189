#include "ulvocom_comokrequest.h"

#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

#include <algorithm>

namespace ulvocom::comms
{

void ComokRequest::reset()
{
    const std::lock_guard lock(m_mutex);
    m_outstanding = 0;
    m_enabled = false;
    setDone(true);
    m_ref = {};
}

void ComokRequest::setDefinition(const Ort* definition)
{
    const Parameter* item = definition ? definition->findParameter("COMOK") : nullptr;
    const std::lock_guard lock(m_mutex);
    m_outstanding = 0;
    m_ref = item ? item->dataRef() : EcuDataRef{};
    m_enabled = item && m_ref.hasAddress();
    setDone(!m_enabled);
}

void ComokRequest::restart()
{
    const std::lock_guard lock(m_mutex);
    if (m_enabled)
        setDone(false);
}

bool ComokRequest::fillOperationOnCommsThread(Operation& op)
{
    const std::lock_guard lock(m_mutex);
    if (!m_enabled || isDone() || m_outstanding >= kMaxOutstanding)
        return false;
    op.type = optype::kRead;
    op.ref = m_ref;
    ++m_outstanding;
    return true;
}

void ComokRequest::afterSend(Operation& op, bool&, bool&)
{
    const std::lock_guard lock(m_mutex);
    if (m_outstanding > 0)
        --m_outstanding;
    if (op.result == 0 &&
        std::all_of(op.answerData.begin(), op.answerData.end(), [](auto b) { return b == 0; }))
        setDone(true);
}

} // namespace ulvocom::comms
