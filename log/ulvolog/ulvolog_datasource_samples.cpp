#include "ulvolog_datasource.h"

#include "log_sampleblock.h"
#include "log_sensorinfo.h"

#include "ulvo_exception.h"

#include <algorithm>

namespace ryn
{

namespace
{

void ulvoSamplesShiftTimes(SampleBlock& block, std::uint64_t from, std::uint64_t count, std::int64_t shift)
{
    for (std::uint64_t k = from; k < from + count; ++k)
        if (__builtin_add_overflow(block.times[k], shift, &block.times[k]))
            throw ulvo::Exception(L"Timestamp out of range");
}

} // namespace

// The segment holding the index; past the end, the last. Empty segments hold nothing, so a
// channel missing from the first run starts in the run that has it.
const UlvoLogSegment* LogDataSourceUlvoLog::segmentOfIndex(const UlvoLogChannelSlot& slot,
                                                           std::uint64_t index) const
{
    if (slot.segments.empty())
        return nullptr;
    for (const UlvoLogSegment& segment : slot.segments)
        if (index >= segment.firstIndex && index - segment.firstIndex < segment.sampleCount)
            return &segment;
    return &slot.segments.back();
}

const UlvoLogSegment* LogDataSourceUlvoLog::segmentOfTime(const UlvoLogChannelSlot& slot,
                                                          std::int64_t time) const
{
    const auto& segments = slot.segments;
    if (segments.size() <= 1)
        return segments.empty() ? nullptr : &segments.front();
    const auto bound = std::partition_point(segments.begin(), segments.end(),
                                            [time](const UlvoLogSegment& s) { return s.runStart < time; });
    if (bound == segments.end())
        return &segments.back();
    if (bound == segments.begin() || bound->runStart == time)
        return &*bound;
    return &*(bound - 1);
}

std::uint64_t LogDataSourceUlvoLog::readSamples(std::uint64_t channelIndex, SampleBlock& block,
                                                std::uint64_t* nextIndex)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    std::uint64_t position = block.firstIndex;
    if (nextIndex)
        *nextIndex = position;
    if (channelIndex >= m_slots.size())
        return 0;
    const UlvoLogChannelSlot& slot = m_slots[channelIndex];
    const UlvoLogSegment* segment = segmentOfIndex(slot, position);
    if (!segment)
        return 0;
    std::uint64_t total = 0;
    for (const UlvoLogSegment* end = slot.segments.data() + slot.segments.size(); segment != end; ++segment)
    {
        if (!segment->entry || segment->firstIndex > position)
            continue;
        const std::uint64_t wanted = block.count > total ? block.count - total : 0;
        std::uint64_t streamPosition = position - segment->firstIndex;
        const std::uint64_t read = segment->entry->readSamples(block, streamPosition, total);
        if (!block.times.empty())
            ulvoSamplesShiftTimes(block, total, read, segment->runStart);
        position = streamPosition + segment->firstIndex;
        total += read;
        if (read == wanted)
            break;
    }
    if (nextIndex)
        *nextIndex = position;
    return total;
}

bool LogDataSourceUlvoLog::readsSensorColumn(std::uint64_t channelIndex, const RawSampleLayout& layout,
                                             const LogSensorInfo& sensor)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    if (channelIndex >= m_slots.size() || !sensor.decodesRawWordsToReals(layout))
        return false;
    // Each run's stream stores one raw word a sample, as readSamples' raw bytes hold them.
    const auto& segments = m_slots[channelIndex].segments;
    return std::all_of(segments.begin(), segments.end(),
                       [&](const UlvoLogSegment& segment) {
                           return !segment.entry ||
                                  segment.entry->stream().data().elementSize() == layout.recordSize;
                       });
}

std::uint64_t LogDataSourceUlvoLog::readRealColumns(std::span<const RealColumn> columns, std::uint64_t first,
                                                    std::uint64_t count)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    std::uint64_t most = 0;
    for (const RealColumn& column : columns)
    {
        // Only what readsSensorColumn accepted; a closed source has no slots.
        if (!column.sensor || !column.layout || column.channelIndex >= m_slots.size())
            return 0;
        most = std::max(most, readSlotColumn(m_slots[column.channelIndex], column, first, count));
    }
    return most;
}

std::uint64_t LogDataSourceUlvoLog::readSlotColumn(const UlvoLogChannelSlot& slot, const RealColumn& column,
                                                   std::uint64_t first, std::uint64_t count) const
{
    std::uint64_t done = 0;
    for (const UlvoLogSegment& segment : slot.segments)
    {
        const std::uint64_t at = first + done;
        if (done == count)
            break;
        if (!segment.entry || at < segment.firstIndex || at - segment.firstIndex >= segment.sampleCount)
            continue;
        const UlvoLogDataBlock& data = segment.entry->stream().data();
        std::uint64_t position = at - segment.firstIndex;
        const std::uint64_t end = position + std::min(count - done, segment.sampleCount - position);
        // The stored words straight from the stream's read-ahead window into doubles.
        while (position < end)
        {
            const std::span<const std::uint8_t> stored = data.view(position, end - position);
            const std::uint64_t n = stored.size() / data.elementSize();
            if (n == 0)
                return done;
            column.sensor->rawWordReals(stored.data(), n, *column.layout, column.out + done);
            position += n;
            done += n;
        }
    }
    return done;
}

bool LogDataSourceUlvoLog::findSampleIndex(std::uint64_t channelIndex, std::int64_t time,
                                           std::uint64_t* index)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    if (channelIndex >= m_slots.size())
        return false;
    const UlvoLogSegment* segment = segmentOfTime(m_slots[channelIndex], time);
    if (!segment)
        return false;
    if (!segment->entry)
    {
        if (index)
            *index = segment->firstIndex;
        return false;
    }
    const UlvoIndexAnswer answer = segment->entry->indexOfTime(time - segment->runStart);
    if (index)
        *index = segment->firstIndex + answer.index.value_or(0);
    return answer.found;
}

std::int64_t LogDataSourceUlvoLog::getSampleTime(std::uint64_t channelIndex, std::uint64_t sampleIndex)
{
    ulvo::RecursiveLock::ScopedLock guard(m_ownLock);
    if (channelIndex >= m_slots.size())
        return 0;
    const UlvoLogSegment* segment = segmentOfIndex(m_slots[channelIndex], sampleIndex);
    if (!segment)
        return 0;
    if (!segment->entry || sampleIndex < segment->firstIndex)
        return segment->runStart;
    // A stream without a time answers 0, so the run start; past the end, its last time.
    return segment->entry->timeOfIndex(sampleIndex - segment->firstIndex).second + segment->runStart;
}

} // namespace ryn
