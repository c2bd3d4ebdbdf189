#include "process_loggerprocessor.h"

#include "vmf_file.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>

namespace ryn::logger
{

namespace
{

constexpr std::uint16_t kTidMultiplex = 233;
constexpr std::uint16_t kTidTimeSource = 249;
constexpr std::uint16_t kTidEventSource = 251;
constexpr std::uint16_t kRefEventLink = 97;
constexpr std::size_t kMaxOutputChannels = 65535;

bool hasAddressValue(BL5_Item item)
{
    return vmf::hasValue(item, vmf::kVidDisplayAddress16) || vmf::hasValue(item, vmf::kVidDisplayAddress32) ||
           vmf::hasValue(item, vmf::kVidNewAddress16) || vmf::hasValue(item, vmf::kVidNewAddress32);
}

ChannelRecord::SourcePath itemPathOf(BL5_Item item)
{
    ChannelRecord::SourcePath path;
    while (item)
    {
        std::int32_t index = 0;
        const std::uint16_t tid = BL5_getTid(item, &index);
        if (tid == 0)
            break;
        path.emplace_back(tid, static_cast<std::uint32_t>(index));
        item = BL5_getParent(item);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::uint32_t bytesMaskOf(std::int32_t length)
{
    return length >= 32 ? 0xFFFFFFFFu : (1u << length) - 1;
}

} // namespace

void LoggerProcessor::resolveSources()
{
    for (ChannelRecord* record : m_records.inCodeOrder())
        if (!record->resolved)
            resolveSource(*record);
}

void LoggerProcessor::resolveSource(ChannelRecord& record)
{
    record.resolved = true;
    findSourceItem(record);
    for (MultiplexGroup& group : record.multiplexGroups)
        for (auto& [selector, sub] : group.subChannels)
            m_output.push_back(sub.get());
    m_output.push_back(&record);
}

void LoggerProcessor::findSourceItem(ChannelRecord& record)
{
    configureSource(record);
    if (record.sourceType == 0)
        return;
    if (!record.searchContainers)
    {
        if (BL5_Item logger = loggerItem())
            searchParent(logger, record);
        return;
    }
    BL5_Item root = m_session.root();
    const int containers = BL5_getItemCount(root, vmf::kTidDevice);
    const std::uint8_t kind = record.kind();
    for (int c = 0; c < containers; ++c)
    {
        BL5_Item container = BL5_getItem(root, vmf::kTidDevice, c);
        BL5_Item first = BL5_getItem(container, record.sourceType, 0);
        if (!first)
            continue;
        bool searched = false;
        if (kind == 3 || (kind >= 0x10 && kind <= 0x2F))
            searched = hasAddressValue(first);
        else if (kind == 5)
            searched = !hasAddressValue(first);
        if (searched && searchParent(container, record))
            return;
    }
}

bool LoggerProcessor::searchParent(BL5_Item parent, ChannelRecord& record)
{
    const int count = BL5_getItemCount(parent, record.sourceType);
    for (int i = 0; i < count; ++i)
    {
        BL5_Item child = BL5_getItem(parent, record.sourceType, i);
        if (matchSourceIndex(child, record, i) && matchSourceBus(child, record) &&
            matchSourceLayout(child, record))
        {
            readSource(child, record);
            return true;
        }
    }
    return false;
}

bool LoggerProcessor::matchSourceIndex(BL5_Item item, ChannelRecord& record, int)
{
    const auto low = static_cast<std::uint8_t>(record.code & 0xFF);
    if (record.matchByByteIndex)
    {
        const auto index = vmf::readValue<std::uint8_t>(item, 6006);
        return index && *index == low;
    }
    const auto index = vmf::readValue<std::uint16_t>(item, vmf::kVidWord1029);
    return index && *index == low;
}

bool LoggerProcessor::matchSourceBus(BL5_Item item, ChannelRecord& record)
{
    if (record.kind() != 8 && record.kind() != 9)
        return true;
    const auto bus = vmf::readValue<std::uint8_t>(item, vmf::kVidKind235);
    return bus && *bus == (record.kind() == 8 ? 0 : 1);
}

bool LoggerProcessor::matchSourceLayout(BL5_Item item, ChannelRecord& record)
{
    if (isGpsKind(record.kind()))
        return vmf::hasValue(item, vmf::kVidSize);
    if (!vmf::hasValue(item, vmf::kVidByteMask))
        return !record.sized;
    return record.sized || record.kind() == 6;
}

void LoggerProcessor::readSource(BL5_Item item, ChannelRecord& record)
{
    record.sourcePath = itemPathOf(item);
    record.name = vmf::readText(item, vmf::kVidName);
    record.rate = vmf::File::readRate(item, m_framePeriod);
    if (m_loggerType != 23)
        if (BL5_Item logger = loggerItem())
        {
            const int rates = BL5_getItemCount(logger, vmf::kTidRate);
            for (int i = 0; i < rates; ++i)
            {
                BL5_Item rate = BL5_getItem(logger, vmf::kTidRate, i);
                if (vmf::hasValue(rate, vmf::kVidName) && vmf::readText(rate, vmf::kVidName) == record.name)
                {
                    record.rate = vmf::File::readRate(rate, m_framePeriod);
                    break;
                }
            }
        }
    record.byteMask = vmf::valueOr<std::uint32_t>(item, vmf::kVidByteMask, 0);
    record.setupByteLength = vmf::valueOr<std::uint8_t>(item, vmf::kVidSize, 0);
    if (isGpsKind(record.kind()) && record.setupByteLength != record.sampleLength)
        throw ulvo::Exception(
            ulvo::translate("Invalid VID_BYTE_LENGTH for TID_UBLOX_GPS_SOURCE \"%0\"").arg(record.name));
    if (record.sized && !isGpsKind(record.kind()) && record.byteMask == 0)
        throw ulvo::Exception(
            ulvo::translate("Invalid VID_BYTE_MASK (0) for TID_SOURCE \"%0\"").arg(record.name));
    if (!record.sized && record.byteMask != 0)
        record.sampleLength = std::min<std::int32_t>(
            std::popcount(record.byteMask), static_cast<std::int32_t>(ChannelRecord::kMaxSampleLength));
    const int multiplexes = BL5_getItemCount(item, kTidMultiplex);
    for (int i = 0; i < multiplexes; ++i)
    {
        BL5_Item definitionItem = BL5_getItem(item, kTidMultiplex, i);
        MultiplexDefinition definition = readMultiplexDefinition(definitionItem);
        if (definition.byteMask == 0)
        {
            definition.byteMask = record.byteMask;
            vmf::writeValue<std::uint32_t>(definitionItem, vmf::kVidByteMask, record.byteMask);
        }
        record.addMultiplex(definition);
    }
}

void LoggerProcessor::finishLog()
{
    writeChannelOutput();
    if (!keepGoing())
        return;
    m_notes.setLoggerType(loggerTypeName(m_loggerType));
    writeRunTimeNotes();
    if (keepGoing())
        writeNotes();
}

void LoggerProcessor::writeRunTimeNotes()
{
    const std::int64_t frames = m_decoder ? m_decoder->framesPerCycle() : 1;
    const __int128 ticks = static_cast<__int128>(m_completedCycles) * frames * m_framePeriod.numerator();
    const std::int64_t denominator = m_framePeriod.denominator() ? m_framePeriod.denominator() : 1;
    // A period that is no whole number of nanoseconds is rounded to the nearest one.
    const __int128 nanoseconds =
        (ticks * 1000000000 * 2 + denominator) / (2 * static_cast<__int128>(denominator));
    m_notes.setRunTime(TimeValue(static_cast<std::int64_t>(std::clamp<__int128>(nanoseconds, 0, INT64_MAX))));
    m_notes.setTotalSamples(m_totalSamples);
}

void LoggerProcessor::writeChannelOutput()
{
    BL5_Item logger = loggerItem();
    if (m_output.empty() || !logger)
        return;
    const std::int64_t frames = m_decoder ? m_decoder->framesPerCycle() : 1;
    const std::int64_t runMs = framesToMilliseconds(m_completedCycles * frames);
    if (runMs > static_cast<std::int64_t>(UINT32_MAX))
        report(ulvo::translate("The run time of %0 ms is too long to store; %1 ms is stored.")
                   .arg(static_cast<long long>(runMs))
                   .arg(static_cast<unsigned long long>(UINT32_MAX)),
               ulvo::logging::Level::Info);
    vmf::writeValue<std::uint32_t>(
        logger, vmf::kVidRunTime, static_cast<std::uint32_t>(std::clamp<std::int64_t>(runMs, 0, UINT32_MAX)));
    const std::size_t count = std::min(m_output.size(), kMaxOutputChannels);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!keepGoing())
            return;
        ChannelRecord& record = *m_output[i];
        BL5_Item data = appendChecked(logger, vmf::kTidData);
        record.insertData(data);
        vmf::writeText(data, vmf::kVidName, record.name);
        vmf::writeValue<std::int64_t>(data, vmf::kVidStart, record.startTime);
        m_totalSamples += record.sampleCount();
    }
    BL5_deleteItems(logger, vmf::kTidRate);
    for (std::size_t i = 0; i < count; ++i)
    {
        const ChannelRecord& record = *m_output[i];
        BL5_Item rate = appendChecked(logger, vmf::kTidRate);
        vmf::writeText(rate, vmf::kVidName, record.name);
        vmf::writeValue<std::uint8_t>(rate, vmf::kVidEightBit, 0);
        vmf::File::writeRate(rate, record.rate, ulvo::Rational(1, 1000));
    }
    if (!m_eventChannels.empty())
        writeEventChannels();
}

void LoggerProcessor::writeEventChannels()
{
    BL5_Item logger = loggerItem();
    BL5_deleteItems(logger, kTidEventSource);
    for (auto& [code, channel] : m_eventChannels)
    {
        ChannelRecord& time = channel->time;
        BL5_Item timeData = appendChecked(logger, vmf::kTidData);
        vmf::writeText(timeData, vmf::kVidName, time.name);
        BL5_Item timeSource = appendChecked(timeData, kTidTimeSource);
        time.timeSourceBookmark = BL5_createBookmark(timeSource);
        vmf::writeIdentifier(timeSource, time.guid);
        vmf::writeText(timeSource, vmf::kVidName, time.name);
        vmf::writeValue<std::uint8_t>(timeSource, vmf::kVidSize, 4);
        vmf::writeValue<std::uint32_t>(timeSource, vmf::kVidByteMask, 0xF);
        BL5_Item map = appendChecked(timeSource, vmf::kTidTimeMap);
        vmf::writeTimeMap(map, 1, 1000, 0, 1);
        time.insertData(appendChecked(timeSource, vmf::kTidData));

        ChannelRecord& data = channel->data;
        BL5_Item source = appendChecked(logger, kTidEventSource);
        data.sourceBookmark = BL5_createBookmark(source);
        vmf::writeText(source, vmf::kVidName, data.name);
        vmf::writeIdentifier(source, data.guid);
        vmf::writeValue<std::uint16_t>(source, vmf::kVidKind, 254);
        vmf::writeValue<std::int32_t>(source, vmf::kVidMicroseconds, -1);
        vmf::writeValue<std::uint8_t>(source, vmf::kVidSize, static_cast<std::uint8_t>(data.sampleLength));
        vmf::writeValue<std::uint32_t>(source, vmf::kVidByteMask, bytesMaskOf(data.sampleLength));
        BL5_createReference(source, vmf::kRefTimeSource, vmf::kVidIdentifier, timeSource);
    }
    linkEventChannels();
}

void LoggerProcessor::linkEventChannels()
{
    BL5_Item logger = loggerItem();
    for (int i = BL5_getItemCount(logger, vmf::kTidOutput) - 1; i >= 0; --i)
    {
        BL5_Item output = BL5_getItem(logger, vmf::kTidOutput, i);
        if (vmf::readText(output, vmf::kVidName).StartsWith(L"~Z:"))
            BL5_deleteItem(output);
    }
    const int outputs = BL5_getItemCount(logger, vmf::kTidOutput);
    for (int i = 0; i < outputs; ++i)
    {
        BL5_Item output = BL5_getItem(logger, vmf::kTidOutput, i);
        const auto word = vmf::readValue<std::int16_t>(output, vmf::kVidWord8030);
        if (!word || *word < 0)
            continue;
        const EventChannel* linked = nullptr;
        int steps = 0;
        for (BL5_Item step = output; step && !linked && steps < 64;
             step = BL5_getReference(step, vmf::kRefBase), ++steps)
        {
            const ChannelRecord::SourcePath path = itemPathOf(step);
            for (const ChannelRecord* record : m_output)
            {
                const auto event = m_eventChannels.find(record->code);
                if (record->sourcePath == path && event != m_eventChannels.end() &&
                    &event->second->data != record)
                {
                    linked = event->second.get();
                    break;
                }
            }
        }
        if (!linked)
            continue;
        BL5_Item added = appendChecked(logger, vmf::kTidOutput);
        vmf::writeText(added, vmf::kVidName, L"~Z:" + vmf::readText(output, vmf::kVidName));
        vmf::writeIdentifier(added, ulvo::Uuid(true));
        vmf::writeValue<std::uint8_t>(added, vmf::kVidVisible, 0);
        vmf::writeValue<std::int32_t>(added, vmf::kVidMicroseconds, -1);
        if (BL5_Item sensor = BL5_getReference(output, vmf::kRefSensor))
            BL5_createReference(added, vmf::kRefSensor, BL5_getReferenceVid(output, vmf::kRefSensor), sensor);
        BL5_createReference(added, vmf::kRefBase, vmf::kVidIdentifier,
                            BL5_getBookmark(m_session.handle(), linked->data.sourceBookmark));
        BL5_createReference(output, kRefEventLink, vmf::kVidIdentifier, added);
    }
}

} // namespace ryn::logger
