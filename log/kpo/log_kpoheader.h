#pragma once
// The parsed header stream of one KPO channel stream: its record format, tick duration and the
// position records that cut its data stream into blocks, with the conversions between ticks and
// microseconds that every time of the stream goes through.
#include "ulvo_string.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ryn
{

struct KpoPositionRecord
{
    // Ticks of the block's first sample and the byte position of its first record.
    std::uint64_t time = 0;
    std::uint64_t position = 0;
    std::uint32_t reservedA = 0;
    std::uint32_t reservedB = 0;
    std::int32_t reservedC = 0;
    std::int32_t reservedD = 0;
};

class KpoStreamHeader
{
public:
    // Later times than this would not fit signed nanoseconds.
    static constexpr std::uint64_t kMaxMicroseconds = 9223372036854775ull;

    // ⌊ticks × n × 10⁶ / d⌋ from the exact tick duration, so that no time drifts; none when it
    // passes kMaxMicroseconds.
    std::optional<std::uint64_t> ticksToMicroseconds(std::uint64_t ticks) const;
    // The last tick whose time in microseconds is not after `microseconds`.
    std::uint64_t lastTickAtOrBefore(std::uint64_t microseconds) const;
    // ⌊n × 10⁶ / d⌋ microseconds, saturated.
    std::uint64_t periodMicroseconds() const;
    // Whether a period of whole microseconds gives every tick's time exactly.
    bool hasWholeMicrosecondTick() const;

    // The sorted flag, first time and uniform interval, once the records are in.
    void indexRecords();
    // The record whose block holds time t; null without records.
    const KpoPositionRecord* findRecord(std::uint64_t t) const;

    std::uint32_t valueSize = 0;
    std::uint64_t sampleCount = 0;
    std::uint32_t streamNumber = 0;
    ulvo::String description;
    std::uint32_t valueType = 0;
    // Seconds per tick; neither is 0 once read.
    std::uint64_t tickNumerator = 1;
    std::uint64_t tickDenominator = 1000;
    std::uint8_t offsetSize = 255;
    std::vector<KpoPositionRecord> records;
    std::uint32_t uniformInterval = 0;
    std::uint64_t firstTime = 0;
    bool sorted = true;
};

} // namespace ryn
