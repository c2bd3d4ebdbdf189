#include "process_loggerprocessor.h"
#include "process_partworkers.h"

#include "vmf_file.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace ryn::logger
{

namespace
{

constexpr std::size_t kEntrySize = 12;

// Stores whatever is still being stored from the gathered buffers before they go, on every way
// out; a failure there is met by the decoder's next use.
struct SettleOnExit
{
    ChannelSequenceDecoder& decoder;
    ~SettleOnExit()
    {
        try
        {
            decoder.settle();
        }
        catch (...)
        {
        }
    }
};

// Buffers for gathered samples, all there as a run starts. One handed to the decoder's helpers
// comes back once they stored it; the one back last is taken first, as it is the likeliest still
// to be in the caches. They are kept for the next run, whose buffers would otherwise fault their
// pages in afresh.
class GatherBuffers
{
public:
    GatherBuffers(std::size_t count, std::size_t capacity) : m_count(count), m_capacity(capacity)
    {
        {
            const std::lock_guard lock(keptMutex());
            std::vector<std::vector<std::uint8_t>>& kept = keptBuffers();
            while (!kept.empty() && m_free.size() < count)
            {
                if (kept.back().capacity() >= capacity)
                    m_free.push_back(std::move(kept.back()));
                kept.pop_back();
            }
        }
        m_free.resize(count);
        for (std::vector<std::uint8_t>& buffer : m_free)
            buffer.reserve(capacity);
    }
    // The decoder is settled first: no helper holds a lent buffer any more.
    ~GatherBuffers()
    {
        for (auto& lent : m_lent)
            m_free.push_back(std::move(lent.second));
        const std::lock_guard lock(keptMutex());
        std::vector<std::vector<std::uint8_t>>& kept = keptBuffers();
        for (std::vector<std::uint8_t>& buffer : m_free)
            if (kept.size() < m_count && buffer.capacity() >= m_capacity)
                kept.push_back(std::move(buffer));
    }
    GatherBuffers(const GatherBuffers&) = delete;
    GatherBuffers& operator=(const GatherBuffers&) = delete;

    std::vector<std::uint8_t> take(std::uint64_t stored)
    {
        while (!m_lent.empty() && m_lent.front().first <= stored)
        {
            m_free.push_back(std::move(m_lent.front().second));
            m_lent.pop_front();
        }
        std::vector<std::uint8_t> buffer;
        if (m_free.empty())
            buffer.reserve(m_capacity);
        else
        {
            buffer = std::move(m_free.back());
            m_free.pop_back();
            buffer.clear();
        }
        return buffer;
    }
    // Comes back once the helpers stored `handedOver` stretches.
    void lend(std::vector<std::uint8_t> buffer, std::uint64_t handedOver)
    {
        m_lent.emplace_back(handedOver, std::move(buffer));
    }
    // The buffer the run ends with goes back too.
    void giveBack(std::vector<std::uint8_t> buffer) { m_free.push_back(std::move(buffer)); }

private:
    static std::mutex& keptMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::vector<std::uint8_t>>& keptBuffers()
    {
        static std::vector<std::vector<std::uint8_t>> kept;
        return kept;
    }

    std::size_t m_count;
    std::size_t m_capacity;
    std::deque<std::pair<std::uint64_t, std::vector<std::uint8_t>>> m_lent;
    std::vector<std::vector<std::uint8_t>> m_free;
};

bool isEventPayloadCode(std::uint16_t code)
{
    return (code >= 0x0001 && code <= 0x09FF) || (code >= 0x1000 && code <= 0x3FFF);
}

} // namespace

std::int64_t LoggerProcessor::framesToMilliseconds(std::int64_t frames) const
{
    const __int128 product = static_cast<__int128>(frames) * m_framePeriod.numerator() * 1000;
    const __int128 value = m_framePeriod.denominator() ? product / m_framePeriod.denominator() : 0;
    return static_cast<std::int64_t>(std::clamp<__int128>(value, INT64_MIN, INT64_MAX));
}

bool LoggerProcessor::processRunData(LogRunReader& reader)
{
    const std::int64_t frames = m_decoder ? m_decoder->framesPerCycle() : 1;
    m_recordStart = m_completedCycles * frames;
    m_recordId = -1;
    m_started = false;
    m_beacons.clear();
    m_beaconsSeen = 0;
    m_pendingChunks = 0;
    m_startMarker.reset();
    if (!decodeRun(reader))
        return false;
    writeBeacons();
    return true;
}

bool LoggerProcessor::decodeRun(LogRunReader& reader)
{
    if (!m_decoder)
    {
        report(ulvo::translate("Record sequence decoder was not created."), ulvo::logging::Level::Info);
        return false;
    }
    m_decoder->reset();
    // Blocks are read where they lie in the reader's page. The samples of blocks that carry
    // nothing else are gathered and decoded together, as the decoder takes them as one stream:
    // it meets few block ends and long runs of each channel. A gathered stretch is stored by the
    // decoder's helpers while the next ones are gathered, in buffers of their own; the bytes of
    // a sample a stretch ends inside begin the next one.
    GatherBuffers buffers(PartWorkers::kDepth + 1,
                          kGatheredSamples + reader.pageSize() + ChannelRecord::kMaxSampleLength);
    std::vector<std::uint8_t> gathered = buffers.take(0);
    const SettleOnExit settleOnExit{*m_decoder};
    const auto decodeAhead = [&]
    {
        DataReader data(gathered.data(), gathered.data() + gathered.size());
        const std::uint64_t before = m_decoder->stretchesHandedOver();
        m_decoder->decodeAhead(data);
        const std::uint64_t handedOver = m_decoder->stretchesHandedOver();
        if (handedOver == before)
        {
            gathered.erase(gathered.begin(), gathered.begin() + (data.current() - gathered.data()));
            return;
        }
        std::vector<std::uint8_t> next = buffers.take(m_decoder->stretchesStored());
        next.assign(data.current(), data.current() + data.remaining());
        buffers.lend(std::exchange(gathered, std::move(next)), handedOver);
    };
    const auto decodeGathered = [&]
    {
        DataReader data(gathered.data(), gathered.data() + gathered.size());
        m_decoder->decode(data);
        gathered.clear();
    };
    std::vector<std::uint8_t> spare;
    const std::uint8_t* block = nullptr;
    std::size_t size = 0;
    while (reader.viewBlock(block, size, spare))
    {
        if (onlySamples(block, size))
        {
            gathered.insert(gathered.end(), block + 4, block + size);
            if (gathered.size() >= kGatheredSamples)
                decodeAhead();
        }
        else
        {
            decodeGathered();
            DataReader data(block, block + size);
            processBlock(data);
        }
        if (!keepGoing())
        {
            decodeGathered();
            return false;
        }
    }
    decodeGathered();
    buffers.giveBack(std::move(gathered));
    m_decoder->discardPartialCycle();
    m_completedCycles += m_decoder->cycleCount();
    return true;
}

// A block of the record before it, with no start to find, no index entries and no event chunks:
// processBlock would only decode its samples.
bool LoggerProcessor::onlySamples(const std::uint8_t* block, std::size_t size) const
{
    return (m_started || !m_startMarker) && m_pendingChunks == 0 && size >= 4 &&
           (block[0] | block[1] << 8) == m_recordId && block[2] == 0xFF && block[3] == 0xFF;
}

bool LoggerProcessor::processBlock(DataReader& reader)
{
    readRecordId(reader);
    m_frameAtBlock = m_decoder->currentFrame();
    m_cyclesAtBlock = m_completedCycles + m_decoder->cycleCount();
    if (!readIndexEntries(reader))
        return false;
    if (!m_started)
        skipPartialStartFrame(reader);
    m_decoder->decode(reader);
    return true;
}

void LoggerProcessor::readRecordId(DataReader& reader)
{
    if (reader.remaining() < 2)
    {
        reader.skip(reader.remaining());
        return;
    }
    const std::int32_t id = reader.readU16();
    if (id != m_recordId && m_recordId != -1)
    {
        m_decoder->discardPartialCycle();
        m_recordStart = (m_completedCycles + m_decoder->cycleCount()) * m_decoder->framesPerCycle();
    }
    m_recordId = id;
}

bool LoggerProcessor::readIndexEntries(DataReader& reader)
{
    if (m_pendingChunks > 0 && !readEventChunks(reader))
        return false;
    while (reader.remaining() >= kEntrySize && reader.peekU16() != 0xFFFF)
    {
        Beacon entry = Beacon::fromBytes(reader.take(kEntrySize));
        const std::int64_t time = static_cast<std::int64_t>(entry.time) + framesToMilliseconds(m_recordStart);
        // A negative time (a record starting before the run) is written as 0.
        entry.time = static_cast<std::uint32_t>(std::clamp<std::int64_t>(time, 0, UINT32_MAX));
        if (entry.type() == 8)
            noteStartMarker(entry);
        else if (entry.type() == 7)
        {
            if (!beginEvent(entry, reader))
                return false;
            entry.bytes[2] = m_beacons.empty() ? 1 : m_beacons.back().bytes[2];
            entry.bytes[3] = m_beacons.empty() ? 1 : m_beacons.back().bytes[3];
            addBeacon(entry);
        }
        else
            addBeacon(entry);
        if (!keepGoing())
            return false;
    }
    if (reader.remaining() < 2)
        return false;
    return reader.readU16() == 0xFFFF;
}

bool LoggerProcessor::beginEvent(const Beacon& entry, DataReader& reader)
{
    m_currentEvent = entry;
    m_pendingChunks = entry.bytes[2];
    return readEventChunks(reader);
}

bool LoggerProcessor::readEventChunks(DataReader& reader)
{
    while (reader.remaining() >= kEntrySize && m_pendingChunks > 0)
    {
        const std::uint8_t* chunk = reader.take(kEntrySize);
        --m_pendingChunks;
        if (m_currentEvent.bytes[1] == 0)
            readEventPayload(chunk);
        if (!keepGoing())
            return false;
    }
    return true;
}

void LoggerProcessor::readEventPayload(const std::uint8_t* chunk)
{
    DataReader payload(chunk, chunk + kEntrySize);
    while (payload.remaining() > 1)
    {
        const std::uint16_t code = payload.readU16();
        if (!isEventPayloadCode(code))
            return;
        const auto length = static_cast<std::size_t>(sampleLengthOfCode(code));
        if (payload.remaining() < length)
            return;
        EventChannel& channel = eventChannel(code);
        const std::uint32_t time = m_currentEvent.time;
        const std::uint8_t timeBytes[4] = {
            static_cast<std::uint8_t>(time), static_cast<std::uint8_t>(time >> 8),
            static_cast<std::uint8_t>(time >> 16), static_cast<std::uint8_t>(time >> 24)};
        channel.time.appendSample(timeBytes, 4);
        channel.data.appendSample(payload.take(length), length);
    }
}

EventChannel& LoggerProcessor::eventChannel(std::uint16_t code)
{
    std::unique_ptr<EventChannel>& slot = m_eventChannels[code];
    if (slot)
        return *slot;
    slot = std::make_unique<EventChannel>();
    ChannelRecord& data = slot->data;
    data.code = code;
    data.sampleLength = sampleLengthOfCode(code);
    data.byteMask = (1u << data.sampleLength) - 1;
    data.rate = LogRate(LogRate::Kind::Variable);
    const ChannelRecord* named = m_records.find(code);
    data.name =
        L"~Z:" + (named ? named->name : ulvo::String(wxString::Format(L"%X", static_cast<unsigned>(code))));
    data.guid = ulvo::Uuid(true);
    ChannelRecord& time = slot->time;
    time.name = L"~T:" + data.name;
    time.sampleLength = 4;
    time.byteMask = 0xF;
    time.guid = ulvo::Uuid(true);
    m_output.push_back(&data);
    return *slot;
}

void LoggerProcessor::noteStartMarker(const Beacon& entry)
{
    if (m_startMarker && m_startMarker->bytes[5] != entry.bytes[5])
    {
        Beacon boundary;
        boundary.bytes[0] = 4;
        const std::int64_t frame =
            m_cyclesAtBlock * static_cast<std::int64_t>(m_decoder->framesPerCycle()) + m_frameAtBlock;
        boundary.time =
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(framesToMilliseconds(frame), 0, UINT32_MAX));
        addBeacon(boundary);
    }
    m_startMarker = entry;
}

