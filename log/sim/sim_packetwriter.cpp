// The pages and packets the logger core writes into log memory.
#include "sim_loggercore.h"

#include <cstring>

namespace ryn::kps
{
namespace
{

bool writerNeverSyncs(std::uint8_t type)
{
    return type >= 2 && type <= 5;
}

std::uint32_t writerLengthBytes(std::uint32_t length)
{
    return length < 0x100 ? 1 : length < 0x10000 ? 2 : 3;
}

} // namespace

void FakeLoggerBase::putBytes(const void* bytes, std::uint32_t count)
{
    std::memcpy(m_core.pageBuffer + m_core.pagePosition, bytes, count);
    m_core.pagePosition += count;
}

void FakeLoggerBase::putValue(std::uint64_t value, std::uint32_t bytes)
{
    for (std::uint32_t i = 0; i < bytes; ++i)
        m_core.pageBuffer[m_core.pagePosition++] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint8_t FakeLoggerBase::fatalStop(std::uint8_t errorCode)
{
    LoggerCore& c = m_core;
    if (errorCode != 0)
    {
        c.errorCode = errorCode;
        c.errorIndex = 0;
        if (!c.textOnly && c.pagePosition + 6 <= c.pageSize)
            writeErrorPacket();
    }
    c.flags |= CoreFatal;
    if (c.flags & CoreRunning)
    {
        flushPage();
        c.flags &= static_cast<std::uint16_t>(~CoreRunning);
        c.runNumber = static_cast<std::uint16_t>((c.runNumber & kpd::kWrapToggle) |
                                                 ((c.runNumber + 1) & kpd::kRunNumberMask));
    }
    return KPD_ERR_FATAL;
}

std::uint8_t FakeLoggerBase::ensureRoom(std::uint32_t bytes)
{
    if (static_cast<std::uint64_t>(bytes) + pageHeaderSize() > m_core.pageSize)
        return fatalStop(KPD_ERR_BLOCK_REMAIN);
    for (int attempt = 0; attempt < 2 && spaceLeft() < bytes; ++attempt)
    {
        const std::uint8_t result = changePage();
        if (result != KPD_OK)
            return result;
    }
    return spaceLeft() < bytes ? fatalStop(KPD_ERR_BLOCK_REMAIN) : KPD_OK;
}

std::uint8_t FakeLoggerBase::flushPage()
{
    LoggerCore& c = m_core;
    if (c.pagePosition <= pageHeaderSize())
        return KPD_OK;
    // The tail is erased memory, so readers stop at the first byte past the last packet.
    if (c.pagePosition < c.pageSize)
        std::memset(c.pageBuffer + c.pagePosition, kpd::kEndOfPage, c.pageSize - c.pagePosition);
    const std::uint8_t result = writeBlock(pageHeaderSize(), c, c.textOnly != 0);
    if (result != KPD_OK)
    {
        c.flags |= CoreOverrun;
        return result;
    }
    c.writeAddress += c.pageSize;
    c.pagePosition = 0;
    c.packetStart = 0;
    c.packetType = 0xFF;
    if (c.writeAddress + c.pageSize > c.memoryEnd)
    {
        if (!(c.flags & CoreLoopLogging))
        {
            c.runNumber = static_cast<std::uint16_t>((c.runNumber & kpd::kWrapToggle) |
                                                     ((c.runNumber + 1) & kpd::kRunNumberMask));
            c.flags &= static_cast<std::uint16_t>(~CoreRunning);
            c.flags |= CoreLogFull;
            return KPD_ERR_LOG_FULL;
        }
        c.writeAddress = 0;
        c.runNumber ^= kpd::kWrapToggle;
    }
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::startPage()
{
    LoggerCore& c = m_core;
    c.pagePosition = 0;
    c.packetStart = 0;
    c.packetType = 0xFF;
    if (c.textOnly)
        return KPD_OK;
    putValue(c.runNumber, 2);
    std::uint8_t result = writeTimePacket(kpd::PacketAbsoluteTime, c.currentTime);
    if (c.flags & CoreLoopLogging)
        for (std::uint16_t i = 0; i < c.triggerCount; ++i)
            if (!writerNeverSyncs(c.triggers[i].type))
                c.triggers[i].flags |= TriggerSync;
    if (result == KPD_OK && c.errorCode != 0)
    {
        if (c.pagePosition + 6 <= c.pageSize)
            result = writeErrorPacket();
        c.errorCode = 0;
    }
    return result;
}

std::uint8_t FakeLoggerBase::changePage()
{
    std::uint8_t result = flushPage();
    if (result == KPD_OK)
        result = startPage();
    return result;
}

std::uint8_t FakeLoggerBase::openPacket(std::uint8_t type, std::uint32_t length)
{
    const std::uint32_t field = writerLengthBytes(length);
    const std::uint8_t result = ensureRoom(1 + field + length);
    if (result != KPD_OK)
        return result;
    m_core.packetStart = m_core.pagePosition;
    m_core.packetType = type;
    const auto header = static_cast<std::uint8_t>(type | ((field - 1) << kpd::kSizeTypeShift));
    putBytes(&header, 1);
    putValue(length, field);
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::openCutPacket(std::uint8_t type, std::uint32_t length, std::uint32_t& granted)
{
    const std::uint8_t result = ensureRoom(4);
    if (result != KPD_OK)
        return result;
    length = length > 0xFFFFFF ? 0xFFFFFF : length;
    std::uint32_t field = writerLengthBytes(length);
    const std::uint32_t space = spaceLeft() > 0xFFFFFF ? 0xFFFFFF : spaceLeft();
    if (1 + field + length > space)
    {
        field = space <= 257 ? 1 : space <= 65538 ? 2 : 3;
        length = space - 1 - field;
    }
    m_core.packetStart = m_core.pagePosition;
    m_core.packetType = type;
    const auto header = static_cast<std::uint8_t>(type | ((field - 1) << kpd::kSizeTypeShift));
    putBytes(&header, 1);
    putValue(length, field);
    granted = length;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::writeTimePacket(std::uint8_t type, std::uint64_t value)
{
    const std::uint32_t bytes = kpd::timeValueBytes(value);
    const std::uint8_t result = openPacket(type, bytes);
    if (result != KPD_OK)
        return result;
    // A page change inside the open writes an absolute time of its own.
    if (type == kpd::PacketAbsoluteTime)
        value = m_core.currentTime;
    putValue(value, bytes);
    m_core.lastWrittenTime = m_core.currentTime;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::writeTimeBackwardIfNeeded()
{
    LoggerCore& c = m_core;
    if (c.textOnly || c.currentTime >= c.lastWrittenTime)
        return KPD_OK;
    return writeTimePacket(kpd::PacketTimeBackward, c.lastWrittenTime - c.currentTime);
}

std::uint8_t FakeLoggerBase::writeTimeForward()
{
    LoggerCore& c = m_core;
    const std::uint64_t delta = c.currentTime - c.lastWrittenTime;
    if (spaceLeft() < kpd::timeValueBytes(delta) + 2)
        return changePage();
    return writeTimePacket(kpd::PacketTimeForward, delta);
}

std::uint8_t FakeLoggerBase::writeEventPacket(std::uint8_t kind, const LoggerTime& time)
{
    LoggerCore& c = m_core;
    std::uint8_t result = writeTimeBackwardIfNeeded();
    if (result != KPD_OK)
        return result;
    const std::uint32_t length =
        kpd::kEventFixedSize + kpd::timeValueBytes(c.currentTime - c.lastWrittenTime);
    result = openPacket(kpd::PacketEvent, length);
    if (result != KPD_OK)
        return result;
    const std::uint32_t packed = static_cast<std::uint32_t>(
        ((static_cast<std::uint64_t>(time.day) + 31u) << kpd::kEventDayShift) + time.milliseconds);
    // The open may have started a page, whose absolute time moved the base of the delta.
    const std::uint64_t now = c.currentTime - c.lastWrittenTime;
    putValue(kind, 1);
    putValue(time.year, 1);
    putValue(time.month, 1);
    putValue(packed, 4);
    putValue(now, length - kpd::kEventFixedSize);
    c.lastWrittenTime = c.currentTime;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::writeEvent(std::uint8_t kind, const LoggerTime& time)
{
    // Text-only pages hold the text alone: the event line carries the event.
    std::uint8_t result = m_core.textOnly ? KPD_OK : writeEventPacket(kind, time);
    if (result == KPD_OK && textFormat())
        result = writeEventLine(kind, time);
    return result;
}

std::uint8_t FakeLoggerBase::logEvent(std::uint8_t kind, const LoggerTime& time)
{
    if (!(m_core.flags & CoreRunning))
        return KPD_OK;
    const std::uint8_t result = advanceTime(time.counter);
    return result != KPD_OK ? result : writeEvent(kind, time);
}

std::uint8_t FakeLoggerBase::writeErrorPacket()
{
    LoggerCore& c = m_core;
    const std::uint32_t length = c.errorIndex != 0 ? 4 : 2;
    if (c.pagePosition + 1 + 1 + length > c.pageSize)
        return KPD_OK;
    const std::uint8_t header[2] = {kpd::PacketLoggerError, static_cast<std::uint8_t>(length)};
    c.packetStart = c.pagePosition;
    c.packetType = kpd::PacketLoggerError;
    putBytes(header, 2);
    putValue(0, 1);
    putValue(c.errorCode, 1);
    if (c.errorIndex != 0)
        putValue(c.errorIndex, 2);
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::writeDataIndex(RecordWriter& writer, bool dataWritten)
{
    LoggerCore& c = m_core;
    if (c.textOnly)
        return KPD_OK;
    TriggerRecord& trigger = *writer.trigger;
    if (writer.group < trigger.firstGroup)
        return fatalStop(0);
    std::uint8_t result = writeTimeBackwardIfNeeded();
    if (result == KPD_OK)
        result = ensureRoom(2 + kpd::kDataIndexSize + 2);
    if (result != KPD_OK)
        return result;
    std::uint8_t payload[kpd::kDataIndexSize] = {};
    const std::uint32_t relative = writer.group - trigger.firstGroup;
    std::uint64_t delta = c.currentTime - c.lastWrittenTime;
    payload[0] = writer.triggerIndex;
    std::memcpy(payload + 1, &trigger.clockCount, 4);
    payload[5] = static_cast<std::uint8_t>(relative);
    payload[6] = static_cast<std::uint8_t>(relative >> 8);
    payload[7] = static_cast<std::uint8_t>(writer.groupBytes);
    payload[8] = static_cast<std::uint8_t>(writer.groupBytes >> 8);
    std::memcpy(payload + 9, &delta, 8);
    std::uint32_t length = kpd::kDataIndexSize;
    while (length > 1 && payload[length - 1] == 0)
        --length;
    if (!dataWritten && delta != 0)
    {
        result = writeTimeForward();
        if (result != KPD_OK)
            return result;
    }
    delta = c.currentTime - c.lastWrittenTime;
    std::memcpy(payload + 9, &delta, 8);
    if (kpd::timeValueBytes(delta) + 9 > length && delta != 0)
        length = 9 + kpd::timeValueBytes(delta);
    result = openPacket(kpd::PacketDataIndex, length);
    if (result != KPD_OK)
        return result;
    putBytes(payload, length);
    c.lastWrittenTime = c.currentTime;
    trigger.flags &= static_cast<std::uint8_t>(~TriggerSync);
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::readChannelValue(const BinaryChannelEntry& entry, std::uint8_t* out)
{
    std::uint8_t raw[8] = {};
    const std::uint16_t size = entry.mask ? entry.readSize : entry.size;
    DatastoreRequest request{&m_core, entry.mask ? raw : out, entry.datastore,
                             size,    entry.byteOffset,       &m_core.datastores[entry.datastore]};
    const std::uint8_t result = readDatastore(request);
    m_core.errorCode = result;
    m_core.errorIndex = entry.datastore;
    if (entry.mask)
    {
        std::uint32_t packed = 0;
        std::uint8_t bytes[8] = {};
        for (unsigned bit = 0; bit < 8; ++bit)
            if (entry.mask & (1u << bit))
                bytes[packed++] = raw[bit];
        std::memcpy(out, bytes, entry.size);
    }
    return result;
}

std::uint8_t FakeLoggerBase::continueTriggerData(RecordWriter& writer, std::uint32_t& packetLeft)
{
    std::uint8_t result = flushPage();
    if (result == KPD_OK)
        result = startPage();
    if (result != KPD_OK)
        return result;
    if (writer.pending == 0)
        return KPD_ERR_INTERNAL;
    if (writer.trigger->flags & TriggerSync)
    {
        result = writeDataIndex(writer, true);
        if (result != KPD_OK)
            return result;
    }
    std::uint32_t granted = 0;
    result = openCutPacket(kpd::PacketTriggerData, writer.pending + 1, granted);
    if (result != KPD_OK)
        return result;
    putValue(writer.triggerIndex, 1);
    packetLeft = granted - 1;
    writer.pending -= packetLeft;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::writeChannel(RecordWriter& writer, const BinaryChannelEntry& entry,
                                          std::uint32_t& packetLeft)
{
    std::uint8_t* value = m_core.scratch;
    readChannelValue(entry, value);
    std::uint32_t done = 0;
    while (done < entry.size)
    {
        if (packetLeft == 0)
        {
            const std::uint8_t result = continueTriggerData(writer, packetLeft);
            if (result != KPD_OK)
                return result;
        }
        const std::uint32_t left = entry.size - done;
        const std::uint32_t count = left < packetLeft ? left : packetLeft;
        putBytes(value + done, count);
        done += count;
        packetLeft -= count;
        writer.groupBytes = static_cast<std::uint16_t>(writer.groupBytes + count);
    }
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::writeTriggerTick(std::uint8_t index)
{
    LoggerCore& c = m_core;
    TriggerRecord& trigger = c.triggers[index];
    RecordWriter writer{&trigger, trigger.firstGroup, 0, 0, index, (c.flags & CoreOverrun) != 0, KPD_OK};
    if (writer.abort)
    {
        if (!writerNeverSyncs(trigger.type))
            trigger.flags |= TriggerSync;
        return KPD_OK;
    }
    std::uint32_t dataSize = 0;
    bool first = true;
    for (std::uint32_t g = 0; g < trigger.groupCount; ++g)
    {
        const RecordGroupEntry& group = c.groups[trigger.firstGroup + g];
        if (!groupDue(group, trigger.clockCount))
            continue;
        dataSize += group.sizeMinusOne + 1u;
        if (first)
            writer.group = trigger.firstGroup + g;
        first = false;
    }
    if (dataSize == 0)
        return KPD_OK;
    const std::uint8_t result = writeTriggerData(writer, dataSize);
    if (result != KPD_OK)
        markOverrun(index);
    return result;
}

std::uint8_t FakeLoggerBase::writeTriggerData(RecordWriter& writer, std::uint32_t dataSize)
{
    LoggerCore& c = m_core;
    TriggerRecord& trigger = *writer.trigger;
    std::uint8_t result = KPD_OK;
    if (trigger.flags & TriggerSync)
        result = writeDataIndex(writer, false);
    std::uint32_t granted = 0;
    if (result == KPD_OK)
        result = openCutPacket(kpd::PacketTriggerData, dataSize + 1, granted);
    if (result != KPD_OK)
        return result;
    putValue(writer.triggerIndex, 1);
    std::uint32_t packetLeft = granted - 1;
    writer.pending = dataSize - packetLeft;
    for (std::uint32_t g = writer.group; g < trigger.firstGroup + trigger.groupCount; ++g)
    {
        const RecordGroupEntry& group = c.groups[g];
        if (!groupDue(group, trigger.clockCount))
            continue;
        writer.group = g;
        writer.groupBytes = 0;
        for (std::uint32_t ch = 0; ch < group.channelCount; ++ch)
        {
            result = writeChannel(writer, binaryChannels()[group.firstChannel + ch], packetLeft);
            if (result != KPD_OK)
                return result;
        }
    }
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::writeGroupPacket(std::uint8_t, std::uint16_t groupIndex)
{
    LoggerCore& c = m_core;
    const RecordGroupEntry& group = c.groups[groupIndex];
    std::uint8_t result = writeTimeBackwardIfNeeded();
    if (result == KPD_OK && c.currentTime - c.lastWrittenTime > 0xFFFFFFFFu)
        result = writeTimeForward();
    if (result != KPD_OK)
        return result;
    const std::uint32_t indexBytes = groupIndex < 256 ? 1 : 2;
    const std::uint32_t size = group.sizeMinusOne + 1u;
    const std::uint32_t most = indexBytes + kpd::groupDeltaBytes(c.currentTime - c.lastWrittenTime) + size;
    result = ensureRoom(1 + writerLengthBytes(most) + most);
    if (result != KPD_OK)
        return result;
    const std::uint64_t delta = c.currentTime - c.lastWrittenTime;
    const std::uint32_t deltaBytes = kpd::groupDeltaBytes(delta);
    const auto first = indexBytes == 1 ? kpd::PacketGroupFirst : kpd::PacketGroupWideFirst;
    result = openPacket(static_cast<std::uint8_t>(first + deltaBytes - 1), indexBytes + deltaBytes + size);
    if (result != KPD_OK)
        return result;
    putValue(groupIndex, indexBytes);
    putValue(delta, deltaBytes);
    for (std::uint32_t ch = 0; ch < group.channelCount; ++ch)
    {
        const BinaryChannelEntry& entry = binaryChannels()[group.firstChannel + ch];
        readChannelValue(entry, c.scratch);
        putBytes(c.scratch, entry.size);
    }
    c.lastWrittenTime = c.currentTime;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::startBurst(std::uint8_t index, std::uint64_t time)
{
    LoggerCore& c = m_core;
    if (!(c.flags & CoreRunning) || index >= c.triggerCount)
        return KPD_OK;
    TriggerRecord& trigger = c.triggers[index];
    std::uint8_t result = advanceTime(time);
    if (result == KPD_OK)
        result = writeTimeBackwardIfNeeded();
    if (result == KPD_OK && !c.textOnly)
    {
        const std::uint32_t most = 1 + kpd::timeValueBytes(c.currentTime - c.lastWrittenTime);
        result = ensureRoom(2 + most);
        const std::uint64_t delta = c.currentTime - c.lastWrittenTime;
        if (result == KPD_OK)
            result = openPacket(kpd::PacketTriggerStart, 1 + kpd::timeValueBytes(delta));
        if (result == KPD_OK)
        {
            putValue(index, 1);
            putValue(delta, kpd::timeValueBytes(delta));
            c.lastWrittenTime = c.currentTime;
        }
    }
    if (result != KPD_OK)
    {
        markOverrun(index);
        return result;
    }
    trigger.flags |= TriggerBurst;
    trigger.cycles = 0;
    // The reader restarts the trigger's clock at the start packet.
    trigger.clockCount = 0;
    return KPD_OK;
}

} // namespace ryn::kps
