#include "ulvocom_logprocessor.h"

#include "ulvocom_ecucomcode.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"

#include "eculogs_qz80mdecoder.h"

#include "ulvo_filestream.h"
#include "ulvo_fs_file.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ulvocom
{

namespace
{

constexpr std::uint32_t kSetupBlockBytes = 25;
constexpr std::uint32_t kMaxSetupEntries = 8192;
constexpr std::uint32_t kRoundsPerFrame = 16;

std::uint64_t readLe(std::istream& stream, int bytes)
{
    std::uint8_t buffer[8] = {};
    stream.read(reinterpret_cast<char*>(buffer), bytes);
    if (stream.gcount() != bytes)
        throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | buffer[i];
    return value;
}

// The QZ80M decoder reads combined images, whose header text ends in a zero byte where a download
// has 0x1A: it is given a copy with that byte changed, deleted on every path.
class QzImageCopy
{
public:
    explicit QzImageCopy(const ulvo::String& input) : m_path(makeEcuTempFile("QZ8"))
    {
        try
        {
            std::filesystem::copy_file(input.ToStdString(), m_path.ToStdString(),
                                       std::filesystem::copy_options::overwrite_existing);
            std::fstream file(m_path.ToStdString(), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(kTerminatorAt);
            file.put('\0');
            if (!file.flush())
                throw ulvo::Exception("Failed to process QZ80M log file");
        }
        catch (...)
        {
            ulvo::fs::deleteFile(m_path);
            throw;
        }
    }
    ~QzImageCopy() { ulvo::fs::deleteFile(m_path); }
    QzImageCopy(const QzImageCopy&) = delete;
    QzImageCopy& operator=(const QzImageCopy&) = delete;

    const ulvo::String& path() const { return m_path; }

private:
    static constexpr std::streamoff kTerminatorAt = 23;
    ulvo::String m_path;
};

std::uint32_t logRateOf(const Ort* definition, ICalibration* calibration)
{
    if (!definition || !calibration)
        return 0;
    const Option* option = definition->findOption("log rate");
    if (!option)
        return 0;
    const double rate = calibration->readItemValue(*option, Dimensions()).toDouble();
    return std::isfinite(rate) && rate > 0 && rate < 4294967296.0 ? static_cast<std::uint32_t>(rate) : 0;
}

} // namespace

LogProcessor::LogProcessor(std::uint32_t type, std::uint64_t fileSize, IEcuLogSource* source,
                           IProcessLogDelegate* delegate)
    : m_type(type), m_fileSize(fileSize), m_source(source), m_delegate(delegate)
{
    if (m_source)
    {
        m_definition = m_source->definition();
        m_logRateOption = logRateOf(m_definition, m_source->calibration());
    }
}

LogProcessor::~LogProcessor() = default;

void LogProcessor::process(std::istream& stream, const ulvo::String& inputPath,
                           const ulvo::String& outputPath)
{
    m_inputPath = inputPath;
    m_outputPath = outputPath;
    readCorruptBlocks(inputPath + ".corrupt");
    readFile(stream);
    if (!m_converted)
        writeLogFile(outputPath);
}

void LogProcessor::checkAbort()
{
    if (m_delegate && !m_delegate->shouldContinue())
        throw ProcessLogAborted();
}

void LogProcessor::setProgress(double fraction)
{
    const int permille = static_cast<int>(fraction * 1000);
    if (m_delegate && permille != m_lastPermille)
    {
        m_lastPermille = permille;
        m_delegate->progress(fraction);
    }
    checkAbort();
}

void LogProcessor::send(const ulvo::String& text)
{
    if (m_delegate)
        m_delegate->message(text);
}

void LogProcessor::message(const ulvo::String& text)
{
    send(text);
}

std::uint8_t LogProcessor::rateIndex(double rate)
{
    static constexpr double kLimits[] = {2, 5, 10, 21, 52, 105, 210, 525, 1010};
    std::uint8_t index = 0;
    while (index < std::size(kLimits) && rate >= kLimits[index])
        ++index;
    return index;
}

void LogProcessor::readLogAndSetup(std::istream& stream)
{
    const std::uint64_t sectionOffset = readLe(stream, 8);
    const auto count =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(readLe(stream, 4), kMaxSetupEntries));
    std::vector<std::uint64_t> entries;
    for (std::uint32_t i = 0; i < count; ++i)
        entries.push_back(readLe(stream, 8));
    if (sectionOffset >= m_fileSize)
        throw BadLogFile("Invalid setup block");
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(sectionOffset));
    char header[16] = {};
    stream.read(header, sizeof header);
    const std::string_view text(header, static_cast<std::size_t>(stream.gcount()));
    if (entries.empty())
        return;
    if (text == "QZ80 SETUP 00v01")
        return decodeStream(stream, sectionOffset, entries.front());
    if (text.starts_with("QZ80M LOG "))
    {
        const QzImageCopy image(m_inputPath);
        if (!ryn::convertQZ80MLog(m_delegate, OrtPtr(m_definition), image.path(), m_outputPath))
            throw ulvo::Exception("Failed to process QZ80M log file");
        m_converted = true;
    }
}

bool LogProcessor::readPage(ulvo::EccPageStream& reader, std::uint8_t* destination, std::uint32_t count,
                            std::uint64_t& remaining)
{
    if (remaining < count)
        return false;
    if (!reader.read(destination, count))
        throw ulvo::Exception(ulvo::String("Failed to read stream: ") + reader.lastError());
    remaining -= count;
    return true;
}

