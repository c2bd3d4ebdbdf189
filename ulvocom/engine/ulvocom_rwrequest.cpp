#include "ulvocom_rwrequest.h"

#include "ulvocom_ulvocomms.h"

#include <algorithm>

namespace ulvocom::comms
{

RwRequest::RwRequest(UlvoComms& engine, const Operation& operationTemplate, std::int32_t chunkLimit)
    : UlvoCommsRequest(engine), m_template(operationTemplate), m_chunkLimit(chunkLimit),
      m_result(operationTemplate.ref.byteCount)
{
}

bool RwRequest::hasOperationToSend()
{
    if (isDone())
        return false;
    if (m_template.type == optype::kRaw)
        return m_position == 0;
    return m_position < byteCount();
}

std::uint32_t RwRequest::chunkSize() const
{
    std::uint32_t size = byteCount() - m_position;
    if (m_chunkLimit >= 0)
        size = std::min(size, std::uint32_t(m_chunkLimit));
    const ProtocolDescriptor protocol = engine().protocol();
    const std::uint32_t most =
        m_template.type == optype::kWrite ? protocol.maxWriteSize : protocol.maxReadSize;
    if (most > 0)
        size = std::min(size, most);
    return size;
}

bool RwRequest::fillOperation(Operation& op)
{
    if (!hasOperationToSend())
        return false;
    if (m_template.type == optype::kRaw)
    {
        op.assignHeader(Operation(m_template));
        op.transferred = 0;
        m_position = 1;
        ++m_outstanding;
        return true;
    }
    const std::uint32_t size = chunkSize();
    if (size == 0)
        return false;
    if (m_position == 0)
        m_multiChunk = size != byteCount();
    op.type = m_template.type;
    op.extra = m_template.extra;
    op.batchable = m_template.batchable;
    op.ref = m_template.ref;
    op.ref.address = std::int32_t(m_template.ref.start() + m_position);
    op.ref.byteCount = size;
    if (m_template.type == optype::kWrite)
    {
        const auto from = m_template.data.begin() + std::ptrdiff_t(m_position);
        const std::size_t available =
            m_template.data.size() > m_position ? m_template.data.size() - m_position : 0;
        op.data.assign(from, from + std::ptrdiff_t(std::min<std::size_t>(size, available)));
    }
    op.transferred = m_position;
    // A read may go out while the link is still unconfirmed; a write waits for it.
    op.scheduleFlag = m_template.type != optype::kRead;
    m_position += size;
    ++m_outstanding;
    return true;
}

void RwRequest::onResponse(Operation& op, bool& resend)
{
    if (op.result != 0)
    {
        if (op.type == optype::kRead)
            engine().clearLinkConfirmed();
        if (m_maxRetries < 0 || op.retries < m_maxRetries)
            resend = true;
        else
            complete(op.result);
        return;
    }
    --m_outstanding;
    const std::size_t offset = m_multiChunk ? std::size_t(op.transferred) : 0;
    if (!m_multiChunk)
        m_result.assign(op.answerData.begin(), op.answerData.end());
    else if (offset < m_result.size())
        std::copy_n(op.answerData.begin(), std::min(op.answerData.size(), m_result.size() - offset),
                    m_result.begin() + std::ptrdiff_t(offset));
    if (byteCount() > 0)
        progress(double(op.transferred) / double(byteCount()));
    if (hasOperationToSend() || m_outstanding > 0)
        return;
    Operation whole(m_template);
    whole.answerData.assign(m_result.begin(), m_result.end());
    whole.result = 0;
    whole.timestamp = op.timestamp;
    data(whole);
    complete(0);
}

} // namespace ulvocom::comms