void LoggerProcessor::addBeacon(const Beacon& entry)
{
    if (m_beacons.size() < kMaxBeacons)
        m_beacons.push_back(entry);
    ++m_beaconsSeen;
}

void LoggerProcessor::skipPartialStartFrame(DataReader& reader)
{
    if (!m_startMarker)
        return;
    const std::uint8_t* b = m_startMarker->bytes.data();
    const std::uint32_t offset = static_cast<std::uint32_t>(b[1]) | (static_cast<std::uint32_t>(b[2]) << 8) |
                                 (static_cast<std::uint32_t>(b[3]) << 16) |
                                 (static_cast<std::uint32_t>(b[4]) << 24);
    if (offset == 0)
    {
        m_started = true;
        return;
    }
    if (!m_decoder)
        throw ulvo::Exception(ulvo::translate("skipPartialStartFrame: null decoder_"));
    const std::int64_t cycleBytes = m_decoder->bytesPerCycle();
    if (offset > cycleBytes)
        throw ulvo::Exception(
            ulvo::translate("Invalid offset in data index beacon (larger than frame size)"));
    const auto skip = static_cast<std::size_t>(cycleBytes - offset);
    if (reader.remaining() < skip)
    {
        reader.skip(reader.remaining());
        return;
    }
    reader.skip(skip);
    m_started = true;
    const __int128 markerFrames = static_cast<__int128>(m_startMarker->time) * m_framePeriod.denominator() /
                                  (static_cast<__int128>(1000) * m_framePeriod.numerator());
    const __int128 frames = markerFrames + m_decoder->frameAtOffset(offset);
    if (frames < 0 || frames > UINT32_MAX)
        throw ulvo::narrow_cast_error("uint32", "int128");
    m_recordStart = -static_cast<std::int64_t>(frames);
}

