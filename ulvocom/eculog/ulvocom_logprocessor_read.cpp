#include "ulvocom_ecucomcode.h"
#include "ulvocom_logprocessor.h"

#include "ulvo_stream.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

namespace ulvocom
{

namespace
{

constexpr std::uint16_t kUnwritten = 0xFFFF;
constexpr std::uint32_t kVersion6Channels = 45;
constexpr std::uint32_t kVersion6FrameBytes = 510;

void readExact(std::istream& stream, void* destination, std::size_t count)
{
    stream.read(static_cast<char*>(destination), static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(stream.gcount()) != count)
        throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
}

// False at the end of the file.
bool readFrame(std::istream& stream, std::vector<std::uint8_t>& frame)
{
    stream.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
    return static_cast<std::size_t>(stream.gcount()) == frame.size();
}

std::uint8_t readU8(std::istream& stream)
{
    std::uint8_t value = 0;
    readExact(stream, &value, 1);
    return value;
}

std::uint16_t readLe16(std::istream& stream)
{
    std::uint8_t bytes[2];
    readExact(stream, bytes, 2);
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint16_t readBe16(std::istream& stream)
{
    std::uint8_t bytes[2];
    readExact(stream, bytes, 2);
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint16_t tagOf(const std::vector<std::uint8_t>& frame)
{
    return static_cast<std::uint16_t>((frame[frame.size() - 2] << 8) | frame.back());
}

std::uint8_t runOf(std::uint16_t tag)
{
    return (tag >> 8) & 0x7F;
}

bool isTagged(std::uint32_t type)
{
    return type == 2 || (type >= 4 && type <= 6);
}

std::uint64_t streamPosition(std::istream& stream)
{
    const auto position = stream.tellg();
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

} // namespace

void LogChannelFileData::store(const std::uint8_t* bytes, std::uint32_t count)
{
    const std::size_t take = std::min<std::size_t>(width, count);
    if (take == 0 || fill + take > raw.size())
        return;
    std::memcpy(raw.data() + fill, bytes, take);
    fill += take;
}

void LogProcessor::readFile(std::istream& stream)
{
    send("Reading File...");
    readLog(stream);
}

void LogProcessor::readLog(std::istream& stream)
{
    setProgress(0);
    if (m_type == kLinearLog)
        return readLinearLog(stream);
    if (m_type == kLogAndSetup)
        return readLogAndSetup(stream);
    m_segments.assign(1, SegmentRecord{});
    m_segmentCount = 1;
    readVersionHeader(stream);
    buildLayout();
    if (m_fileSize < m_dataStart)
        throw BadLogFile("Error in file - log start position exceeds the end of the file.");
    m_frameCount = (m_fileSize - m_dataStart) / m_frameLength;
    reserveBuffers(m_frameCount + (m_type == 3 ? 1 : 0));
    setProgress(0.2);
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(m_dataStart));
    if (m_type == 2 || m_type == 4)
        readTaggedFramesV2V4(stream);
    else if (m_type == 5 || m_type == 6)
        readTaggedFramesV5V6(stream);
    else
        readUntaggedFrames(stream);
    finishReading();
    setProgress(1.0);
}

void LogProcessor::readVersionHeader(std::istream& stream)
{
    const std::uint32_t count = readU8(stream);
    m_tick = readLe16(stream);
    m_dataStart = m_type >= 4 ? readLe16(stream) : 256;
    checkChannelCount(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint8_t descriptor[4];
        readExact(stream, descriptor, 4);
        auto channel = std::make_unique<LogChannelFileData>();
        channel->code = static_cast<std::uint16_t>((descriptor[0] << 8) | descriptor[1]);
        channel->byte2 = descriptor[2];
        channel->rate = descriptor[3];
        channel->ref = EcuComCode::fromCode(channel->code).toDataRef();
        channel->width = channel->ref.byteCount;
        m_channels.push_back(std::move(channel));
    }
    setProgress(0.1);
    if (m_type == 6)
    {
        m_channels.resize(kVersion6Channels);
        for (auto& channel : m_channels)
            if (!channel)
                channel = std::make_unique<LogChannelFileData>();
    }
    m_logRate = m_channels.empty() ? 0 : m_channels[0]->rate;
    if (m_logRate == 0)
        throw BadLogFile("Error in file - log rate set to zero");
    if (m_type == 6 && m_logRateOption != 0)
        m_logRate = m_logRateOption;
}

void LogProcessor::checkChannelCount(std::uint32_t count) const
{
    const bool valid = m_type == 6 ? count <= kVersion6Channels : count >= (m_type == 3 ? 28u : 8u);
    if (!valid)
        throw BadLogFile("Error in file - invalid channel count");
}

void LogProcessor::buildLayout()
{
    const auto n = static_cast<std::uint32_t>(m_channels.size());
    const auto widthOf = [&](std::uint32_t c) { return m_channels[c]->width; };
    const auto addFast = [&]
    {
        for (std::uint32_t c = 0; c < m_fast; ++c)
            m_layout.push_back({c, widthOf(c)});
    };
    m_layout.clear();
    if (m_type == 3)
    {
        m_fast = 14;
        m_slow = 14;
        m_extra = n > 27 ? n - 28 : 0;
        const auto addCycle = [&]
        {
            for (std::uint32_t j = 14; j <= 26; j += 2)
            {
                addFast();
                m_layout.push_back({j, widthOf(j)});
                m_layout.push_back({j + 1, widthOf(j + 1)});
            }
        };
        for (std::uint32_t e = 28; e < n; e += 2)
        {
            addCycle();
            addFast();
            m_layout.push_back({e, widthOf(e)});
            if (e + 1 < n)
                m_layout.push_back({e + 1, widthOf(e + 1)});
        }
    }
    else if (m_type == 6)
    {
        m_fast = 6;
        m_slow = 8;
        m_extra = 31;
        for (std::uint32_t a = 0; a < 4; ++a)
            for (std::uint32_t c = 0; c < 8; ++c)
            {
                for (std::uint32_t f = 0; f < m_fast; ++f)
                    m_layout.push_back({f, 2});
                m_layout.push_back({6 + c, 2});
                if (8 * a + c <= 30)
                    m_layout.push_back({14 + 8 * a + c, 2});
            }
    }
    else
    {
        m_fast = n - 8;
        m_slow = 8;
        m_extra = 0;
        for (std::uint32_t k = 0; k < m_slow; ++k)
        {
            addFast();
            m_layout.push_back({m_fast + k, widthOf(m_fast + k)});
        }
    }
    m_frameLength = 0;
    for (const Slot& slot : m_layout)
        m_frameLength += slot.bytes;
    if (m_type == 6)
        m_frameLength = kVersion6FrameBytes;
    if (m_type == 3 && m_extra == 0)
    {
        // Without extra channels a frame is one slow cycle, of which nothing is read.
        for (std::uint32_t j = 14; j <= 26; j += 2)
        {
            for (std::uint32_t c = 0; c < m_fast; ++c)
                m_frameLength += widthOf(c);
            m_frameLength += widthOf(j) + widthOf(j + 1);
        }
    }
    if (isTagged(m_type))
        m_frameLength += 2;
    if (m_frameLength == 0)
        throw BadLogFile("Error in file - invalid frame length");
}

void LogProcessor::reserveBuffers(std::uint64_t frames)
{
    std::uint64_t perFast = m_slow;
    std::uint64_t perSlow = 1;
    if (m_type == 3)
    {
        perFast = std::uint64_t(m_slow / 2 + 1) * (m_extra / 2);
        perSlow = m_extra / 2;
    }
    else if (m_type == 6)
    {
        perFast = 32;
        perSlow = 4;
    }
    else if (m_type == kLinearLog)
        perFast = 1;
    for (std::uint32_t c = 0; c < m_channels.size(); ++c)
    {
        LogChannelFileData& channel = *m_channels[c];
        const std::uint64_t per = c < m_fast ? perFast : c < m_fast + m_slow ? perSlow : 1;
        channel.raw.resize(channel.width * per * frames);
        channel.fill = 0;
    }
}

void LogProcessor::storeFrame(const std::uint8_t* frame, std::size_t length)
{
    for (const Slot& slot : m_layout)
    {
        if (slot.bytes > length)
            return;
        length -= slot.bytes;
        LogChannelFileData& channel = *m_channels[slot.channel];
        const std::size_t before = channel.fill;
        channel.store(frame, slot.bytes);
        if (channel.fill == before && channel.width != 0 && slot.bytes != 0)
            ++m_dropped;
        frame += slot.bytes;
    }
}

void LogProcessor::readUntaggedFrames(std::istream& stream)
{
    std::uint64_t layoutBytes = 0;
    for (const Slot& slot : m_layout)
        layoutBytes += slot.bytes;
    if (layoutBytes == 0)
        return;
    std::vector<std::uint8_t> frame(layoutBytes);
    for (std::uint64_t f = 0; f < m_frameCount; ++f)
    {
        setProgress(0.2 + 0.8 * double(f) / double(m_frameCount));
        readExact(stream, frame.data(), frame.size());
        storeFrame(frame.data(), frame.size());
        ++m_stored;
        markCorruptBlocks(streamPosition(stream));
    }
    // Version 3 keeps the samples of a trailing partial frame.
    if (m_type == 3)
    {
        stream.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
        storeFrame(frame.data(), static_cast<std::size_t>(stream.gcount()));
    }
    if (m_dropped > 0)
        send(ulvo::String("Info: %0 samples beyond the channel buffers dropped").arg(m_dropped));
}

void LogProcessor::readTaggedFramesV2V4(std::istream& stream)
{
    const std::uint16_t first = readBe16(stream);
    const bool wholeTag = m_type == 2;
    const std::uint16_t firstValue = wholeTag ? first : first & 0xFF;
    std::uint16_t cur = firstValue;
    m_segments.clear();
    std::vector<std::uint8_t> frame(m_frameLength);
    bool unwrittenRun = false;
    for (std::uint64_t f = 0; f < m_frameCount; ++f)
    {
        setProgress(0.2 + 0.8 * double(f) / double(m_frameCount));
        markCorruptBlocks(streamPosition(stream));
        if (!readFrame(stream, frame))
            break;
        const std::uint16_t tag = tagOf(frame);
        if (tag == kUnwritten)
        {
            if (!unwrittenRun)
            {
                ++m_segmentCount;
                m_segments.push_back({segmentTime(m_stored), kUnwritten, std::int32_t(m_stored), 0});
            }
            unwrittenRun = true;
            continue;
        }
        unwrittenRun = false;
        const std::uint16_t value = wholeTag ? tag : tag & 0xFF;
        const bool wrap = !wholeTag && (tag >> 8) != (first >> 8) && !m_hasWrap;
        if (value == cur || wrap)
        {
            storeFrame(frame.data(), frame.size());
            ++m_stored;
            if (wrap)
                recordWrapPoint();
        }
        else if (value > cur)
        {
            ++m_segmentCount;
            m_segments.push_back({segmentTime(m_stored), tag, std::int32_t(m_stored), 0});
        }
        cur = value;
    }
    insertFrontRecords(first, cur, !wholeTag);
}

void LogProcessor::readTaggedFramesV5V6(std::istream& stream)
{
    const std::uint16_t first = readBe16(stream);
    const bool loop = (first & 0x8000) != 0;
    std::uint16_t cur = first;
    bool wrapPending = false;
    m_segments.clear();
    std::vector<std::uint8_t> frame(m_frameLength);
    for (std::uint64_t f = 0; f < m_frameCount; ++f)
    {
        setProgress(0.2 + 0.8 * double(f) / double(m_frameCount));
        markCorruptBlocks(streamPosition(stream));
        if (!readFrame(stream, frame))
            break;
        const std::uint16_t tag = tagOf(frame);
        if (tag == kUnwritten)
        {
            if (loop && !m_hasWrap)
            {
                wrapPending = true;
                continue;
            }
            break;
        }
        if (wrapPending || runOf(tag) != runOf(cur))
        {
            recordWrapPoint();
            wrapPending = false;
            cur = tag;
        }
        else if ((tag & 0xFF) == (cur & 0xFF))
        {
            storeFrame(frame.data(), frame.size());
            ++m_stored;
        }
        else
        {
            ++m_segmentCount;
            m_segments.push_back({segmentTime(m_stored), tag, std::int32_t(m_stored), 0});
            cur = tag;
        }
    }
    insertFrontRecords(first, cur, true);
}

void LogProcessor::readLinearLog(std::istream& stream)
{
    m_segments.assign(1, SegmentRecord{});
    m_segmentCount = 1;
    const std::uint32_t count = readBe16(stream);
    m_framePeriod = readBe16(stream);
    m_dataStart = readBe16(stream);
    readBe16(stream);
    readBe16(stream);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto channel = std::make_unique<LogChannelFileData>();
        channel->code = readBe16(stream);
        channel->rate = 1;
        channel->ref = EcuComCode::fromCode(channel->code).toDataRef();
        channel->width = channel->ref.byteCount;
        m_channels.push_back(std::move(channel));
    }
    m_tick = m_framePeriod * 1000;
    m_logRate = 1;
    m_fast = count;
    m_slow = m_extra = 0;
    m_frameLength = 2 * std::uint64_t(count) + 2;
    for (std::uint32_t c = 0; c < count; ++c)
        m_layout.push_back({c, 2});
    setProgress(0.1);
    if (m_fileSize < m_dataStart)
        throw BadLogFile("Error in file - log start position exceeds the end of the file.");
    m_frameCount = (m_fileSize - m_dataStart) / m_frameLength;
    reserveBuffers(m_frameCount);
    setProgress(0.2);
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(m_dataStart));
    const std::uint16_t first = readBe16(stream);
    const bool loop = (first & 0x8000) != 0;
    std::uint16_t cur = first;
    bool wrapPending = false;
    m_segments.clear();
    std::vector<std::uint8_t> frame(m_frameLength);
    for (std::uint64_t f = 0; f < m_frameCount; ++f)
    {
        setProgress(0.2 + 0.8 * double(f) / double(m_frameCount));
        if (!readFrame(stream, frame))
            break;
        const std::uint16_t tag = tagOf(frame);
        if (tag == kUnwritten || (tag >> 8) == 0xFF || (tag & 0xFF) == 0xFF)
        {
            if (loop && !m_hasWrap)
                wrapPending = true;
            continue;
        }
        if (!wrapPending && runOf(tag) == runOf(cur))
        {
            if ((tag & 0xFF) == (cur & 0xFF))
            {
                storeFrame(frame.data(), frame.size());
                ++m_stored;
            }
            else
            {
                ++m_segmentCount;
                m_segments.push_back({segmentTime(m_stored), tag, std::int32_t(m_stored), 0});
            }
        }
        else
        {
            wrapPending = false;
            if (loop && runOf(tag) != runOf(cur))
                recordWrapPoint();
        }
        cur = tag;
    }
    insertFrontRecords(first, cur, true);
    finishReading();
    setProgress(1.0);
}

void LogProcessor::insertFrontRecords(std::uint16_t first, std::uint16_t last, bool compareLowBytes)
{
    const bool sameValue = compareLowBytes ? (first & 0xFF) == (last & 0xFF) : first == last;
    if (m_hasWrap)
        m_segments.insert(m_segments.begin(), SegmentRecord{0, first, 0, 1});
    if (!m_hasWrap || !sameValue)
        m_segments.insert(m_segments.begin(), SegmentRecord{0, first, 0, 0});
}

void LogProcessor::recordWrapPoint()
{
    m_hasWrap = true;
    m_wrapFrame = m_stored;
    m_wrapFills.clear();
    for (const auto& channel : m_channels)
        m_wrapFills.push_back(channel->fill);
}

std::int32_t LogProcessor::segmentTime(std::uint64_t frames) const
{
    std::uint64_t time = 0;
    if (m_type == 6)
        time = (frames * m_tick * 32 / 1000) * m_logRate;
    else if (m_type == kLinearLog)
        time = frames * m_framePeriod;
    else
        time = (frames * m_tick / 1000) * m_logRate * 8;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(time, std::numeric_limits<std::int32_t>::max()));
}

