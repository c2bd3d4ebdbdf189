#pragma once
// Converts between time and the value of a channel whose value only grows with time, in this
// program always a log's distance channel: how far the vehicle had gone at a time, and when it
// had gone a given distance. A plain value object without locks; its holders serialise it.
#include "log_channelsamplereader.h"

#include <cstdint>
#include <mutex>
#include <utility>

namespace ryn
{

// The placement of one layer: the start of the lap it shows (0 for the whole log), its time
// offset, and its distance offset in metres (exactly 0 for a layer offset by time).
struct LayerOffset
{
    std::int64_t referenceTime = 0;
    std::int64_t timeOffset = 0;
    double distanceOffset = 0.0;
};

// Drops the reader's block and has it deliver the channel's values in metres, interpolated
// linearly; values of a channel whose units are no distance stay as they are.
void prepareDistanceReader(ChannelSampleReader& reader);

class ChannelValueMapper
{
public:
    ChannelValueMapper();

    // Null leaves a mapper that answers 0 to every query.
    void setChannel(const LogChannelPtr& channel);
    const LogChannelPtr& channel() const { return m_mappedChannel; }

    // The value at a time; the last value after the end of the data.
    double valueAtTime(std::int64_t time);
    // The time the channel reaches a value, interpolated and truncated toward zero.
    std::int64_t timeAtValue(double value);
    // The time of the last sample whose value does not exceed the value.
    std::int64_t sampleTimeAtValue(double value);
    // Where a value search starts, from the channel's coarse value index.
    std::uint64_t indexNearValue(double value);
    double referenceValue(const LayerOffset& offset);
    double relativeValueAtTime(std::int64_t time, const LayerOffset& offset);
    std::int64_t timeAtRelativeValue(double relative, const LayerOffset& offset);
    // A time of the main layer as a time of the layer placed by `offset`.
    std::int64_t alignedTime(std::int64_t time, const LayerOffset& offset);

    void swap(ChannelValueMapper& other) noexcept;

private:
    bool boundAndAttached(const ChannelSampleReader& reader) const;
    // Steps 1 to 4 of a value search: the reader positioned at the start, or false.
    bool startValueSearch(double value);

    ChannelSampleReader m_searchReader;
    ChannelSampleReader m_valueReader;
    LogChannelPtr m_mappedChannel;
    LayerOffset m_cachedOffset;
    double m_cachedValue = 0.0;
};

// The mapper a log file rebuilds on its loader thread while other threads map ranges through it.
class LockedChannelValueMapper
{
public:
    void swap(ChannelValueMapper& other);
    // Both ends mapped, b first, and answered smaller first.
    std::pair<std::int64_t, std::int64_t> mapRange(std::pair<std::int64_t, std::int64_t> range,
                                                   const LayerOffset& offset);

private:
    std::mutex m_mutex;
    ChannelValueMapper m_mapper;
};

} // namespace ryn