void LogProcessor::decodeStream(std::istream& stream, std::uint64_t setupOffset, std::uint64_t dataOffset)
{
    std::uint8_t setup[kSetupBlockBytes];
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(setupOffset));
    stream.read(reinterpret_cast<char*>(setup), sizeof setup);
    const auto be16 = [&](int at) { return static_cast<std::uint32_t>((setup[at] << 8) | setup[at + 1]); };
    const std::uint32_t payload = be16(16);
    const std::uint32_t ecc = be16(18);
    const std::uint32_t fast = setup[23];
    const std::uint32_t slow = setup[24];
    if (stream.gcount() != sizeof setup || payload < 4 || fast + slow == 0 || dataOffset >= m_fileSize ||
        setupOffset + kSetupBlockBytes + 2 * (fast + slow) > m_fileSize)
        throw BadLogFile("Invalid setup block");
    const std::uint64_t fastPeriod = std::uint64_t(be16(20)) * setup[22];
    const std::uint64_t framePeriod = kRoundsPerFrame * fastPeriod;
    for (std::uint32_t i = 0; i < fast + slow; ++i)
    {
        auto channel = std::make_unique<LogChannelFileData>();
        channel->code = static_cast<std::uint16_t>(readLe(stream, 2));
        channel->code = static_cast<std::uint16_t>((channel->code >> 8) | (channel->code << 8));
        channel->ref = EcuComCode::fromCode(channel->code).toDataRef();
        channel->width = channel->ref.byteCount <= 2 ? channel->ref.byteCount : 2;
        channel->streamPeriod = i < fast ? fastPeriod : framePeriod;
        channel->disk.setSampleSize(static_cast<std::uint8_t>(channel->width));
        m_channels.push_back(std::move(channel));
    }
    m_frameOrder.clear();
    for (std::uint32_t round = 0; round < kRoundsPerFrame; ++round)
        for (std::uint32_t c = 0; c < fast; ++c)
            m_frameOrder.push_back(c);
    for (std::uint32_t c = 0; c < slow; ++c)
        m_frameOrder.push_back(fast + c);
    std::uint64_t trimmed = 0;
    for (const std::uint32_t c : m_frameOrder)
        trimmed += m_channels[c]->width;
    send(ulvo::String("Info: fast: %0, slow: %1").arg(fast).arg(slow));
    send(ulvo::String("Info: frame size: %0, trimmed size: %1").arg(2 * m_frameOrder.size()).arg(trimmed));
    send("Processing log...");

    ulvo::TFileStream file(m_inputPath, ulvo::Win32File::kRead | ulvo::Win32File::kShared);
    file.seek(static_cast<std::int64_t>(dataOffset), 0);
    ulvo::EccPageStream reader(file, payload, ecc, m_fileSize - dataOffset, this);
    std::uint64_t remaining = ((m_fileSize - dataOffset) / (payload + ecc)) * payload;
    const std::uint64_t total = remaining;
    std::vector<std::uint8_t> page(payload);
    bool haveMarker = false;
    std::uint16_t marker = 0;
    std::uint64_t baseTime = 0;
    m_slot = 0;
    m_streamFrames = 0;
    while (readPage(reader, page.data(), payload, remaining))
    {
        checkAbort();
        const auto pageMarker = static_cast<std::uint16_t>(page[0] | (page[1] << 8));
        if (!haveMarker || pageMarker != marker)
        {
            if (haveMarker)
                rollBackFrame();
            baseTime = m_streamFrames * framePeriod;
            m_slot = 0;
            marker = pageMarker;
            haveMarker = true;
        }
        decodePage(page, baseTime);
        if (m_delegate && total > 0)
        {
            const double fraction = double(total - remaining) / double(total);
            if (static_cast<int>(fraction * 1000) != m_lastPermille)
            {
                m_lastPermille = static_cast<int>(fraction * 1000);
                m_delegate->progress(fraction);
            }
        }
    }
    rollBackFrame();
    for (auto& channel : m_channels)
        channel->disk.finish();
    m_runTime = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        (m_streamFrames * framePeriod + 999) / 1000, std::numeric_limits<std::int32_t>::max()));
}

void LogProcessor::decodePage(const std::vector<std::uint8_t>& page, std::uint64_t baseTime)
{
    std::size_t at = 2;
    bool ended = false;
    while (page.size() - at >= 12)
    {
        const std::uint8_t low = page[at];
        const std::uint8_t high = page[at + 1];
        if (low == 0xFF && high == 0xFF)
        {
            ended = true;
            break;
        }
        if (std::popcount(low) >= 7 && std::popcount(high) >= 7)
        {
            send("Corrupted end of beacon table marker detected, continuing.");
            ended = true;
            break;
        }
        BeaconRecord beacon;
        std::memcpy(beacon.data.data(), page.data() + at, 8);
        std::uint32_t time = 0;
        std::memcpy(&time, page.data() + at + 8, 4);
        beacon.time = static_cast<std::uint32_t>(time + baseTime / 1000);
        m_beacons.push_back(beacon);
        checkAbort();
        at += 12;
    }
    if (!ended)
        return;
    for (at += 2; at + 2 <= page.size(); at += 2)
    {
        LogChannelFileData& channel = *m_channels[m_frameOrder[m_slot]];
        if (channel.width > 0)
            channel.disk.append(page.data() + at);
        if (++m_slot == m_frameOrder.size())
        {
            m_slot = 0;
            ++m_streamFrames;
        }
        checkAbort();
    }
}

void LogProcessor::rollBackFrame()
{
    while (m_slot > 0)
    {
        --m_slot;
        LogChannelFileData& channel = *m_channels[m_frameOrder[m_slot]];
        if (channel.width > 0)
            channel.disk.removeLast();
        checkAbort();
    }
}

} // namespace ulvocom