void LogProcessor::finishReading()
{
    for (auto& channel : m_channels)
    {
        channel->raw.resize(channel->fill);
        channel->raw.shrink_to_fit();
    }
    if (!m_hasWrap)
        return;
    for (std::size_t c = 0; c < m_channels.size(); ++c)
    {
        auto& raw = m_channels[c]->raw;
        if (!raw.empty())
            std::rotate(raw.begin(), raw.begin() + std::ptrdiff_t(std::min(m_wrapFills[c], raw.size())),
                        raw.end());
    }
    const auto wrap = static_cast<std::int64_t>(m_wrapFrame);
    const auto firstLater = std::find_if(m_segments.begin(), m_segments.end(),
                                         [&](const SegmentRecord& s) { return s.frame >= wrap; });
    const auto pivot = firstLater - m_segments.begin();
    for (SegmentRecord& segment : m_segments)
    {
        const std::int64_t frame =
            segment.frame < wrap ? segment.frame + std::int64_t(m_stored) - wrap : segment.frame - wrap;
        segment.frame = static_cast<std::int32_t>(frame);
        segment.time = segmentTime(static_cast<std::uint64_t>(std::max<std::int64_t>(frame, 0)));
    }
    std::rotate(m_segments.begin(), m_segments.begin() + pivot, m_segments.end());
}

