#pragma once
// The byte-port family: a monitored root, and the byte-port interface behind one recursive lock
// so that a worker thread and the user interface can share a port.
#include "ulvo_commserror.h"
#include "ulvo_guarded.h"
#include "ulvo_lock.h"
#include "ulvo_porttrafficmonitor.h"
#include "ulvo_refcount.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{

// Asked before each read step so that another thread can end a long read.
class PortCanRunChecker
{
public:
    virtual ~PortCanRunChecker();
    virtual bool canRun() = 0;
};

class PortCanRunCheckerAlways : public PortCanRunChecker
{
public:
    bool canRun() override { return true; }
};

// Follows a flag that its owner clears, possibly from another thread.
class PortCanRunCheckerBool : public PortCanRunChecker
{
public:
    explicit PortCanRunCheckerBool(const std::atomic<bool>& flag) : m_flag(flag) {}
    bool canRun() override { return m_flag.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>& m_flag;
};

inline constexpr int kTrafficSentDirection = 0;
inline constexpr int kTrafficReceivedDirection = 1;

class MonitoredPort : public RefCountedGuardedObject
{
public:
    ~MonitoredPort() override;

    void attachMonitor(std::shared_ptr<PortTrafficListener> monitor);
    // Byte traffic without identifier, source 10.
    void reportTraffic(int direction, const void* data, std::uint32_t length, CommsErrors flags);
    void reportFrame(std::uint16_t source, std::uint32_t frameId, std::uint8_t frameFlags, int direction,
                     const void* data, std::uint32_t length, CommsErrors flags);
    // A text line; non-empty flags make it an error note.
    void note(const String& text, CommsErrors flags = {});

    std::uint16_t monitorSource() const { return m_monitorSource; }
    void setMonitorSource(std::uint16_t source) { m_monitorSource = source; }

protected:
    MonitoredPort() = default;

private:
    PortTrafficMonitor m_monitor;
    std::uint16_t m_monitorSource = 0;
};

class PortBase : public MonitoredPort
{
public:
    ~PortBase() override;

    bool isOpen();
    void purgeInput();
    CommsErrors read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                     PortCanRunChecker& checker);
    CommsErrors write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten);
    // Exactly PartialRead when fewer bytes than the vector holds were written.
    CommsErrors write(const std::vector<std::uint8_t>& data);
    CommsErrors readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                           PortCanRunChecker& checker);
    void drainInput(std::uint32_t timeout, PortCanRunChecker& checker);
    // Waits briefly for stragglers and drains them when any arrived.
    void drainPendingInput(std::uint32_t timeout, PortCanRunChecker& checker);
    CommsErrors setTimeout(std::uint32_t milliseconds);

    // Time on the wire of one character in milliseconds.
    virtual double byteTime() = 0;
    // The current read time-out in milliseconds.
    virtual std::uint32_t timeout() = 0;

protected:
    PortBase() = default;

    RecursiveLock& portLock() { return m_lock; }

    // Called with the port lock held.
    virtual bool isOpenLocked() = 0;
    // Current error flags and the number of received bytes waiting.
    virtual CommsErrors statusLocked(std::uint32_t& bytesQueued) = 0;
    CommsErrors statusLocked();
    virtual void purgeInputLocked() = 0;
    // bytesRead may be null.
    virtual CommsErrors readLocked(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                                   PortCanRunChecker& checker) = 0;
    // bytesWritten may be null.
    virtual CommsErrors writeLocked(const std::uint8_t* data, std::uint32_t count,
                                    std::uint32_t* bytesWritten) = 0;
    virtual CommsErrors readAppendLocked(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                         PortCanRunChecker& checker);
    virtual void drainInputLocked(std::uint32_t settleMs, std::uint32_t timeout, PortCanRunChecker& checker);
    virtual CommsErrors setTimeoutLocked(std::uint32_t milliseconds) = 0;

    // The port's own transfers, reported under monitorSource without identifier.
    void reportTransfer(int direction, const void* data, std::uint32_t length, CommsErrors flags);

private:
    RecursiveLock m_lock;
};

} // namespace ulvo
