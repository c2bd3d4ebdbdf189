/*
 * Serves one logged channel by passing requests, with the channel's index, to its data source. A
 * request visits the source through a weak link, and sample reads and index or time lookups then
 * take its read lock; a source that has gone yields zero or false. Fixed-rate channels answer time
 * and index questions from a period and count taken at construction, but still read samples
 * through the source. The null kind has no source and fills its blocks itself.
 */
#include "log_datachannel.h"

#include "log_channelinfo.h"
#include "log_datasource.h"
#include "log_fixedrate.h"
#include "log_sampleblock.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <optional>

namespace ryn
{

namespace
{

// Runs in a member initialiser, so a variable rate ends construction before the sample count is
// read. That order relies on m_period being declared before m_sampleCount.
std::int64_t variableRateRefused(const LogChannelInfoPtr& info, const char* message)
{
    const LogRate rate = info ? info->getDataType() : LogRate();
    if (rate.kind() == LogRate::Kind::Variable)
        throw ulvo::Exception(ulvo::translate(message));
    return rate.periodNs();
}

} // namespace

LogDataChannel::LogDataChannel(LogDataSource* source, LogChannelInfoPtr info, std::uint64_t channelIndex)
    : LogChannel(std::move(info), source), m_channelIndex(channelIndex)
{
}

std::uint64_t LogDataChannel::readSamples(SampleBlock& block, std::uint64_t* nextIndex)
{
    // Set first, so that each early return below leaves the caller at the sample it asked for.
    if (nextIndex)
        *nextIndex = block.firstIndex;
    // Readers stepping through channels of several rates ask past the shorter ones' ends for
    // most of their blocks.
    const std::uint64_t end = m_fixedEnd.load(std::memory_order_acquire);
    // With a fixed end of 500, a read from 500 returns here and one from 499 goes on to the
    // source. The stored end holds only until the channel is detached, hence the last test.
    if (end != kEndUnknown && block.firstIndex >= end && !isDetached())
        return 0;
    // Entered without a counted reference: readers of many blocks then share no count.
    const SourceVisit visit(sourceLink());
    LogDataSource* source = visit.source();
    if (!source)
        return 0;
    // Declared after the visit, so the lock, which lives inside the source, is released while the
    // source is still held.
    SourceReadLock guard(*source);
    const std::uint64_t delivered = source->readSamples(m_channelIndex, block, nextIndex);
    // Asked only after an empty read, under the read lock that fixedSampleEnd requires. A log that
    // may grow answers none, so its next empty read asks again.
    if (delivered == 0 && end == kEndUnknown && !isDetached())
        if (const std::optional<std::uint64_t> fixed = source->fixedSampleEnd(m_channelIndex))
            m_fixedEnd.store(*fixed, std::memory_order_release);
    return delivered;
}

bool LogDataChannel::findSampleIndex(std::int64_t time, std::uint64_t* index)
{
    const SourceVisit visit(sourceLink());
    LogDataSource* source = visit.source();
    if (!source)
        return false;
    SourceReadLock guard(*source);
    return source->findSampleIndex(m_channelIndex, time, index);
}

std::int64_t LogDataChannel::getSampleTime(std::uint64_t index)
{
    const SourceVisit visit(sourceLink());
    LogDataSource* source = visit.source();
    if (!source)
        return 0;
    SourceReadLock guard(*source);
    return source->getSampleTime(m_channelIndex, index);
}

bool LogDataChannel::hasData()
{
    return sampleCount() != 0;
}

bool LogDataChannel::onChannelChanged(LogChannel*)
{
    return false;
}

std::int64_t LogDataChannel::getEndTime()
{
    const SourceVisit visit(sourceLink());
    LogDataSource* source = visit.source();
    return source ? source->getEndTime(*this) : 0;
}

bool LogDataChannel::getStoredRange(std::uint64_t* first, std::uint64_t* second)
{
    const SourceVisit visit(sourceLink());
    LogDataSource* source = visit.source();
    return source && source->getStoredRange(*this, first, second);
}

bool LogDataChannel::isMaths()
{
    return false;
}

LogDataChannelFixedRate::LogDataChannelFixedRate(LogDataSource* source, LogChannelInfoPtr info,
                                                 std::uint64_t channelIndex)
    : LogDataChannel(source, info, channelIndex),
      m_period(variableRateRefused(info, "LogDataChannelFixedRate: Variable rate channel.")),
      m_sampleCount(info->sampleCount())
{
}

bool LogDataChannelFixedRate::findSampleIndex(std::int64_t time, std::uint64_t* index)
{
    return fixedrate::indexOfTime(time, m_period, m_sampleCount, index);
}

std::int64_t LogDataChannelFixedRate::getSampleTime(std::uint64_t index)
{
    return fixedrate::timeOfIndexSaturated(index, m_period);
}

// Time of the index past the last sample: for 100 samples, index 100 rather than 99.
std::int64_t LogDataChannelFixedRate::getEndTime()
{
    return fixedrate::timeOfIndexSaturated(m_sampleCount, m_period);
}

NullChannel::NullChannel(LogChannelInfoPtr info)
    : LogChannel(info, nullptr),
      m_period(variableRateRefused(info, "NullChannel: Cannot be a variable rate channel.")),
      m_sampleCount(info->sampleCount())
{
}

// Clears the buffers in full, not just the part delivered. With 10 samples, a read of 4 from index
// 8 delivers 2 and sets the next index to 10; one from index 12 delivers none and leaves it at 12.
std::uint64_t NullChannel::readSamples(SampleBlock& block, std::uint64_t* nextIndex)
{
    std::fill(block.rawBytes.begin(), block.rawBytes.end(), 0);
    std::fill(block.times.begin(), block.times.end(), 0);
    std::fill(block.values.begin(), block.values.end(), PackedVar());
    std::uint64_t index = block.firstIndex;
    std::uint64_t delivered = 0;
    for (; delivered < block.count && index < m_sampleCount; ++delivered, ++index)
    {
        if (block.times.empty())
            continue;
        const auto time = fixedrate::timeOfIndex(index, m_period);
        // Tested before the write and before either counter moves: a times buffer of 3 for a count
        // of 5 delivers 3, and the next index names the first sample left out.
        if (!time || delivered >= block.times.size())
            break;
        block.times[delivered] = *time;
    }
    if (nextIndex)
        *nextIndex = index;
    return delivered;
}

bool NullChannel::findSampleIndex(std::int64_t time, std::uint64_t* index)
{
    return fixedrate::indexOfTime(time, m_period, m_sampleCount, index);
}

std::int64_t NullChannel::getSampleTime(std::uint64_t index)
{
    return fixedrate::timeOfIndexSaturated(index, m_period);
}

bool NullChannel::hasData()
{
    return m_sampleCount != 0;
}

bool NullChannel::onChannelChanged(LogChannel*)
{
    return false;
}

std::int64_t NullChannel::getEndTime()
{
    return fixedrate::timeOfIndexSaturated(m_sampleCount, m_period);
}

bool NullChannel::getStoredRange(std::uint64_t* first, std::uint64_t* second)
{
    if (first)
        *first = 0;
    if (second)
        *second = 0;
    return true;
}

bool NullChannel::isMaths()
{
    return false;
}

} // namespace ryn
