#pragma once
// The base of a port adapter whose bytes another thread or a callback moves: written bytes wait
// in a transmit queue until that side takes them, and what it delivers waits in a receive queue
// until read. Both queues hold at most 4096 bytes.
#include "ulvocom_commsport.h"

#include "ulvo_porttrafficmonitor.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace ulvocom::comms
{

class PortAdapter : public Port
{
public:
    static constexpr std::size_t kQueueLimit = 4096;

    EcuError open() override { return 0; }
    void close() override {}
    // Waits once, up to 25 ms a byte, for the bytes asked for.
    EcuError read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                  ulvo::PortCanRunChecker& checker) override;
    EcuError readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                        ulvo::PortCanRunChecker& checker) override;
    EcuError writeVector(const std::vector<std::uint8_t>& data) override;
    EcuError write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten) override;
    void purgeInput() override;
    // Sleeps `timeout` first unless only pending bytes are wanted.
    void settle(std::uint32_t timeout, bool pendingOnly, ulvo::PortCanRunChecker& checker) override;
    void attachMonitor(std::shared_ptr<ulvo::PortTrafficListener> monitor) override;
    void setMonitorSource(std::uint16_t source) override { m_monitorSource = source; }

    // The transport's side: up to `count` queued bytes onto the end of `out`, waiting up to
    // 100 ms for the first; true when exactly `count` moved.
    bool takeTransmitData(std::vector<std::uint8_t>& out, std::size_t count);
    // False, nothing queued, when the receive queue is already past its limit.
    bool deliverReceived(const std::vector<std::uint8_t>& data);
    void clearTransmit();

protected:
    // Before every read: a transport that is asked for its data.
    virtual void requestData(std::uint8_t*, std::uint32_t, std::uint32_t*) {}
    // After a write queued bytes.
    virtual void transmitQueued() {}

private:
    std::mutex m_mutex;
    std::condition_variable m_received;
    std::condition_variable m_transmitted;
    std::deque<std::uint8_t> m_receiveQueue;
    std::deque<std::uint8_t> m_transmitQueue;
    std::size_t m_readCount = 0;
    ulvo::PortTrafficMonitor m_monitor;
    std::uint16_t m_monitorSource = 0;
};

} // namespace ulvocom::comms
