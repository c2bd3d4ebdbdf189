/*
 * Runs the byte-port operations under one recursive lock and leaves the real work to the virtual
 * methods ending in Locked, which a concrete port supplies. Because the lock is recursive, such a
 * method may call a public one on the same thread. Operations of several steps keep the lock from
 * start to end, sleeps included, so other threads wait for them. Traffic reports take a separate
 * path through the monitor, which has its own lock.
 */
#include "ulvo_port.h"

#include <chrono>
#include <thread>

namespace ulvo
{

namespace
{

constexpr std::uint16_t kTrafficSourceOfByteLinks = 10;
constexpr std::uint32_t kDrainSettleMs = 10;

} // namespace

PortCanRunChecker::~PortCanRunChecker() = default;

MonitoredPort::~MonitoredPort()
{
    m_monitor.setListener(nullptr);
}

void MonitoredPort::attachMonitor(std::shared_ptr<PortTrafficListener> monitor)
{
    m_monitor.setListener(std::move(monitor));
}

void MonitoredPort::reportTraffic(int direction, const void* data, std::uint32_t length, CommsErrors flags)
{
    // The source is fixed here, so monitorSource has no effect on this traffic, unlike in
    // reportTransfer.
    reportFrame(kTrafficSourceOfByteLinks, 0, 0, direction, data, length, flags);
}

void MonitoredPort::reportFrame(std::uint16_t source, std::uint32_t frameId, std::uint8_t frameFlags,
                                int direction, const void* data, std::uint32_t length, CommsErrors flags)
{
    m_monitor.reportFrame(source, PortFrameId{frameId, frameFlags}, direction, data, length,
                          static_cast<int>(flags.bits()));
}

void MonitoredPort::note(const String& text, CommsErrors flags)
{
    m_monitor.reportText(text, static_cast<int>(flags.bits()));
}

PortBase::~PortBase() = default;

bool PortBase::isOpen()
{
    RecursiveLock::ScopedLock hold(m_lock);
    return isOpenLocked();
}

void PortBase::purgeInput()
{
    RecursiveLock::ScopedLock hold(m_lock);
    purgeInputLocked();
}

CommsErrors PortBase::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                           PortCanRunChecker& checker)
{
    RecursiveLock::ScopedLock hold(m_lock);
    return readLocked(buffer, count, bytesRead, checker);
}

CommsErrors PortBase::write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten)
{
    RecursiveLock::ScopedLock hold(m_lock);
    return writeLocked(data, count, bytesWritten);
}

CommsErrors PortBase::write(const std::vector<std::uint8_t>& data)
{
    RecursiveLock::ScopedLock hold(m_lock);
    // Starts at zero because writeLocked may return early without storing a count, as a closed
    // serial port does; a non-empty vector then counts as a short write.
    std::uint32_t written = 0;
    const auto count = static_cast<std::uint32_t>(data.size());
    const CommsErrors result = writeLocked(data.empty() ? nullptr : data.data(), count, &written);
    // A short count replaces the flags from writeLocked: a failure after 3 of 8 bytes comes back
    // as PartialRead alone. Those flags reach the caller only when the counts match.
    if (written != count)
        return CommsError::PartialRead;
    return result;
}

CommsErrors PortBase::readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                 PortCanRunChecker& checker)
{
    RecursiveLock::ScopedLock hold(m_lock);
    return readAppendLocked(buffer, count, checker);
}

void PortBase::drainInput(std::uint32_t timeout, PortCanRunChecker& checker)
{
    RecursiveLock::ScopedLock hold(m_lock);
    drainInputLocked(kDrainSettleMs, timeout, checker);
}

void PortBase::drainPendingInput(std::uint32_t timeout, PortCanRunChecker& checker)
{
    RecursiveLock::ScopedLock hold(m_lock);
    std::this_thread::sleep_for(std::chrono::milliseconds(kDrainSettleMs));
    if (!checker.canRun())
        return;
    // Must start at zero, since statusLocked can fail without setting it; nothing is drained then.
    std::uint32_t queued = 0;
    statusLocked(queued);
    if (queued > 0)
        drainInputLocked(kDrainSettleMs, timeout, checker);
}

CommsErrors PortBase::setTimeout(std::uint32_t milliseconds)
{
    RecursiveLock::ScopedLock hold(m_lock);
    return setTimeoutLocked(milliseconds);
}

CommsErrors PortBase::statusLocked()
{
    std::uint32_t queued = 0;
    return statusLocked(queued);
}

CommsErrors PortBase::readAppendLocked(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                       PortCanRunChecker& checker)
{
    // The buffer grows by the full count first, so that readLocked can write straight into it, and
    // is cut back to what arrived. With 4 bytes present, count 10 and 3 received, it goes to 14
    // and ends at 7. Existing bytes stay in front.
    const std::size_t oldSize = buffer.size();
    buffer.resize(oldSize + count);
    std::uint32_t got = 0;
    CommsErrors result;
    // Short reads without an error are repeated; any error flag ends the loop. If the checker
    // refuses at once, the result is empty flags and an unchanged buffer.
    while (got < count && checker.canRun())
    {
        std::uint32_t step = 0;
        result = readLocked(buffer.data() + oldSize + got, count - got, &step, checker);
        got += step;
        if (got == count || !result.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    buffer.resize(oldSize + got);
    return result;
}

// This default ignores both times and the checker and discards what is waiting in one step.
void PortBase::drainInputLocked(std::uint32_t, std::uint32_t, PortCanRunChecker&)
{
    if (isOpenLocked())
        purgeInputLocked();
}

void PortBase::reportTransfer(int direction, const void* data, std::uint32_t length, CommsErrors flags)
{
    reportFrame(monitorSource(), 0, 0, direction, data, length, flags);
}

} // namespace ulvo
