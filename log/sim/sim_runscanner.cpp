// Finding the runs in log memory, the place to resume writing, and the run list image.
#include "sim_logcursor.h"

#include <cstring>

namespace ryn::kps
{
namespace
{

std::uint64_t scannerLittleEndian(const std::uint8_t* bytes, std::uint32_t count)
{
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < count && i < 8; ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return value;
}

bool scannerAddU16(StorageImageBuilder& builder, std::uint16_t vid, std::uint16_t value)
{
    return builder.addValue(vid, &value, 2);
}

bool scannerAddU8(StorageImageBuilder& builder, std::uint16_t vid, std::uint8_t value)
{
    return builder.addValue(vid, &value, 1);
}

bool scannerAddU64(StorageImageBuilder& builder, std::uint16_t vid, std::uint64_t value)
{
    return builder.addValue(vid, &value, 8);
}

bool scannerAddSized(StorageImageBuilder& builder, std::uint16_t wide, std::uint16_t narrow,
                     std::uint64_t value)
{
    if (value <= 0xFFFFFFFFu)
    {
        const auto small = static_cast<std::uint32_t>(value);
        return builder.addValue(narrow, &small, 4);
    }
    return builder.addValue(wide, &value, 8);
}

} // namespace

std::uint8_t LogCursor::read(std::uint64_t address, std::uint16_t count, std::uint8_t* buffer)
{
    return m_logger->readMemory(address, count, buffer);
}

std::uint8_t LogCursor::readRunId()
{
    std::uint8_t bytes[2];
    const std::uint8_t result = read(m_address, 2, bytes);
    if (result != KPD_OK)
        return result;
    const auto id = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    if (id != m_runId)
    {
        m_hasEvent = false;
        m_year = m_month = m_day = 0;
        m_milliseconds = 0;
    }
    m_runId = id;
    m_address += 2;
    return KPD_OK;
}

std::uint8_t LogCursor::readHeader()
{
    const LoggerCore& core = m_logger->core();
    for (;;)
    {
        if (m_address >= core.memoryEnd)
        {
            m_runId = kpd::kErasedRunId;
            return KPD_OK;
        }
        std::uint8_t header = 0;
        std::uint8_t result = read(m_address, 1, &header);
        if (result != KPD_OK)
            return result;
        if (header != kpd::kEndOfPage)
        {
            if (header >= 0xC0)
                return KPD_ERR_LOG_CORRUPTED;
            const std::uint32_t field = kpd::lengthFieldBytes(header);
            std::uint8_t length[3] = {};
            result = read(m_address + 1, static_cast<std::uint16_t>(field), length);
            if (result != KPD_OK)
                return result;
            m_type = header & kpd::kPacketTypeMask;
            m_payloadLeft = static_cast<std::uint32_t>(scannerLittleEndian(length, field));
            m_payloadAddress = m_address + 1 + field;
            return applyTime();
        }
        m_address = (m_address / core.pageSize + 1) * core.pageSize;
        if (m_address >= core.memoryEnd)
        {
            m_runId = kpd::kErasedRunId;
            return KPD_OK;
        }
        result = readRunId();
        if (result != KPD_OK)
            return result;
        if (m_runId == kpd::kErasedRunId)
            return KPD_ERR_NOT_FOUND;
    }
}

std::uint8_t LogCursor::applyTime()
{
    std::uint8_t payload[16] = {};
    const std::uint32_t count = m_payloadLeft < 16 ? m_payloadLeft : 16;
    const std::uint8_t result = read(m_payloadAddress, static_cast<std::uint16_t>(count), payload);
    if (result != KPD_OK)
        return result;
    const auto from = [&](std::uint32_t offset)
    { return offset >= count ? 0 : scannerLittleEndian(payload + offset, count - offset); };
    switch (m_type)
    {
    case kpd::PacketAbsoluteTime:
        m_time = from(0);
        break;
    case kpd::PacketTimeForward:
        m_time += from(0);
        break;
    case kpd::PacketTimeBackward:
    {
        const std::uint64_t delta = from(0);
        m_time = delta > m_time ? 0 : m_time - delta;
        break;
    }
    case kpd::PacketEvent:
    {
        m_hasEvent = true;
        m_year = payload[1];
        m_month = payload[2];
        const auto packed =
            static_cast<std::uint32_t>(scannerLittleEndian(payload + 3, count > 3 ? count - 3 : 0));
        m_day = static_cast<std::uint8_t>((packed >> kpd::kEventDayShift) + 1);
        m_milliseconds = packed & kpd::kEventMillisecondsMask;
        m_time += from(7);
        break;
    }
    case kpd::PacketDataIndex:
        m_time += from(9);
        break;
    case kpd::PacketTriggerStart:
        m_time += from(1);
        break;
    default:
        if (m_type >= kpd::PacketGroupFirst && m_type <= kpd::PacketGroupLast)
        {
            const std::uint32_t index = m_type < kpd::PacketGroupWideFirst ? 1 : 2;
            const std::uint32_t delta = (m_type - kpd::PacketGroupFirst) % 4 + 1;
            if (m_payloadLeft < index + delta)
                return KPD_ERR_LOG_CORRUPTED;
            m_time += scannerLittleEndian(payload + index, delta);
        }
    }
    return KPD_OK;
}

std::uint8_t LogCursor::start(FakeLoggerBase& logger, std::uint64_t address)
{
    *this = LogCursor();
    m_logger = &logger;
    if (logger.core().logFormat == 2 || logger.core().pageSize < 32)
        return KPD_ERR_BAD_PARAM;
    if (logger.memoryState() == KPD_ERR_LOG_EMPTY)
        return KPD_ERR_LOG_EMPTY;
    m_address = address;
    std::uint8_t result = readRunId();
    if (result != KPD_OK)
        return result;
    if (m_runId == kpd::kErasedRunId)
        return KPD_ERR_NOT_FOUND;
    return readHeader();
}

std::uint8_t LogCursor::next()
{
    const LoggerCore& core = m_logger->core();
    if (ended())
        return KPD_ERR_NOT_FOUND;
    m_address = m_payloadAddress + m_payloadLeft;
    if (m_address >= core.memoryEnd)
    {
        m_runId = kpd::kErasedRunId;
        return KPD_OK;
    }
    if (m_address % core.pageSize == 0)
    {
        const std::uint8_t result = readRunId();
        if (result != KPD_OK)
            return result;
        if (m_runId == kpd::kErasedRunId)
            return KPD_ERR_NOT_FOUND;
    }
    return readHeader();
}

std::uint8_t FakeLoggerBase::memoryState()
{
    const LoggerCore& c = m_core;
    if (c.pageSize < 32 || c.memoryEnd < c.pageSize)
        return KPD_ERR_BAD_PARAM;
    std::uint8_t first[2], last[2];
    const std::uint64_t lastPage = (c.memoryEnd / c.pageSize - 1) * c.pageSize;
    if (readMemory(0, 2, first) != KPD_OK || readMemory(lastPage, 2, last) != KPD_OK)
        return KPD_ERR_INTERNAL;
    const bool firstErased = first[0] == 0xFF && first[1] == 0xFF;
    const bool lastErased = last[0] == 0xFF && last[1] == 0xFF;
    if (firstErased)
        return lastErased ? KPD_ERR_LOG_EMPTY : KPD_ERR_LOG_NOT_EMPTY;
    return lastErased || (c.flags & CoreLoopLogging) ? KPD_ERR_LOG_NOT_EMPTY : KPD_ERR_LOG_FULL;
}

std::uint8_t FakeLoggerBase::listRuns(RunRecord* records, std::uint32_t& count)
{
    const LoggerCore& c = m_core;
    count = 0;
    if (c.pageSize < 32)
        return KPD_ERR_BAD_PARAM;
    std::uint8_t id[2];
    if (readMemory(0, 2, id) != KPD_OK)
        return KPD_ERR_INTERNAL;
    if (id[0] == 0xFF && id[1] == 0xFF)
        return KPD_ERR_LOG_EMPTY;
    std::uint64_t start = 0;
    std::uint8_t result = KPD_OK;
    while (count < kMaxListedRuns && start < c.memoryEnd)
    {
        RunRecord& record = records[count];
        record = RunRecord();
        record.start = start;
        if (readMemory(start, 2, id) != KPD_OK)
            return KPD_ERR_INTERNAL;
        record.runId = static_cast<std::uint16_t>(id[0] | (id[1] << 8));
        LogCursor cursor;
        result = cursor.start(*this, start);
        for (int packets = 0; result == KPD_OK && packets < 128 && !cursor.ended(); ++packets)
        {
            if (cursor.type() == kpd::PacketEvent && cursor.hasEvent())
            {
                record.year = cursor.year();
                record.month = cursor.month() == 0 ? 1 : cursor.month() > 12 ? 12 : cursor.month();
                record.day = cursor.day() == 0 ? 1 : cursor.day() > 31 ? 31 : cursor.day();
                const std::uint32_t ms = cursor.milliseconds();
                const std::uint32_t hours = ms / 3600000;
                record.hours = static_cast<std::uint8_t>(hours > 23 ? 23 : hours);
                const std::uint32_t minutes = ms / 60000 % 60;
                const std::uint32_t seconds = ms / 1000 % 60;
                record.minutes = static_cast<std::uint8_t>(minutes);
                record.seconds = static_cast<std::uint8_t>(seconds);
                break;
            }
            result = cursor.next();
        }
        if (result != KPD_OK)
            return result;
        std::uint64_t end = start + c.pageSize;
        bool erasedAfter = false;
        while (end < c.memoryEnd)
        {
            if (readMemory(end, 2, id) != KPD_OK)
                return KPD_ERR_INTERNAL;
            const auto next = static_cast<std::uint16_t>(id[0] | (id[1] << 8));
            erasedAfter = next == kpd::kErasedRunId;
            if (next != record.runId)
                break;
            end += c.pageSize;
        }
        record.length = end - start;
        result = cursor.start(*this, start);
        std::uint64_t time = 0;
        while (result == KPD_OK && !cursor.ended() && cursor.payloadAddress() < end)
        {
            time = cursor.time();
            const std::uint64_t before = cursor.payloadAddress();
            result = cursor.next();
            if (result != KPD_OK || cursor.payloadAddress() == before)
                break;
        }
        if (result == KPD_ERR_NOT_FOUND)
            result = KPD_OK;
        const std::uint64_t r = c.resolution;
        if (r != 0)
            record.durationMs = static_cast<std::uint32_t>(time / r * 1000 + time % r * 1000 / r);
        ++count;
        if (result != KPD_OK || erasedAfter || end >= c.memoryEnd)
            break;
        start = end;
    }
    return result;
}

void FakeLoggerBase::resumeLogging()
{
    LoggerCore& c = m_core;
    std::uint8_t id[2];
    const std::uint64_t pages = c.pageSize ? c.memoryEnd / c.pageSize : 0;
    if (pages == 0 || readMemory(0, 2, id) != KPD_OK)
    {
        c.flags |= CoreFatal;
        return;
    }
    const auto first = static_cast<std::uint16_t>(id[0] | (id[1] << 8));
    const auto runIdAt = [&](std::uint64_t page, std::uint16_t& value)
    {
        std::uint8_t bytes[2];
        if (readMemory(page * c.pageSize, 2, bytes) != KPD_OK)
            return false;
        value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
        return true;
    };
    const auto advanced = [](std::uint16_t id)
    { return static_cast<std::uint16_t>((id & kpd::kWrapToggle) | ((id + 1) & kpd::kRunNumberMask)); };
    if (first == kpd::kErasedRunId)
    {
        c.writeAddress = 0;
        c.runNumber = 0;
        std::uint16_t last = 0;
        if (!runIdAt(pages - 1, last))
        {
            c.flags |= CoreFatal;
            return;
        }
        if ((c.flags & CoreLoopLogging) && last != kpd::kErasedRunId)
            c.runNumber = static_cast<std::uint16_t>(((last + 1) & kpd::kRunNumberMask) |
                                                     ((last & kpd::kWrapToggle) ? 0 : kpd::kWrapToggle));
        return;
    }
    // The first page that is erased or written in the other pass over memory.
    std::uint64_t lo = 0, hi = pages;
    while (lo < hi)
    {
        const std::uint64_t mid = (lo + hi) / 2;
        std::uint16_t value = 0;
        if (!runIdAt(mid, value))
        {
            c.flags |= CoreFatal;
            return;
        }
        if (value == kpd::kErasedRunId || ((value ^ first) & kpd::kWrapToggle))
            hi = mid;
        else
            lo = mid + 1;
    }
    const std::uint64_t d = lo == pages ? 0 : lo;
    std::uint16_t before = 0;
    if (!runIdAt(d == 0 ? pages - 1 : d - 1, before))
    {
        c.flags |= CoreFatal;
        return;
    }
    c.runNumber = advanced(before);
    if (d == 0 && (c.flags & CoreLoopLogging))
        c.runNumber ^= kpd::kWrapToggle;
    c.writeAddress = d * c.pageSize;
}

std::uint8_t FakeLoggerBase::writeRunList(const RunRecord* records, std::uint32_t count, const char* text2032,
                                          const char* text2033, std::uint8_t* nested,
                                          std::size_t nestedCapacity, std::uint8_t* out, std::size_t capacity,
                                          std::size_t& length)
{
    StorageImageBuilder builder(nested, nestedCapacity);
    bool ok = builder.beginItem(272) && scannerAddU16(builder, 8036, 0) && scannerAddU16(builder, 8037, 1);
    if (ok && text2032)
        ok = builder.addText(2032, text2032);
    if (ok && text2033)
        ok = builder.addText(2033, text2033);
    for (std::uint32_t i = 0; ok && i < count; ++i)
    {
        const RunRecord& run = records[i];
        ok = builder.beginItem(110) && scannerAddU16(builder, 1041, run.runId & kpd::kRunNumberMask) &&
             scannerAddU64(builder, 13524, run.durationMs) && scannerAddU64(builder, 13514, 1000) &&
             scannerAddU8(builder, 1068, run.seconds) && scannerAddU8(builder, 1069, run.minutes) &&
             scannerAddU8(builder, 1070, run.hours) && scannerAddU8(builder, 1071, run.day) &&
             scannerAddU8(builder, 1072, run.month) &&
             scannerAddU16(builder, 1073, static_cast<std::uint16_t>(2000 + run.year)) &&
             scannerAddSized(builder, 13510, 10069, run.start) &&
             scannerAddSized(builder, 13516, 10070, run.length) && builder.endItem();
    }
    ok = ok && builder.endItem() && finishImage(builder, out, capacity, length);
    return ok ? KPD_OK : KPD_ERR_INTERNAL;
}

} // namespace ryn::kps
