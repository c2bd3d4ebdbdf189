/*
 * Reads the same range of sample indexes from many channels, one lane for each channel. plan()
 * splits the lanes into those their sources can deliver together and those that need their own
 * reader, and it runs again when a channel's change counter moves. readLanes then fills the first
 * kind from blocks read ahead or by a direct pass, and the second kind through readOwn. After
 * enough consecutive blocks noteStep starts the read-ahead, whose helpers share the plan; it is
 * therefore replaced as a whole and not edited in place.
 */
#include "log_channelcolumnreader.h"

#include "log_channelinfo.h"
#include "log_columnreadahead.h"
#include "log_datachannel.h"

#include <algorithm>
#include <utility>

namespace ryn
{

namespace
{

// Blocks read one right after another before helpers read the next ones ahead.
constexpr std::uint64_t kStepsBeforeReadAhead = 4;

} // namespace

// A block size of 0 becomes 1, because readAhead divides by it and noteStep steps by it.
ChannelColumnReader::ChannelColumnReader(std::vector<LogChannelPtr> channels, std::uint64_t blockSize)
    : m_blockSize(blockSize == 0 ? 1 : blockSize)
{
    // A null channel keeps its lane, so column(k) still belongs to channels[k]; its count stays 0.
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

// Defined here and not in the header, where ColumnReadAhead is only declared and unique_ptr could
// not delete it.
ChannelColumnReader::~ChannelColumnReader() = default;
ChannelColumnReader::ChannelColumnReader(ChannelColumnReader&& other) noexcept = default;
ChannelColumnReader& ChannelColumnReader::operator=(ChannelColumnReader&& other) noexcept = default;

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
    // Helpers that read ahead read with the plan before.
    m_readAhead.reset();
    // The run of consecutive blocks starts over, so helpers return only after a new one.
    // m_readAheadRefused is deliberately not touched: a refusal outlasts the plan.
    m_steps = 0;
    auto onePass = std::make_shared<OnePass>();
    onePass->blockSize = m_blockSize;
    for (std::size_t k = 0; k < m_lanes.size(); ++k)
    {
        Lane& lane = m_lanes[k];
        lane.onePass.reset();
        const LogChannelPtr& channel = lane.reader.channel();
        if (!channel)
            continue;
        // Taken before the channel's layout is examined, so a change made after this point shows
        // as a difference at the next read.
        lane.revision = channel->changeCounter();
        lane.onePass = sourceColumnOf(lane.reader);
        if (!lane.onePass)
            continue;
        // One read for each source, however many of its channels are asked for.
        LogDataSource* source = lane.onePass->source.get();
        auto group = std::find_if(onePass->groups.begin(), onePass->groups.end(),
                                  [&](const auto& known) { return known.first == source; });
        if (group == onePass->groups.end())
            group = onePass->groups.insert(group, {source, {}});
        // Groups hold member numbers, not lane numbers. For channels A, null, A, B (by source),
        // lanes is {0, 2, 3}, A's group is {0, 1} and B's is {2}. The raw source pointer in a
        // group stays valid because columns holds a counted one.
        group->second.push_back(onePass->lanes.size());
        onePass->lanes.push_back(k);
        onePass->columns.push_back(*lane.onePass);
        onePass->sampleCounts.push_back(lane.reader.sampleCount());
    }
    m_outs.resize(onePass->lanes.size());
    m_counts.resize(onePass->lanes.size());
    m_onePass = std::move(onePass);
}

std::optional<SourceColumn> sourceColumnOf(ChannelSampleReader& reader)
{
    const LogChannelPtr& channel = reader.channel();
    if (!channel)
        return std::nullopt;
    // Done before the checks below, so the reader is left reset and on real blocks even when no
    // column is offered.
    reader.reset();
    reader.useRealBlocks();
    const auto* logged = dynamic_cast<const LogDataChannel*>(channel.get());
    if (!logged)
        return std::nullopt;
    ulvo::RCPtr<LogSensorInfo> sensor;
    // Samples that are not the source's own can still go in the pass if a sensor derives them;
    // without one the reader must do the work itself.
    if (!reader.readsSourceSamples())
    {
        sensor = reader.sensorOfSourceSamples();
        if (!sensor)
            return std::nullopt;
    }
    LogDataSourcePtr source = channel->getSource();
    if (!source)
        return std::nullopt;
    // Held across the layout and the question about it, so both describe the same state of the
    // source. Moving the pointer out below is fine for the guard: the returned column keeps the
    // source alive.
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
    return readLanes(first, true);
}

bool ChannelColumnReader::readInto(std::uint64_t first, std::span<double* const> outs)
{
    // outs needs an entry for every lane, null channels included.
    for (std::size_t k = 0; k < m_lanes.size(); ++k)
        m_lanes[k].out = outs[k];
    return readLanes(first, false);
}

bool ChannelColumnReader::readLanes(std::uint64_t first, bool ownBuffers)
{
    if (changed())
        plan();
    // Cleared until the read is done, so an exception from the reads below leaves first() at
    // kNoIndex.
    const std::uint64_t before = std::exchange(m_first, kNoIndex);
    for (Lane& lane : m_lanes)
    {
        // The previous block may have left this pointing into the helpers' ring.
        lane.at = lane.out;
        lane.count = 0;
    }
    // Blocks read ahead sit in the helpers' ring: only a caller that reads into the reader's own
    // buffers is handed them.
    if (!ownBuffers)
        m_readAhead.reset();
    if (!ownBuffers || !takeReadAhead(first))
        readOnePass(first);
    bool any = false;
    for (Lane& lane : m_lanes)
    {
        if (!lane.onePass)
            readOwn(lane, first);
        any = any || lane.count != 0;
    }
    if (ownBuffers)
        noteStep(before, first);
    m_first = first;
    return any;
}

void ChannelColumnReader::OnePass::read(std::uint64_t first, std::uint64_t count, double* const* outs,
                                        std::uint64_t* counts, std::vector<RealColumn>& scratch,
                                        ColumnReadHelpers helpers) const
{
    for (const auto& [source, members] : groups)
    {
        scratch.clear();
        std::uint64_t most = 0;
        for (const std::size_t j : members)
        {
            counts[j] = 0;
            // A member that has already ended takes no part; the check also keeps the unsigned
            // subtraction below from wrapping.
            if (first >= sampleCounts[j])
                continue;
            scratch.push_back(columns[j].column(outs[j]));
            most = std::max(most, sampleCounts[j] - first);
        }
        if (scratch.empty())
            continue;
        std::uint64_t n = 0;
        {
            SourceReadLock guard(*source);
            // With count 2048, first 4096 and members of 5000 and 4500 samples, 904 are requested,
            // and the counts become 904 and 404.
            n = source->readRealColumns(scratch, first, std::min(count, most), helpers);
        }
        for (const std::size_t j : members)
            if (first < sampleCounts[j])
                counts[j] = std::min(n, sampleCounts[j] - first);
    }
}

std::uint64_t ChannelColumnReader::OnePass::readAhead(std::uint64_t first, std::uint64_t count,
                                                      double* values, std::uint64_t stride,
                                                      std::uint64_t* counts) const
{
    // Each helper with lists of its own: the fill runs on one thread at a time.
    thread_local std::vector<RealColumn> scratch;
    thread_local std::vector<double*> outs;
    outs.resize(lanes.size());
    for (std::size_t j = 0; j < outs.size(); ++j)
        outs[j] = values + j * stride;
    // Each stretch on one helper, the stretches side by side: the source's own helpers would
    // only take turns with them.
    read(first, count, outs.data(), counts, scratch, ColumnReadHelpers::None);
    // A read that came short may have come short where reads of the blocks one by one do not:
    // the blocks from the one it ended in are read again by the reader.
    std::uint64_t good = (count + blockSize - 1) / blockSize;
    for (std::size_t j = 0; j < lanes.size(); ++j)
    {
        const std::uint64_t wanted = first < sampleCounts[j] ? std::min(count, sampleCounts[j] - first) : 0;
        // A member that simply ends inside the stretch is not short, as wanted allows for it. With
        // blocks of 2048 and a stretch of 8192, a member that gave only 5000 leaves 5000 / 2048 =
        // 2 good blocks out of 4.
        if (counts[j] < wanted)
            good = std::min(good, counts[j] / blockSize);
    }
    return good;
}

std::uint64_t ChannelColumnReader::OnePass::end() const
{
    return sampleCounts.empty() ? 0 : *std::max_element(sampleCounts.begin(), sampleCounts.end());
}

void ChannelColumnReader::readOnePass(std::uint64_t first)
{
    const OnePass& onePass = *m_onePass;
    // Translates member numbers to lanes on the way in, and back again for the counts after the
    // read.
    for (std::size_t j = 0; j < onePass.lanes.size(); ++j)
        m_outs[j] = m_lanes[onePass.lanes[j]].out;
    onePass.read(first, m_blockSize, m_outs.data(), m_counts.data(), m_columns, ColumnReadHelpers::Allowed);
    for (std::size_t j = 0; j < onePass.lanes.size(); ++j)
        m_lanes[onePass.lanes[j]].count = m_counts[j];
}

bool ChannelColumnReader::takeReadAhead(std::uint64_t first)
{
    if (!m_readAhead)
        return false;
    // No block here does not end the read-ahead: the caller reads this one directly and the
    // helpers stay.
    const std::optional<ColumnReadAhead::Block> block = m_readAhead->take(first);
    if (!block)
        return false;
    // Read before the file may have changed: what it held then may no longer be the log's. A
    // full look costs a system call, once for each of the helpers' reads; a quick one before
    // every block finds a cut since.
    if (!onePassFilesUnchanged(block->newlyRead ? ulvo::FileLook::Full : ulvo::FileLook::Quick))
    {
        // No lane points at the taken block yet, so the ring can go. The caller then reads the
        // block directly, and the flag stops noteStep from starting helpers again.
        m_readAhead.reset();
        m_readAheadRefused = true;
        return false;
    }
    const OnePass& onePass = *m_onePass;
    for (std::size_t j = 0; j < onePass.lanes.size(); ++j)
    {
        Lane& lane = m_lanes[onePass.lanes[j]];
        // Points into the ring without copying. The count covers the helper's whole stretch, so
        // the block's offset is taken off: 5000 samples leave 904 at offset 4096 and none at 6144.
        lane.at = block->values + j * block->stride;
        lane.count =
            block->counts[j] > block->offset ? std::min(m_blockSize, block->counts[j] - block->offset) : 0;
    }
    return true;
}

void ChannelColumnReader::noteStep(std::uint64_t before, std::uint64_t first)
{
    // Blocks of 2048 read at 0, 2048, 4096, 6144 and 8192 give steps 0 to 4, so helpers start at
    // the fifth. A jump or a repeated block sets the count back to 0.
    m_steps = before != kNoIndex && first == before + m_blockSize ? m_steps + 1 : 0;
    // The full look at the files comes last, so its cost is paid only when everything else permits
    // read-ahead.
    if (m_readAhead || m_readAheadRefused || m_steps < kStepsBeforeReadAhead || m_onePass->lanes.empty() ||
        !onePassFilesUnchanged(ulvo::FileLook::Full))
        return;
    // The lambda holds its own share of the plan, so the plan outlives any replacement of
    // m_onePass while helpers use it.
    m_readAhead = std::make_unique<ColumnReadAhead>(
        [onePass = m_onePass](std::uint64_t from, std::uint64_t count, double* values, std::uint64_t stride,
                              std::uint64_t* counts)
        { return onePass->readAhead(from, count, values, stride, counts); },
        m_onePass->lanes.size(), m_blockSize, m_onePass->end(), first, ColumnReadAhead::helperCount());
}

bool ChannelColumnReader::onePassFilesUnchanged(ulvo::FileLook look) const
{
    return std::all_of(m_onePass->groups.begin(), m_onePass->groups.end(),
                       [look](const auto& group) { return group.first->keepsOpenedBytes(look); });
}

// Expects lane.count to be 0 and lane.out to be set, as readLanes leaves them.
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
        // The reader's blocks need not line up with the request: from position 300 in a block of
        // 2048, 1748 samples are copied, then 300 from the next.
        const std::uint64_t n = std::min<std::uint64_t>(m_blockSize - lane.count, block.count - from);
        std::copy_n(block.reals.begin() + static_cast<std::ptrdiff_t>(from), n, lane.out + lane.count);
        lane.count += n;
        // Moves on only while samples are still needed, so a full lane does not load a block it
        // would not use.
        if (lane.count < m_blockSize && !reader.nextBlock())
            break;
    }
}

} // namespace ryn
