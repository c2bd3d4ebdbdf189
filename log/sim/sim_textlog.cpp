// The comma-separated text log of log formats 1 and 2: header block, event lines, data rows.
#include "sim_loggercore.h"
#include "sim_valueformat.h"

#include "brindle5/bl5_vid.h"

#include <cstring>

namespace ryn::kps
{
namespace
{

// The text of a value kept as a pointer to its data (length prefix first); its length without
// a terminator.
std::size_t textOfValue(std::uint16_t vid, const unsigned char* data, char* out64)
{
    if (!data)
        return 0;
    const bool wide = Brindle5::valueTypeForVid(vid) == Brindle5::TypeWideText;
    const std::uint32_t size =
        wide ? 2u + static_cast<std::uint32_t>(data[0] | (data[1] << 8)) : 1u + data[0];
    std::size_t length = readText(StorageValue{vid, data, size}, out64);
    while (length > 0 && out64[length - 1] == 0)
        --length;
    return length;
}

const char* textEventTag(std::uint8_t kind)
{
    static const char* const tags[] = {
        "@PWR: ", "@SWT: ", "@LOG: ", "@MRK: ", "@LOOP: ", "@OVR: ", "@OVR_RST: "};
    return kind < 7 ? tags[kind] : nullptr;
}

} // namespace

std::uint8_t FakeLoggerBase::beginText(std::uint8_t kind)
{
    if (kind != m_core.textStreamKind && m_core.packetType == kpd::PacketText)
        m_core.packetType = 0xFF;
    m_core.textStreamKind = kind;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::closeTextPiece()
{
    LoggerCore& c = m_core;
    if (c.textOnly || c.packetType != kpd::PacketText)
        return KPD_OK;
    const std::uint32_t field = kpd::lengthFieldBytes(c.pageBuffer[c.packetStart]);
    const std::uint32_t length = c.pagePosition - (c.packetStart + 1 + field);
    const std::uint32_t limit = field == 1 ? 0xFF : field == 2 ? 0xFFFF : 0xFFFFFF;
    if (length > limit)
        return KPD_ERR_INTERNAL;
    for (std::uint32_t i = 0; i < field; ++i)
        c.pageBuffer[c.packetStart + 1 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::writeText(const char* text, std::uint32_t length)
{
    LoggerCore& c = m_core;
    while (length > 0)
    {
        std::uint8_t result = KPD_OK;
        if (!c.textOnly && c.packetType != kpd::PacketText)
        {
            std::uint32_t granted = 0;
            result = openCutPacket(kpd::PacketText, c.pageSize, granted);
            if (result != KPD_OK)
                return result;
            putValue(c.textStreamKind, 1);
            m_textEnd = c.pagePosition + granted - 1;
        }
        const std::uint32_t end = c.textOnly ? c.pageSize : m_textEnd;
        const std::uint32_t room = end - c.pagePosition;
        if (room == 0)
        {
            result = closeTextPiece();
            if (result == KPD_OK)
                result = changePage();
            if (result != KPD_OK)
                return result;
            continue;
        }
        const std::uint32_t count = length < room ? length : room;
        putBytes(text, count);
        text += count;
        length -= count;
    }
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::writeTextString(const char* text)
{
    return writeText(text, static_cast<std::uint32_t>(std::strlen(text)));
}

std::uint8_t FakeLoggerBase::writeQuoted(std::uint16_t vid, const unsigned char* value)
{
    char text[64];
    const std::size_t length = textOfValue(vid, value, text);
    bool quote = false;
    for (std::size_t i = 0; i < length; ++i)
        quote = quote || text[i] == '"' || text[i] == ',';
    if (!quote)
        return writeText(text, static_cast<std::uint32_t>(length));
    std::uint8_t result = writeText("\"", 1);
    for (std::size_t i = 0; i < length && result == KPD_OK; ++i)
        result = text[i] == '"' ? writeText("\"\"", 2) : writeText(text + i, 1);
    return result == KPD_OK ? writeText("\"", 1) : result;
}

std::uint8_t FakeLoggerBase::writeTimestamp(std::uint64_t time)
{
    FormatBuffer buffer;
    formatTimestamp(time, m_core.resolution, buffer);
    return writeText(buffer.text, static_cast<std::uint32_t>(buffer.length));
}

std::uint8_t FakeLoggerBase::writeDateTime(const LoggerTime& time)
{
    FormatBuffer date;
    const double packed = time.day + 32.0 * time.month + 512.0 * (2000 + time.year);
    formatNumber("%Y%m%d", 6, packed, date);
    date.put(' ');
    formatNumber("%H:%M:%02.3S", 12, time.milliseconds, date);
    return writeText(date.text, static_cast<std::uint32_t>(date.length));
}

std::uint8_t FakeLoggerBase::writeHeaderBlock(const LoggerTime& time)
{
    std::uint8_t result = beginText(1);
    const char* firmware = firmwareVersion();
    const char* parts[] = {"---\n", "Version: 1.0\n", "Firmware: ", firmware && *firmware ? firmware : "n/a",
                           "\n",    "Date: "};
    for (const char* part : parts)
        if (result == KPD_OK)
            result = writeTextString(part);
    if (result == KPD_OK)
        result = writeDateTime(time);
    if (result == KPD_OK)
        result = writeTextString("\nNames:\n  Time");
    const char separator[1] = {static_cast<char>(m_core.separator)};
    for (std::uint16_t i = 0; i < m_core.channelCount && result == KPD_OK; ++i)
    {
        result = writeText(separator, 1);
        if (result == KPD_OK)
            result = writeQuoted(1002, textChannels()[i].name);
    }
    if (result == KPD_OK)
        result = writeTextString("\nUnits:\n  s");
    for (std::uint16_t i = 0; i < m_core.channelCount && result == KPD_OK; ++i)
    {
        result = writeText(separator, 1);
        if (result == KPD_OK)
            result = writeQuoted(1004, textChannels()[i].units);
    }
    if (result == KPD_OK)
        result = writeTextString("\n---\n");
    return result == KPD_OK ? closeTextPiece() : result;
}

std::uint8_t FakeLoggerBase::writeEventLine(std::uint8_t kind, const LoggerTime& time)
{
    std::uint8_t result = KPD_OK;
    if (!m_core.headerWritten)
    {
        result = writeHeaderBlock(time);
        m_core.headerWritten = 1;
    }
    if (result == KPD_OK)
        result = beginText(kind == kpd::EventLogStart ? 2 : 3);
    if (result == KPD_OK)
    {
        if (const char* tag = textEventTag(kind))
            result = writeTextString(tag);
        else
        {
            FormatBuffer custom;
            custom.put("@M");
            formatUnsigned(kind, custom);
            custom.put(": ");
            result = writeText(custom.text, static_cast<std::uint32_t>(custom.length));
        }
    }
    if (result == KPD_OK)
        result = writeTimestamp(m_core.currentTime);
    if (result == KPD_OK)
        result = writeText(" ", 1);
    if (result == KPD_OK)
        result = writeDateTime(time);
    if (result == KPD_OK)
        result = writeText("\n", 1);
    return result == KPD_OK ? closeTextPiece() : result;
}

std::uint8_t FakeLoggerBase::sampleTextGroup(std::uint32_t groupIndex)
{
    LoggerCore& c = m_core;
    if (c.lastRowTime != ~std::uint64_t{0} && c.currentTime != c.lastRowTime)
    {
        const std::uint8_t result = writeDataRow();
        if (result != KPD_OK)
            return result;
    }
    const RecordGroupEntry& group = c.groups[groupIndex];
    for (std::uint32_t i = 0; i < group.channelCount; ++i)
    {
        TextChannelEntry& entry = textChannels()[group.firstChannel + i];
        std::uint64_t value = 0;
        std::uint8_t type = ValueNone;
        const std::uint8_t result = evaluateProgram(entry.program, value, type);
        entry.lastValue = result == KPD_OK ? value : result;
        entry.valueType = result == KPD_OK ? type : std::uint8_t{ValueErrorCode};
    }
    if (group.channelCount > 0)
        c.lastRowTime = c.currentTime;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::writeDataRow()
{
    LoggerCore& c = m_core;
    std::uint8_t result = beginText(0);
    // The row holds the values sampled at its own time.
    if (result == KPD_OK)
        result = writeTimestamp(c.lastRowTime);
    std::uint8_t rowResult = KPD_OK;
    const char separator[1] = {static_cast<char>(c.separator)};
    for (std::uint16_t i = 0; i < c.channelCount && result == KPD_OK; ++i)
    {
        TextChannelEntry& entry = textChannels()[i];
        result = writeText(separator, 1);
        if (result != KPD_OK || entry.valueType == ValueNone)
            continue;
        FormatBuffer cell;
        const std::uint64_t v = entry.lastValue;
        switch (entry.valueType)
        {
        case 0:
        case 1:
        case 2:
            formatUnsigned(static_cast<std::uint32_t>(v), cell);
            break;
        case 3:
            formatUnsigned(v, cell);
            break;
        case 4:
        case 5:
        case 6:
            formatSigned(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)), cell);
            break;
        case 7:
            formatSigned(static_cast<std::int64_t>(v), cell);
            break;
        case ValueFloat:
        case ValueReal:
        {
            double x = 0;
            if (entry.valueType == ValueFloat)
            {
                float f;
                const auto low = static_cast<std::uint32_t>(v);
                std::memcpy(&f, &low, 4);
                x = f;
            }
            else
                std::memcpy(&x, &v, 8);
            char format[64];
            const std::size_t length = textOfValue(1016, entry.format, format);
            if (length > 0)
                formatNumber(format, length, x, cell);
            else
                formatDefaultReal(x, cell);
            break;
        }
        case ValueErrorCode:
            formatNumber("ERR:%v", 6, static_cast<double>(v), cell);
            break;
        default:
            rowResult = KPD_ERR_BAD_PARAM;
        }
        entry.valueType = ValueNone;
        result = writeText(cell.text, static_cast<std::uint32_t>(cell.length));
    }
    if (result == KPD_OK)
        result = writeText("\n", 1);
    if (result == KPD_OK)
        result = closeTextPiece();
    c.lastWrittenTime = c.currentTime;
    c.lastRowTime = ~std::uint64_t{0};
    return result != KPD_OK ? result : rowResult;
}

} // namespace ryn::kps
