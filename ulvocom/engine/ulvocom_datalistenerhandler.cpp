#include "ulvocom_datalistenerhandler.h"

#include "ulvocom_ulvocomms.h"

#include <algorithm>

namespace ulvocom::comms
{

DataListenerHandler::DataListenerHandler(UlvoComms& engine, DataListenerTable& table)
    : UlvoCommsRequest(engine), m_table(table)
{
}

bool DataListenerHandler::hasOperationToSend()
{
    if (m_stale.exchange(false))
        rebuild();
    return false;
}

void DataListenerHandler::rebuild()
{
    DataRequestConstraints constraints;
    const std::uint32_t limit = engine().protocol().maxReadSize;
    constraints.sizeLimit = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(limit, 1, 0x8000));
    constraints.sizeMode = 1;
    constraints.merge = (m_option & 1) != 0;
    std::vector<DataRequest> reads;
    DataRequestListBuilder(m_table.entries(), reads, constraints);
    const std::lock_guard lock(m_mutex);
    m_reads = std::move(reads);
    m_next = 0;
}

void DataListenerHandler::reset()
{
    const std::lock_guard lock(m_mutex);
    m_reads.clear();
    m_next = 0;
}

void DataListenerHandler::setDefinition(const OrtItem*)
{
    refresh();
}

void DataListenerHandler::setRate(double rate)
{
    const std::lock_guard lock(m_mutex);
    m_roundPeriod = rate > 0 ? std::chrono::microseconds(static_cast<std::int64_t>(1e6 / rate))
                             : std::chrono::microseconds(0);
}

void DataListenerHandler::setOption(std::uint8_t option)
{
    m_option = option;
    refresh();
}

bool DataListenerHandler::hasCommsThreadWork()
{
    const std::lock_guard lock(m_mutex);
    return !m_reads.empty();
}

bool DataListenerHandler::fillOperationOnCommsThread(Operation& op)
{
    const std::lock_guard lock(m_mutex);
    if (m_reads.empty())
        return false;
    if (m_next >= m_reads.size())
    {
        // A round ends: the next waits for its time.
        if (std::chrono::steady_clock::now() - m_roundStart < m_roundPeriod)
            return false;
        m_next = 0;
    }
    if (m_next == 0)
        m_roundStart = std::chrono::steady_clock::now();
    const DataRequest& read = m_reads[m_next++];
    op.type = optype::kRead;
    op.ref = EcuDataRef{static_cast<std::int32_t>(read.start), read.length, read.page};
    return true;
}

void DataListenerHandler::onResponse(Operation& op, bool&)
{
    if (op.result != 0)
        return;
    const DataBlock block{op.address(), static_cast<std::uint32_t>(op.answerData.size()), op.ref.page};
    m_table.dispatch(block, op.answerData.data(), this);
}

} // namespace ulvocom::comms
