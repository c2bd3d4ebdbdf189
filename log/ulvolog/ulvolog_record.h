#pragma once
// The group data of a run and its records: a record logs its streams at one rate, its period
// the log group's multiplier times its own, and may keep the times of its samples in a
// timestamp stream.
#include "ulvolog_stream.h"

#include "setup_lograte.h"

#include "brindle5/brindle5.h"
#include "ulvo_rational.h"

#include <memory>
#include <vector>

namespace ryn
{

class UlvoLogRecord
{
public:
    UlvoLogRecord(BL5_Item item, BL5_Item logGroup, const ulvo::Rational& resolution);
    UlvoLogRecord(const UlvoLogRecord&) = delete;
    UlvoLogRecord& operator=(const UlvoLogRecord&) = delete;

    BL5_Item item() const { return m_item; }
    const std::vector<UlvoLogStream>& streams() const { return m_streams; }
    const LogRate& rate() const { return m_rate; }
    std::uint64_t periodTicks() const { return m_periodTicks; }
    // Null when the record keeps no times of its own.
    const UlvoLogTimestampStream* timestampStream() const { return m_timestamps.get(); }

private:
    BL5_Item m_item;
    std::vector<UlvoLogStream> m_streams;
    LogRate m_rate{LogRate::Kind::Undefined, ulvo::Rational(1, 1)};
    std::uint64_t m_periodTicks = 1;
    std::unique_ptr<UlvoLogTimestampStream> m_timestamps;
};

class UlvoLogGroupData
{
public:
    UlvoLogGroupData(BL5_Item item, BL5_Item logGroup, const ulvo::Rational& resolution);

    BL5_Item item() const { return m_item; }
    const std::vector<std::unique_ptr<UlvoLogRecord>>& records() const { return m_records; }

private:
    BL5_Item m_item;
    std::vector<std::unique_ptr<UlvoLogRecord>> m_records;
};

} // namespace ryn
