#pragma once
// A forward walk over the pages and packets of log memory, keeping the time the packets passed
// add up to and the date of the last event packet.
#include "sim_loggercore.h"

#include <cstdint>

namespace ryn::kps
{

class LogCursor
{
public:
    std::uint8_t start(FakeLoggerBase& logger, std::uint64_t address);
    std::uint8_t next();

    bool ended() const { return m_runId == kpd::kErasedRunId; }
    std::uint16_t runId() const { return m_runId; }
    std::uint8_t type() const { return m_type; }
    std::uint64_t payloadAddress() const { return m_payloadAddress; }
    std::uint32_t payloadLeft() const { return m_payloadLeft; }
    std::uint64_t time() const { return m_time; }
    bool hasEvent() const { return m_hasEvent; }
    std::uint8_t year() const { return m_year; }
    std::uint8_t month() const { return m_month; }
    std::uint8_t day() const { return m_day; }
    std::uint32_t milliseconds() const { return m_milliseconds; }

private:
    std::uint8_t readRunId();
    std::uint8_t readHeader();
    std::uint8_t applyTime();
    std::uint8_t read(std::uint64_t address, std::uint16_t count, std::uint8_t* buffer);

    FakeLoggerBase* m_logger = nullptr;
    std::uint64_t m_address = 0;
    std::uint16_t m_runId = kpd::kErasedRunId;
    std::uint8_t m_type = 0;
    std::uint64_t m_payloadAddress = 0;
    std::uint32_t m_payloadLeft = 0;
    bool m_hasEvent = false;
    std::uint8_t m_year = 0;
    std::uint8_t m_month = 0;
    std::uint8_t m_day = 0;
    std::uint32_t m_milliseconds = 0;
    std::uint64_t m_time = 0;
};

} // namespace ryn::kps
