#include "ulvocom_logprocessor.h"

#include <algorithm>
#include <cstring>

namespace ulvocom
{

namespace
{

constexpr std::uint32_t kStandardPeriods[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
constexpr std::uint64_t kResampleSlack = std::uint64_t(64) << 20;

std::uint32_t clampToMs(std::int64_t value)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 0x7FFFFFFF));
}

} // namespace

void LogProcessor::resampleChannels()
{
    if (m_type == kLogAndSetup)
    {
        for (auto& channel : m_channels)
            channel->rateCode = rateIndex(double(channel->streamPeriod) / 1000.0);
        return;
    }
    const std::int64_t stored = static_cast<std::int64_t>(m_stored);
    const std::int64_t tick = m_tick;
    const std::int64_t rate = m_logRate;
    std::int64_t runTime = 0;
    if (m_type == 1)
        runTime = m_frameCount == 0 ? 0 : ((std::int64_t(m_frameCount) - 1) * tick / 1000) * rate * 8;
    else if (m_type == 3)
    {
        const auto& first = *m_channels.front();
        const std::int64_t samples = first.width == 0 ? 0 : std::int64_t(first.raw.size() / first.width);
        runTime = rate * tick * samples / 1000;
    }
    else if (stored == 0)
        runTime = 0;
    else if (m_type == 6)
        runTime = ((stored - 1) * tick * 32 / 1000) * rate;
    else if (m_type == kLinearLog)
        runTime = (stored - 1) * tick / 1000;
    else
        runTime = ((stored - 1) * tick / 1000) * rate * 8;
    m_runTime = clampToMs(runTime);
    if (m_runTime == 0)
        throw BadLogFile("Error in log file: Zero run time");

    const double fast = double(m_logRate) * m_tick / 1000.0;
    double slow = m_slow * fast;
    double extra = m_slow * fast;
    if (m_type == 3)
    {
        slow = (m_extra == 0 ? m_slow / 2 : m_slow / 2 + 1) * fast;
        extra = (m_extra / 2) * slow;
    }
    else if (m_type == 6)
    {
        slow = 8 * fast;
        extra = 32 * fast;
    }
    std::uint64_t total = 0;
    std::uint64_t held = 0;
    for (const auto& channel : m_channels)
        held += channel->raw.size();
    m_peakStoreBytes = held;
    for (std::size_t c = 0; c < m_channels.size(); ++c)
    {
        const double period = c < m_fast ? fast : c < m_fast + m_slow ? slow : extra;
        LogChannelFileData& channel = *m_channels[c];
        resampleChannel(channel, period, total);
        held += channel.resampled.size();
        m_peakStoreBytes = std::max(m_peakStoreBytes, held);
        // The samples as read are not needed again.
        held -= channel.raw.size();
        std::vector<std::uint8_t>().swap(channel.raw);
    }
    if (isTaggedType())
    {
        const std::uint32_t step = kStandardPeriods[rateIndex(fast)];
        for (SegmentRecord& segment : m_segments)
            segment.time = static_cast<std::int32_t>(
                std::min<std::int64_t>((std::int64_t(segment.time) + step - 1) / step * step, 0x7FFFFFFF));
    }
    const std::uint32_t slowStep = kStandardPeriods[rateIndex(slow)];
    m_runTime = m_runTime > slowStep ? m_runTime - slowStep : 0;
}

void LogProcessor::resampleChannel(LogChannelFileData& channel, double period, std::uint64_t& total)
{
    channel.rateCode = rateIndex(period);
    channel.hasResampled = true;
    const std::uint32_t step = kStandardPeriods[channel.rateCode];
    const std::uint64_t slots = m_runTime / step > 0 ? m_runTime / step - 1 : 0;
    const std::uint64_t size = slots * channel.width;
    total += size;
    if (size > 8 * m_fileSize || total > 8 * m_fileSize + kResampleSlack)
        throw BadLogFile(ulvo::String("Error in log file: Allocating channel buffer that is significantly "
                                      "larger than the log binary size.  Run-time is probably incorrect.  "
                                      "Requested size: %0, Binary size: %1")
                             .arg(size)
                             .arg(m_fileSize));
    channel.resampled.assign(size, 0);
    if (channel.width == 0 || period <= 0)
        return;
    const std::size_t copy = channel.width == 2 ? 2 : 1;
    for (std::uint64_t t = 0; t < m_runTime; t += step)
    {
        const auto source = static_cast<std::uint64_t>(double(t) / period);
        const std::uint64_t slot = t / step;
        if ((source + 1) * channel.width > channel.raw.size() || (slot + 1) * channel.width > size)
            break;
        std::memcpy(channel.resampled.data() + slot * channel.width,
                    channel.raw.data() + source * channel.width, copy);
    }
}

} // namespace ulvocom
