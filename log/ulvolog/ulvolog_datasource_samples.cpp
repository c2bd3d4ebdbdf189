#include "ulvolog_datasource.h"

#include "log_sampleblock.h"
#include "log_sensorinfo.h"

#include "ulvo_exception.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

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

class LogDataSourceUlvoLog::ReaderLease
{
public:
    explicit ReaderLease(ThreadSlots<UlvoLogReader>& readers) : m_readers(readers), m_reader(readers.take())
    {
        if (!m_reader)
            m_reader = std::make_unique<UlvoLogReader>();
        m_reader->windows.beginOperation();
        m_scope.emplace(m_reader->windows);
    }
    ~ReaderLease()
    {
        m_scope.reset();
        m_readers.giveBack(std::move(m_reader));
    }
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;

    UlvoLogReader& operator*() const { return *m_reader; }

private:
    ThreadSlots<UlvoLogReader>& m_readers;
    std::unique_ptr<UlvoLogReader> m_reader;
    std::optional<UlvoLogWindows::Scope> m_scope;
};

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
    const ReaderLease reader(m_readers);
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
        const auto run = static_cast<std::size_t>(segment - slot.segments.data());
        // This read waits for the check of its stream next, so the run's checks may take every
        // helper.
        postRunChecksAhead(*reader, run, true);
        const std::uint64_t wanted = block.count > total ? block.count - total : 0;
        std::uint64_t streamPosition = position - segment->firstIndex;
        // A read past a run's first samples is most likely one of a reader going through the log,
        // which comes to the next run while the checks of that one run beside it.
        if (streamPosition > 0)
            postRunChecksAhead(*reader, run + 1, false);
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

namespace
{

// Reads of this many samples and more decode each channel's column on a helper of its own.
constexpr std::uint64_t kUlvoSamplesColumnsApart = 8192;
// How far past a short column read its streams' next windows are read ahead: any window reaches
// its end within that many elements.
constexpr std::uint64_t kUlvoSamplesAhead = std::uint64_t(256) << 10;

// Counts a column read while it lasts.
class UlvoSamplesColumnRead
{
public:
    explicit UlvoSamplesColumnRead(std::atomic<int>& reads)
        : m_reads(reads), m_alone(reads.fetch_add(1, std::memory_order_relaxed) == 0)
    {
    }
    ~UlvoSamplesColumnRead() { m_reads.fetch_sub(1, std::memory_order_relaxed); }
    UlvoSamplesColumnRead(const UlvoSamplesColumnRead&) = delete;
    UlvoSamplesColumnRead& operator=(const UlvoSamplesColumnRead&) = delete;

    // No other column read was under way when this one began.
    bool alone() const { return m_alone; }

private:
    std::atomic<int>& m_reads;
    const bool m_alone;
};

std::size_t ulvoSamplesHelperCount()
{
    return std::clamp(std::thread::hardware_concurrency(), 2u, 8u) - 1;
}

// A reader that waits for the checks of a run's streams has them hashed side by side, each on a
// thread: one stream's hash cannot be split, and eight threads took two turns over sixteen.
std::size_t ulvoSamplesCheckerCount()
{
    return std::clamp(std::thread::hardware_concurrency(), 2u, 16u) - 1;
}

// Calls part(data, position, n, done) for each run's share of samples first to first + count - 1
// of the slot, in order, `done` samples before it; an answer below n ends the walk. The number
// of samples walked over.
template<class Part>
std::uint64_t ulvoSamplesWalkSlot(const UlvoLogChannelSlot& slot, std::uint64_t first, std::uint64_t count,
                                  Part&& part)
{
    std::uint64_t done = 0;
    for (const UlvoLogSegment& segment : slot.segments)
    {
        const std::uint64_t at = first + done;
        if (done == count)
            break;
        if (!segment.entry || at < segment.firstIndex || at - segment.firstIndex >= segment.sampleCount)
            continue;
        const std::uint64_t position = at - segment.firstIndex;
        const std::uint64_t n = std::min(count - done, segment.sampleCount - position);
        const std::uint64_t walked = part(segment.entry->stream().data(), position, n, done);
        done += walked;
        if (walked < n)
            break;
    }
    return done;
}

} // namespace

std::uint64_t LogDataSourceUlvoLog::readRealColumns(std::span<const RealColumn> columns, std::uint64_t first,
                                                    std::uint64_t count, ColumnReadHelpers helpers)
{
    // Only what readsSensorColumn accepted; a closed source has no slots.
    for (const RealColumn& column : columns)
        if (!column.sensor || !column.layout || column.channelIndex >= m_slots.size())
            return 0;
    const ReaderLease lease(m_readers);
    UlvoLogReader& reader = *lease;
    const UlvoSamplesColumnRead under(m_columnReads);
    const bool alone = under.alone() && helpers == ColumnReadHelpers::Allowed;
    // The columns' streams are all read soon, beside other column reads too (the pieces of one
    // limits pass): their checks go ahead of the reads that need them.
    postChecksAhead(reader, columns);
    // Beside other column reads the processors are busy already: helpers of this read's own,
    // reading apart or ahead, would only take turns with them.
    if (alone && columns.size() > 1 && count >= kUlvoSamplesColumnsApart)
        return readColumnsApart(reader, columns, first, count);
    if (alone)
    {
        readColumnWindowsAhead(reader, columns, first, count);
        postWindowsAhead(reader, columns, first, count);
    }
    if (!alone)
        for (const RealColumn& column : columns)
            ulvoSamplesWalkSlot(
                m_slots[column.channelIndex], first, count,
                [](const UlvoLogDataBlock& data, std::uint64_t position, std::uint64_t n, std::uint64_t)
                {
                    data.fetchPageStarts(position, n);
                    return n;
                });
    std::uint64_t most = 0;
    for (const RealColumn& column : columns)
        most = std::max(most, readSlotColumn(m_slots[column.channelIndex], column, first, count, !alone));
    return most;
}

