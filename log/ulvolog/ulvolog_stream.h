#pragma once
// The streams of a ulvo log record: a sample stream holds one channel's stored elements with
// their burst list; a timestamp stream holds the per-sample times of a variable-rate record.
// Times are relative to the start of the run.
#include "ulvolog_burstlist.h"
#include "ulvolog_datablock.h"

#include "setup_lograte.h"

#include "brindle5/brindle5.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace ryn
{

class SampleBlock;
class UlvoLogRecord;

// Whether a time was found, and the index answered with it (also with some misses).
struct UlvoIndexAnswer
{
    bool found = false;
    std::optional<std::uint64_t> index;
};

class UlvoLogTimestampStream
{
public:
    struct TimeScale
    {
        std::uint64_t numerator = 1;
        std::uint64_t denominator = 1;
        std::uint64_t offsetNumerator = 0;
        std::uint64_t offsetDenominator = 1;
    };

    explicit UlvoLogTimestampStream(BL5_Item item);

    // Times in ns of samples first to first + count - 1; false for an element width outside 1 to 8.
    bool readTimes(std::int64_t* destination, std::uint64_t first, std::uint64_t count) const;
    // Past the end: the last sample's time with false.
    std::pair<bool, std::int64_t> timeOfIndex(std::uint64_t index) const;
    UlvoIndexAnswer indexOfTime(std::int64_t time) const;
    std::uint32_t elementCount() const { return m_data.elementCount(); }

private:
    std::uint64_t storedValue(std::uint64_t index) const;

    BL5_Item m_item;
    TimeScale m_scale;
    BurstList m_bursts;
    UlvoLogDataBlock m_data;
};

class UlvoLogStream
{
public:
    static constexpr std::uint8_t kVariableRateKind = 255;

    // The record gives rate, period and the timestamp stream; it outlives the stream.
    UlvoLogStream(BL5_Item item, const UlvoLogRecord& record, const ulvo::Rational& resolution);

    // Fills the block from `destination` on with the samples from `position`, as far as the
    // block's capacity and buffers and the stream reach; raw bytes only when the block's sample
    // size is the element size (ulvo::Exception otherwise).
    std::uint64_t readSamples(SampleBlock& block, std::uint64_t& position, std::uint64_t destination) const;
    std::pair<bool, std::int64_t> timeOfIndex(std::uint64_t index) const;
    UlvoIndexAnswer indexOfTime(std::int64_t time) const;

    std::uint64_t sampleCount() const { return m_data.elementCount(); }
    BL5_Item item() const { return m_item; }
    const LogRate& rate() const { return m_rate; }
    std::uint64_t periodTicks() const { return m_periodTicks; }
    const UlvoLogRecord& record() const { return *m_record; }
    const BurstList& bursts() const { return m_bursts; }
    const UlvoLogDataBlock& data() const { return m_data; }
    std::uint16_t formatWord() const { return m_formatWord; }
    std::uint8_t byteOrder() const { return m_byteOrder; }
    std::uint16_t elementFormat() const { return m_elementFormat; }

private:
    bool isVariableRate() const;
    void fillTimes(std::int64_t* destination, std::uint64_t first, std::uint64_t count) const;

    LogRate m_rate;
    std::uint64_t m_periodTicks;
    BL5_Item m_item;
    BurstList m_bursts;
    const UlvoLogRecord* m_record;
    UlvoLogDataBlock m_data;
    std::uint16_t m_formatWord;
    std::uint8_t m_byteOrder;
    std::uint16_t m_elementFormat;
};

} // namespace ryn
