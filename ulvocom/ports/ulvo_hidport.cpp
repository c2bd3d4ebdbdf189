/*
 * Carries a byte stream over fixed-size HID reports, of which byte 0 is the report id and the rest
 * payload. Writes are split into zero-padded reports, and reads gather payloads until the
 * requested count is reached. Both work through report buffers that open sizes from the device's
 * lengths, so those buffers fit only the interface opened last. The port lock guards the device
 * and the buffers.
 */
#include "ulvo_hidport.h"

#include <algorithm>

namespace ulvo
{

namespace
{

// The ECU interfaces answer within a few USB frames; a report later than this is lost traffic.
constexpr std::uint32_t kHidDefaultReadTimeoutMs = 100;
constexpr double kHidByteTime = 5.0;
// Together with the wait below this limits a purge to about 4 x 2 = 8 ms of waiting.
constexpr unsigned kHidPurgeReports = 4;
constexpr unsigned kHidPurgeWaitMs = 2;

} // namespace

HidPort::HidPort() : m_readTimeout(kHidDefaultReadTimeoutMs) {}

HidPort::~HidPort()
{
    RecursiveLock::ScopedLock hold(portLock());
    closeLocked();
}

CommsErrors HidPort::open(const String& path)
{
    RecursiveLock::ScopedLock hold(portLock());
    closeLocked();
    m_devicePath = path;
    if (m_device.openForIo(path) != kHidSuccess)
    {
        closeLocked();
        return CommsError::Failed;
    }
    m_outputReport.assign(m_device.outputReportLength(), 0);
    m_inputReport.assign(m_device.inputReportLength(), 0);
    // Has to follow the sizing of m_inputReport, because purging reads whole reports into it.
    purgeInputLocked();
    return {};
}

void HidPort::close()
{
    RecursiveLock::ScopedLock hold(portLock());
    closeLocked();
}

void HidPort::closeLocked()
{
    // The result is ignored, since closing a port that is not open is normal here.
    m_device.close();
}

bool HidPort::isDevicePresent()
{
    RecursiveLock::ScopedLock hold(portLock());
    return m_device.isOpen() && platform::devices::hidSystem()->exists(m_devicePath.ToStdString(wxConvUTF8));
}

double HidPort::byteTime()
{
    return kHidByteTime;
}

std::uint32_t HidPort::timeout()
{
    return m_readTimeout;
}

bool HidPort::isOpenLocked()
{
    return m_device.isOpen();
}

CommsErrors HidPort::statusLocked(std::uint32_t& bytesQueued)
{
    if (!m_device.isOpen())
        return CommsError::InvalidPort;
    // HidDevice offers no count of waiting bytes, so 0 does not mean that no data has arrived.
    bytesQueued = 0;
    return {};
}

// Overwrites m_inputReport, so payload still needed must be copied out first.
void HidPort::purgeInputLocked()
{
    if (!m_device.isOpen())
        return;
    m_device.flushQueue();
    // Reports already on their way when the queue was flushed.
    for (unsigned i = 0; i < kHidPurgeReports; ++i)
    {
        if (m_device.readReport(m_inputReport.data(), kHidPurgeWaitMs) != kHidSuccess)
            break;
    }
}

CommsErrors HidPort::setTimeoutLocked(std::uint32_t milliseconds)
{
    // Applies to each report and not to a whole read: at 100 ms, a read that needs three reports
    // may take nearly 300 ms.
    m_readTimeout = milliseconds;
    return {};
}

// With 9-byte reports the payload is 8, so a request for 20 bytes takes 8, 8 and 4 from three
// reports. A count of 0 succeeds without reading.
CommsErrors HidPort::readLocked(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                                PortCanRunChecker& checker)
{
    if (!m_device.isOpen())
        return CommsError::InvalidPort;
    const std::uint32_t payload = static_cast<std::uint32_t>(m_inputReport.size()) - 1;
    std::uint32_t got = 0;
    // The checker is asked between reports, so a stop can take up to one read time-out to be
    // noticed.
    while (got < count && checker.canRun())
    {
        const unsigned result = m_device.readReport(m_inputReport.data(), m_readTimeout);
        if (result != kHidSuccess)
        {
            CommsErrors flags = result == kHidTimeout ? CommsError::Timeout : CommsError::Failed;
            if (got > 0)
                flags |= CommsError::PartialRead;
            purgeInputLocked();
            // Reports 0 even if earlier reports were copied; PartialRead is the only sign of them.
            if (bytesRead)
                *bytesRead = 0;
            reportTransfer(kTrafficReceivedDirection, nullptr, 0, flags);
            return flags;
        }
        // The rest of a report beyond what was asked for is dropped.
        const std::uint32_t taken = std::min(count - got, payload);
        std::copy_n(m_inputReport.begin() + 1, taken, buffer + got);
        got += taken;
    }
    // Reached only when the checker ended the loop. Here bytesRead does give the bytes copied so
    // far, and the input is not purged.
    if (got < count)
    {
        const CommsErrors flags =
            got > 0 ? CommsError::Timeout | CommsError::PartialRead : CommsError::Timeout;
        if (bytesRead)
            *bytesRead = got;
        reportTransfer(kTrafficReceivedDirection, nullptr, 0, flags);
        return flags;
    }
    if (bytesRead)
        *bytesRead = count;
    reportTransfer(kTrafficReceivedDirection, buffer, count, {});
    return {};
}

CommsErrors HidPort::writeLocked(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten)
{
    if (!m_device.isOpen())
        return CommsError::InvalidPort;
    const std::uint32_t payload = static_cast<std::uint32_t>(m_outputReport.size()) - 1;
    std::uint32_t sent = 0;
    while (sent < count)
    {
        const std::uint32_t part = std::min(count - sent, payload);
        // Clears what the previous part left behind. Byte 0 stays 0, the id for devices without
        // numbered reports, and a short last part is padded: 20 bytes at payload 8 go out as 8, 8
        // and 4 plus four zeros.
        std::fill(m_outputReport.begin(), m_outputReport.end(), 0);
        std::copy_n(data + sent, part, m_outputReport.begin() + 1);
        if (m_device.writeReport(m_outputReport.data()) != kHidSuccess)
        {
            reportTransfer(kTrafficSentDirection, nullptr, 0, CommsError::Failed);
            // Counts the data bytes of the reports that went out before the failure, without
            // padding.
            if (bytesWritten)
                *bytesWritten = sent;
            return CommsError::Failed;
        }
        sent += part;
    }
    reportTransfer(kTrafficSentDirection, data, count, {});
    if (bytesWritten)
        *bytesWritten = count;
    return {};
}

} // namespace ulvo