void LoggerProcessor::writeBeacons()
{
    BL5_Item logger = loggerItem();
    if (!logger)
        return;
    const auto existing = static_cast<std::uint64_t>(BL5_getItemCount(logger, vmf::kTidMarker));
    std::uint64_t count = m_beacons.size();
    if (existing + m_beaconsSeen > kMaxBeacons)
    {
        count = existing >= kMaxBeacons ? 0 : std::min<std::uint64_t>(count, kMaxBeacons - existing);
        report(ulvo::translate("Attempting to insert an excessive beacon count %0.  Truncating to %1")
                   .arg(existing + m_beaconsSeen)
                   .arg(existing + count),
               ulvo::logging::Level::Info);
    }
    for (std::uint64_t i = 0; i < count; ++i)
        writeBeacon(m_beacons[i]);
}

void LoggerProcessor::writeBeacon(const Beacon& beacon)
{
    const std::uint8_t* b = beacon.bytes.data();
    LoggerDateTime when{b[1] + 2000, b[2], b[3], b[4], b[5], b[6], b[7] * 10};
    if (m_timeZone)
        when = m_timeZone->convert(when);
    vmf::MarkerRecord record;
    record.milliseconds = static_cast<std::uint16_t>(when.millisecond);
    record.seconds = static_cast<std::uint8_t>(when.second);
    record.minutes = static_cast<std::uint8_t>(when.minute);
    record.hours = static_cast<std::uint8_t>(when.hour);
    record.day = static_cast<std::uint8_t>(when.day);
    record.month = static_cast<std::uint8_t>(when.month);
    record.year = static_cast<std::uint16_t>(when.year);
    BL5_Item item = appendChecked(loggerItem(), vmf::kTidMarker);
    vmf::writeValue<std::uint16_t>(item, vmf::kVidMilliseconds, record.milliseconds);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidSeconds, record.seconds);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidMinutes, record.minutes);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidHours, record.hours);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidDay, record.day);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidMonth, record.month);
    vmf::writeValue<std::uint16_t>(item, vmf::kVidYear, record.year);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidBeacon, beacon.type());
    vmf::writeValue<std::uint8_t>(item, vmf::kVidType, beacon.type() >= 32 ? 255 : beacon.type());
    vmf::writeValue<std::uint32_t>(item, vmf::kVidTime, beacon.time);
}

} // namespace ryn::logger