void LogProcessor::readCorruptBlocks(const ulvo::String& path)
{
    std::ifstream file(path.ToStdString(), std::ios::binary);
    if (!file)
        return;
    send("Reading corrupt blocks file...");
    std::uint8_t word[4];
    file.read(reinterpret_cast<char*>(word), 4);
    if (file.gcount() != 4)
        return;
    const auto le32 = [&]
    { return std::uint32_t(word[0] | (word[1] << 8) | (word[2] << 16)) | (std::uint32_t(word[3]) << 24); };
    m_blockSize = le32();
    while (file.read(reinterpret_cast<char*>(word), 4) && file.gcount() == 4)
        m_corruptBlocks.push_back(le32());
    send(ulvo::String("%0 corrupted blocks.").arg(std::uint64_t(m_corruptBlocks.size())));
}

void LogProcessor::markCorruptBlocks(std::uint64_t position)
{
    bool consumed = false;
    while (!m_corruptBlocks.empty() && std::uint64_t(m_corruptBlocks.front()) * m_blockSize <= position)
    {
        m_corruptBlocks.pop_front();
        consumed = true;
    }
    if (!consumed)
        return;
    EventRecord event;
    event.clock[0] = 5;
    event.time = static_cast<std::uint32_t>(segmentTime(m_stored));
    m_events.push_back(event);
}

} // namespace ulvocom
