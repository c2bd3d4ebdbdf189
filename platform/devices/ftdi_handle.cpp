#include "devices/ftdi_handle.h"

#include <algorithm>
#include <chrono>

namespace platform::devices
{

namespace
{

// One wait on the chip never outlasts this, so a read notices its deadline in time.
constexpr unsigned kFtdiWaitSliceMs = 20;
// A queue query looks for bytes already on their way without blocking the caller.
constexpr unsigned kFtdiQueueProbeMs = 0;
constexpr std::size_t kFtdiQueueProbeBytes = 4096;
// Bytes held for a reader that only ever counts them; the chip keeps the rest.
constexpr std::size_t kFtdiReceivedCap = 65536;

} // namespace

FtdiHandle::FtdiHandle(std::unique_ptr<FtdiChip> chip) : m_chip(std::move(chip)) {}

void FtdiHandle::setTimeouts(unsigned readMs, unsigned writeMs)
{
    m_readTimeout = readMs;
    m_writeTimeout = writeMs;
}

std::size_t FtdiHandle::takeReceived(std::uint8_t* buffer, std::size_t count)
{
    const std::size_t taken = std::min(count, m_received.size());
    std::copy_n(m_received.begin(), taken, buffer);
    m_received.erase(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
}

bool FtdiHandle::read(std::uint8_t* buffer, std::size_t count, std::size_t& got)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_readTimeout);
    got = takeReceived(buffer, count);
    bool waited = false;
    while (got < count)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (waited && left.count() <= 0)
            break;
        const unsigned wait = static_cast<unsigned>(std::clamp<long long>(left.count(), 0, kFtdiWaitSliceMs));
        const int moved = m_chip->readSome(buffer + got, count - got, wait);
        if (moved < 0)
            return false;
        got += static_cast<std::size_t>(moved);
        waited = true;
    }
    return true;
}

bool FtdiHandle::write(const std::uint8_t* data, std::size_t count, std::size_t& written)
{
    written = 0;
    const int moved = m_chip->write(data, count, m_writeTimeout);
    if (moved < 0)
        return false;
    written = static_cast<std::size_t>(moved);
    return true;
}

bool FtdiHandle::queueStatus(std::size_t& count)
{
    count = m_received.size();
    if (count >= kFtdiReceivedCap)
        return true;
    std::uint8_t probe[kFtdiQueueProbeBytes];
    const int moved = m_chip->readSome(probe, sizeof probe, kFtdiQueueProbeMs);
    if (moved < 0)
        return false;
    m_received.insert(m_received.end(), probe, probe + moved);
    count = m_received.size();
    return true;
}

bool FtdiHandle::purgeReceive()
{
    m_received.clear();
    return m_chip->purgeReceive();
}

} // namespace platform::devices