std::uint64_t LogDataSourceUlvoLog::readColumnsApart(UlvoLogReader& reader,
                                                     std::span<const RealColumn> columns, std::uint64_t first,
                                                     std::uint64_t count)
{
    // Columns whose channels share a stream (derived channels, one channel asked twice) share its
    // window, so they go in one task.
    const auto blocksOf = [&](const RealColumn& column)
    {
        std::vector<const UlvoLogDataBlock*> blocks;
        ulvoSamplesWalkSlot(m_slots[column.channelIndex], first, count,
                            [&](const UlvoLogDataBlock& data, std::uint64_t, std::uint64_t n, std::uint64_t)
                            {
                                blocks.push_back(&data);
                                return n;
                            });
        return blocks;
    };
    std::vector<std::vector<const UlvoLogDataBlock*>> blocks;
    std::vector<std::vector<std::size_t>> tasks;
    for (std::size_t k = 0; k < columns.size(); ++k)
    {
        std::vector<const UlvoLogDataBlock*> mine = blocksOf(columns[k]);
        std::size_t task = 0;
        for (; task < tasks.size(); ++task)
            if (std::any_of(mine.begin(), mine.end(),
                            [&](const UlvoLogDataBlock* data) {
                                return std::find(blocks[task].begin(), blocks[task].end(), data) !=
                                       blocks[task].end();
                            }))
                break;
        if (task == tasks.size())
        {
            tasks.emplace_back();
            blocks.emplace_back();
        }
        tasks[task].push_back(k);
        blocks[task].insert(blocks[task].end(), mine.begin(), mine.end());
    }
    std::vector<std::uint64_t> read(columns.size(), 0);
    std::vector<std::exception_ptr> failures(tasks.size());
    // The helpers find the windows made: none of them adds one.
    for (const std::vector<const UlvoLogDataBlock*>& taskBlocks : blocks)
        for (const UlvoLogDataBlock* data : taskBlocks)
            reader.windows.of(*data);
    if (!reader.windowReaders)
        reader.windowReaders = std::make_unique<ulvo::HelperThreads>(ulvoSamplesHelperCount());
    reader.windowReaders->run(tasks.size(),
                              [&](std::size_t task)
                              {
                                  const UlvoLogWindows::Scope scope(reader.windows);
                                  try
                                  {
                                      for (const std::size_t k : tasks[task])
                                          read[k] = readSlotColumn(m_slots[columns[k].channelIndex],
                                                                   columns[k], first, count);
                                  }
                                  catch (...)
                                  {
                                      failures[task] = std::current_exception();
                                  }
                              });
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return *std::max_element(read.begin(), read.end());
}

void LogDataSourceUlvoLog::readColumnWindowsAhead(UlvoLogReader& reader, std::span<const RealColumn> columns,
                                                  std::uint64_t first, std::uint64_t count)
{
    std::vector<UlvoLogReader::WindowWanted>& wanted = reader.windowsWanted;
    wanted.clear();
    for (const RealColumn& column : columns)
        ulvoSamplesWalkSlot(
            m_slots[column.channelIndex], first, count,
            [&](const UlvoLogDataBlock& data, std::uint64_t position, std::uint64_t n, std::uint64_t)
            {
                // Channels derived from one stream share its window.
                const bool known =
                    std::any_of(wanted.begin(), wanted.end(),
                                [&](const UlvoLogReader::WindowWanted& each) { return each.data == &data; });
                // needsRead makes the window the helpers then find.
                if (!known && data.needsRead(position, n))
                    wanted.push_back({&data, position, n});
                return n;
            });
    if (wanted.size() < 2)
        return;
    if (!reader.windowReaders)
        reader.windowReaders = std::make_unique<ulvo::HelperThreads>(ulvoSamplesHelperCount());
    reader.windowReaders->run(wanted.size(),
                              [&](std::size_t k)
                              {
                                  const UlvoLogWindows::Scope scope(reader.windows);
                                  wanted[k].data->readAhead(wanted[k].first, wanted[k].count);
                              });
}

