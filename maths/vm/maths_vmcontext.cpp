// Where a lane lies in its layer: the context that functions of times, distances and laps ask for.
#include "maths_vm.h"

namespace ryn
{

double MathVM::distanceAt(std::int64_t lane)
{
    const std::int64_t time = mappedLaneTime(lane);
    return m_channels ? m_channels->distanceAt(time) : 0.0;
}

bool MathVM::laneLap(std::int64_t lane, MathLap& lap)
{
    const std::int64_t time = mappedLaneTime(lane);
    return m_channels && m_channels->lapAt(time, lap);
}

std::int64_t MathVM::lapIndexAt(std::int64_t lane)
{
    MathLap lap;
    return laneLap(lane, lap) ? lap.index : -1;
}

std::int64_t MathVM::lapStartTime(std::int64_t lane)
{
    MathLap lap;
    return laneLap(lane, lap) ? lap.start : 0;
}

std::int64_t MathVM::lapEndTime(std::int64_t lane)
{
    MathLap lap;
    return laneLap(lane, lap) ? lap.end : 0;
}

double MathVM::lapStartDistance(std::int64_t lane)
{
    MathLap lap;
    return laneLap(lane, lap) ? m_channels->lapStartDistance(static_cast<std::size_t>(lap.index)) : 0.0;
}

double MathVM::lapEndDistance(std::int64_t lane)
{
    MathLap lap;
    return laneLap(lane, lap) ? m_channels->lapEndDistance(static_cast<std::size_t>(lap.index)) : 0.0;
}

std::int64_t MathVM::timeInLap(std::int64_t lane)
{
    MathLap lap;
    const bool found = laneLap(lane, lap);
    return mappedLaneTime(lane) - (found ? lap.start : 0);
}

double MathVM::distanceInLap(std::int64_t lane)
{
    return distanceAt(lane) - lapStartDistance(lane);
}

double MathVM::layerDistance(std::int64_t lane)
{
    if (!m_layersUsed || !m_channels)
        return distanceAt(lane);
    const double distance = distanceAt(lane);
    return distance - m_channels->layerDistanceOffset();
}

std::int64_t MathVM::layerTime(std::int64_t lane)
{
    if (!m_layersUsed || !m_channels)
        return laneTime(lane);
    const std::int64_t time = mappedLaneTime(lane);
    return time - m_channels->layerTimeOrigin();
}

bool MathVM::isLapStart(std::int64_t lane)
{
    MathLap lap;
    if (!laneLap(lane, lap))
        return false;
    const std::int64_t time = mappedLaneTime(lane);
    if (time == lap.start || (time == 0 && lap.index == 0))
        return true;
    // Samples before the first lap belong to it without starting it again.
    if (time < lap.start)
        return false;
    // The first sample of the time base has no previous one and counts as time 0.
    const std::int64_t sample = m_blockStartIndex + lane;
    std::int64_t previous = sample > 0 ? timeAtSample(sample - 1) : 0;
    const std::int32_t layer = m_layersUsed ? selectLaneLayer(lane) : 0;
    if (layer != 0 && m_channels)
        previous = m_channels->mapTime(previous, layer);
    return previous < lap.start;
}

bool MathVM::lapNumbered(std::int64_t lane, std::int64_t index, MathLap& lap)
{
    if (m_layersUsed)
        selectLaneLayer(lane);
    return m_channels && m_channels->lapNumbered(index, lap);
}

double MathVM::timeBasePeriod()
{
    return m_channels && m_channels->hasTimeBase() ? m_channels->timeBasePeriod() : 0.0;
}

MathChannelTiming MathVM::channelOf(const MathValue& lane, const ulvo::String& function)
{
    if ((lane.tag != MathOp::ChannelRef && lane.tag != MathOp::Channel) || !m_channels)
        throw MathVMInvalidArgument(function);
    return m_channels->channelOf(lane);
}

} // namespace ryn
