#include "ulvocom_memoryrangecursor.h"

#include <algorithm>

namespace ulvocom::comms
{

void MemoryRangeCursor::startRead()
{
    m_reading = true;
    reset();
}

void MemoryRangeCursor::startWrite(std::uint32_t address, std::uint32_t length, const std::uint8_t* bytes)
{
    m_reading = false;
    reset();
    m_base = address;
    m_data.assign(bytes, bytes + length);
}

void MemoryRangeCursor::reset()
{
    m_base = 0;
    m_position = 0;
    m_outstanding = 0;
    m_data.clear();
}

bool MemoryRangeCursor::fillOperation(Operation& op, const ProtocolDescriptor& binding)
{
    if (m_position >= m_data.size())
        return false;
    op.type = m_reading ? optype::kRead : optype::kWrite;
    op.ref = EcuDataRef{static_cast<std::int32_t>(m_base + m_position),
                        static_cast<std::uint32_t>(m_data.size() - m_position), 0};
    if (binding.protocol)
        binding.protocol->limitSize(binding, op);
    // A protocol that allows nothing would hand out the same byte for ever.
    op.ref.byteCount = std::clamp<std::uint32_t>(op.ref.byteCount, 1,
                                                 static_cast<std::uint32_t>(m_data.size() - m_position));
    if (!m_reading)
        op.data.assign(m_data.begin() + m_position, m_data.begin() + m_position + op.ref.byteCount);
    m_position += op.ref.byteCount;
    ++m_outstanding;
    return true;
}

void MemoryRangeCursor::operationDone(const Operation& op)
{
    --m_outstanding;
    if (!m_reading || op.result != 0)
        return;
    const std::uint64_t offset = op.ref.start() - m_base;
    if (op.ref.start() < m_base || offset >= m_data.size())
        return;
    const std::size_t count = std::min<std::size_t>(op.answerData.size(), m_data.size() - offset);
    std::copy_n(op.answerData.begin(), count, m_data.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace ulvocom::comms