void LogDataSourceUlvoLog::postChecksAhead(UlvoLogReader& reader, std::span<const RealColumn> columns)
{
    reader.checksPosted.resize(m_slots.size(), false);
    // In the order the runs are read; each once. Columns are read block by block, so a slot is
    // looked over once only.
    for (std::size_t run = 0; run < m_selectedRuns.size(); ++run)
        for (const RealColumn& column : columns)
        {
            const UlvoLogChannelSlot& slot = m_slots[column.channelIndex];
            const std::vector<UlvoLogSegment>& segments = slot.segments;
            if (reader.checksPosted[column.channelIndex] || run >= segments.size() || !segments[run].entry)
                continue;
            const UlvoLogDataBlock& data = segments[run].entry->stream().data();
            if (data.takeCheck())
                reader.tasksAhead.push_back([&data] { data.check(); });
        }
    for (const RealColumn& column : columns)
        reader.checksPosted[column.channelIndex] = true;
    postAhead(reader, false, false);
}

void LogDataSourceUlvoLog::postAhead(UlvoLogReader& reader, bool soon, bool awaited)
{
    // Made for the first tasks only: readers that find every check taken start no threads.
    if (reader.tasksAhead.empty())
        return;
    if (!reader.aheadReaders)
        reader.aheadReaders =
            std::make_unique<UlvoLogAheadReaders>(ulvoSamplesCheckerCount(), ulvoSamplesHelperCount());
    if (soon)
        reader.aheadReaders->postSoon(reader.tasksAhead);
    else if (awaited)
        reader.aheadReaders->postAwaited(reader.tasksAhead);
    else
        reader.aheadReaders->postLater(reader.tasksAhead);
}

void LogDataSourceUlvoLog::postRunChecksAhead(UlvoLogReader& reader, std::size_t run, bool awaited)
{
    if (reader.runChecksPosted.size() <= run)
        reader.runChecksPosted.resize(m_selectedRuns.size(), false);
    if (run >= reader.runChecksPosted.size() || reader.runChecksPosted[run])
        return;
    reader.runChecksPosted[run] = true;
    // A reader of samples goes through the channels side by side: the checks of the streams of
    // this run it comes to next then run beside the one it waits for. Other runs wait until a
    // read comes near them, as a few values at the cursor need only the run they lie in.
    for (const UlvoLogChannelSlot& slot : m_slots)
    {
        if (run >= slot.segments.size() || !slot.segments[run].entry)
            continue;
        const UlvoLogDataBlock& data = slot.segments[run].entry->stream().data();
        if (data.takeCheck())
            reader.tasksAhead.push_back([&data] { data.check(); });
    }
    postAhead(reader, false, awaited);
}

void LogDataSourceUlvoLog::postWindowsAhead(UlvoLogReader& reader, std::span<const RealColumn> columns,
                                            std::uint64_t first, std::uint64_t count)
{
    for (const RealColumn& column : columns)
        ulvoSamplesWalkSlot(
            m_slots[column.channelIndex], first + count, kUlvoSamplesAhead,
            [&](const UlvoLogDataBlock& data, std::uint64_t position, std::uint64_t n, std::uint64_t)
            {
                if (UlvoLogWindow* window = data.takeAheadWindow(position, n))
                    reader.tasksAhead.push_back([&data, window] { data.readAheadWindow(*window); });
                return n;
            });
    postAhead(reader, true, false);
}

void LogDataSourceUlvoLog::settleReadsAhead()
{
    m_readers.clear();
}

std::uint64_t LogDataSourceUlvoLog::readSlotColumn(const UlvoLogChannelSlot& slot, const RealColumn& column,
                                                   std::uint64_t first, std::uint64_t count,
                                                   bool inPlace) const
{
    // The stored words straight from each run's stream window, or the mapped file, into doubles.
    return ulvoSamplesWalkSlot(
        slot, first, count,
        [&](const UlvoLogDataBlock& data, std::uint64_t position, std::uint64_t n, std::uint64_t done)
        {
            if (inPlace && data.isMapped())
            {
                data.decodeMapped(
                    position, n,
                    [&](const std::uint8_t* stored, std::uint64_t m)
                    { column.sensor->rawWordReals(stored, m, *column.layout, column.out + done); });
                return n;
            }
            std::uint64_t walked = 0;
            while (walked < n)
            {
                const std::span<const std::uint8_t> stored = data.view(position + walked, n - walked);
                const std::uint64_t m = stored.size() / data.elementSize();
                if (m == 0)
                    break;
                column.sensor->rawWordReals(stored.data(), m, *column.layout, column.out + done + walked);
                walked += m;
            }
            return walked;
        });
}

bool LogDataSourceUlvoLog::findSampleIndex(std::uint64_t channelIndex, std::int64_t time,
                                           std::uint64_t* index)
{
    const ReaderLease reader(m_readers);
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
    const ReaderLease reader(m_readers);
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

bool LogDataSourceUlvoLog::keepsOpenedBytes(ulvo::FileLook look)
{
    // Every stream's data lies in the one mapping of the file; data read through the storage
    // cannot tell so cheaply.
    for (const UlvoLogChannelSlot& slot : m_slots)
        for (const UlvoLogSegment& segment : slot.segments)
            if (segment.entry)
                return segment.entry->stream().data().fileKeepsMappedBytes(look);
    return false;
}

} // namespace ryn
