#include "ulvocom_portadapterqueue.h"

#include <algorithm>
#include <thread>

namespace ulvocom::comms
{

EcuError PortAdapter::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                           ulvo::PortCanRunChecker&)
{
    requestData(buffer, count, bytesRead);
    std::size_t moved = 0;
    bool overflow = false;
    {
        std::unique_lock lock(m_mutex);
        m_readCount = count;
        if (m_receiveQueue.size() < count)
            m_received.wait_for(lock, std::chrono::milliseconds(25) * count);
        overflow = m_receiveQueue.size() > kQueueLimit;
        moved = std::min<std::size_t>(count, m_receiveQueue.size());
        std::copy_n(m_receiveQueue.begin(), moved, buffer);
        m_receiveQueue.erase(m_receiveQueue.begin(), m_receiveQueue.begin() + std::ptrdiff_t(moved));
    }
    m_monitor.reportFrame(m_monitorSource, 1, buffer, static_cast<std::uint32_t>(moved), 0);
    if (bytesRead)
        *bytesRead = static_cast<std::uint32_t>(moved);
    if (overflow)
        return 0x1000;
    if (moved == count)
        return 0;
    return moved > 0 ? ecuerror::kPartial : ecuerror::kTimeout;
}

EcuError PortAdapter::readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                 ulvo::PortCanRunChecker& checker)
{
    if (count == 0)
        return 0;
    const std::size_t start = buffer.size();
    buffer.resize(start + count);
    std::uint32_t got = 0;
    const EcuError result = read(buffer.data() + start, count, &got, checker);
    buffer.resize(start + got);
    return result;
}

EcuError PortAdapter::writeVector(const std::vector<std::uint8_t>& data)
{
    if (data.empty())
        return 0;
    return write(data.data(), static_cast<std::uint32_t>(data.size()), nullptr);
}

EcuError PortAdapter::write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten)
{
    std::size_t queued = 0;
    EcuError result = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_transmitQueue.size() >= kQueueLimit)
            result = 0x1000;
        else
        {
            queued = std::min<std::size_t>(count, kQueueLimit - m_transmitQueue.size());
            m_transmitQueue.insert(m_transmitQueue.end(), data, data + queued);
            if (queued < count)
                result = 0x1000;
        }
        m_transmitted.notify_all();
    }
    m_monitor.reportFrame(m_monitorSource, 0, data, static_cast<std::uint32_t>(queued), 0);
    if (bytesWritten)
        *bytesWritten = static_cast<std::uint32_t>(queued);
    if (queued > 0)
        transmitQueued();
    return result;
}

void PortAdapter::purgeInput()
{
    const std::lock_guard lock(m_mutex);
    m_receiveQueue.clear();
}

void PortAdapter::settle(std::uint32_t timeout, bool pendingOnly, ulvo::PortCanRunChecker&)
{
    if (!pendingOnly)
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
    purgeInput();
}

void PortAdapter::attachMonitor(std::shared_ptr<ulvo::PortTrafficListener> monitor)
{
    m_monitor.setListener(std::move(monitor));
}

bool PortAdapter::takeTransmitData(std::vector<std::uint8_t>& out, std::size_t count)
{
    std::unique_lock lock(m_mutex);
    if (m_transmitQueue.empty())
        m_transmitted.wait_for(lock, std::chrono::milliseconds(100));
    const std::size_t moved = std::min(count, m_transmitQueue.size());
    out.insert(out.end(), m_transmitQueue.begin(), m_transmitQueue.begin() + std::ptrdiff_t(moved));
    m_transmitQueue.erase(m_transmitQueue.begin(), m_transmitQueue.begin() + std::ptrdiff_t(moved));
    return moved == count;
}

bool PortAdapter::deliverReceived(const std::vector<std::uint8_t>& data)
{
    const std::lock_guard lock(m_mutex);
    if (m_receiveQueue.size() > kQueueLimit)
        return false;
    m_receiveQueue.insert(m_receiveQueue.end(), data.begin(), data.end());
    if (m_receiveQueue.size() >= m_readCount)
        m_received.notify_all();
    return m_receiveQueue.size() <= kQueueLimit;
}

void PortAdapter::clearTransmit()
{
    const std::lock_guard lock(m_mutex);
    m_transmitQueue.clear();
}

} // namespace ulvocom::comms
