#include "log_channelcolumnreader.h"

#include "log_channelinfo.h"
#include "log_datachannel.h"

#include <algorithm>

namespace ryn
{

ChannelColumnReader::ChannelColumnReader(std::vector<LogChannelPtr> channels, std::uint64_t blockSize)
    : m_blockSize(blockSize == 0 ? 1 : blockSize)
{
    m_lanes.resize(channels.size());
    for (std::size_t k = 0; k < channels.size(); ++k)
    {
        Lane& lane = m_lanes[k];
        lane.reader = ChannelSampleReader(std::move(channels[k]), m_blockSize);
        lane.reader.useRealBlocks();
        lane.reader.readWithoutTimes();
    }
    plan();
}

bool ChannelColumnReader::changed() const
{
    return std::any_of(m_lanes.begin(), m_lanes.end(),
                       [](const Lane& lane) {
                           return lane.reader.channel() &&
                                  lane.reader.channel()->changeCounter() != lane.revision;
                       });
}

void ChannelColumnReader::plan()
{
    for (Lane& lane : m_lanes)
    {
        lane.onePass.reset();
        if (const LogChannelPtr& channel = lane.reader.channel())
        {
            lane.revision = channel->changeCounter();
            lane.onePass = sourceColumnOf(lane.reader);
        }
    }
}

std::optional<SourceColumn> sourceColumnOf(ChannelSampleReader& reader)
{
    const LogChannelPtr& channel = reader.channel();
    if (!channel)
        return std::nullopt;
    reader.reset();
    reader.useRealBlocks();
    const auto* logged = dynamic_cast<const LogDataChannel*>(channel.get());
    if (!logged)
        return std::nullopt;
    ulvo::RCPtr<LogSensorInfo> sensor;
    if (!reader.readsSourceSamples())
    {
        sensor = reader.sensorOfSourceSamples();
        if (!sensor)
            return std::nullopt;
    }
    LogDataSourcePtr source = channel->getSource();
    if (!source)
        return std::nullopt;
    SourceReadLock guard(*source);
    const RawSampleLayout layout = channel->sampleLayout();
    if (sensor ? !source->readsSensorColumn(logged->channelIndex(), layout, *sensor)
               : !source->readsRealColumn(logged->channelIndex(), layout))
        return std::nullopt;
    return SourceColumn{std::move(source), logged->channelIndex(), layout, std::move(sensor)};
}

bool ChannelColumnReader::read(std::uint64_t first)
{
    for (Lane& lane : m_lanes)
    {
        // Left unset: the reads fill what they give, on the threads that read.
        if (!lane.values)
            lane.values = std::make_unique_for_overwrite<double[]>(m_blockSize);
        lane.out = lane.values.get();
    }
    return readLanes(first);
}

bool ChannelColumnReader::readInto(std::uint64_t first, std::span<double* const> outs)
{
    for (std::size_t k = 0; k < m_lanes.size(); ++k)
        m_lanes[k].out = outs[k];
    return readLanes(first);
}

bool ChannelColumnReader::readLanes(std::uint64_t first)
{
    if (changed())
        plan();
    m_first = kNoIndex;
    for (Lane& lane : m_lanes)
        lane.count = 0;
    readOnePass(first);
    bool any = false;
    for (Lane& lane : m_lanes)
    {
        if (!lane.onePass)
            readOwn(lane, first);
        any = any || lane.count != 0;
    }
    m_first = first;
    return any;
}

void ChannelColumnReader::readOnePass(std::uint64_t first)
{
    // One read for each source, however many of its channels are asked for.
    for (SourceLanes& group : m_bySource)
        group.lanes.clear();
    for (std::size_t k = 0; k < m_lanes.size(); ++k)
    {
        if (!m_lanes[k].onePass || first >= m_lanes[k].reader.sampleCount())
            continue;
        LogDataSource* source = m_lanes[k].onePass->source.get();
        auto group = std::find_if(m_bySource.begin(), m_bySource.end(),
                                  [&](const SourceLanes& known) { return known.source == source; });
        if (group == m_bySource.end())
            group = m_bySource.insert(group, SourceLanes{source, {}});
        group->lanes.push_back(k);
    }
    for (const SourceLanes& group : m_bySource)
    {
        if (group.lanes.empty())
            continue;
        m_columns.clear();
        std::uint64_t most = 0;
        for (const std::size_t k : group.lanes)
        {
            m_columns.push_back(m_lanes[k].onePass->column(m_lanes[k].out));
            most = std::max(most, m_lanes[k].reader.sampleCount() - first);
        }
        std::uint64_t n = 0;
        {
            SourceReadLock guard(*group.source);
            n = group.source->readRealColumns(m_columns, first, std::min(m_blockSize, most));
        }
        for (const std::size_t k : group.lanes)
            m_lanes[k].count = std::min(n, m_lanes[k].reader.sampleCount() - first);
    }
}

void ChannelColumnReader::readOwn(Lane& lane, std::uint64_t first)
{
    ChannelSampleReader& reader = lane.reader;
    if (first >= reader.sampleCount())
        return;
    reader.seekIndex(first);
    while (reader.isValid() && lane.count < m_blockSize)
    {
        const SampleBlock& block = reader.block();
        const std::uint64_t from = reader.position();
        const std::uint64_t n = std::min<std::uint64_t>(m_blockSize - lane.count, block.count - from);
        std::copy_n(block.reals.begin() + static_cast<std::ptrdiff_t>(from), n, lane.out + lane.count);
        lane.count += n;
        if (lane.count < m_blockSize && !reader.nextBlock())
            break;
    }
}

} // namespace ryn
