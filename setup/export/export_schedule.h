#pragma once
// What every binary setup writer of the KVT family shares: the seven rate buckets, the narrowing
// of a setup's rate range into them, the 100-tick record schedule and the record byte count.
#include "export_bytes.h"

#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ryn
{

struct RateBucket
{
    std::uint16_t divisor = 1;
    std::vector<std::uint16_t> entries;
};

using RateBuckets = std::array<RateBucket, 7>;

RateBuckets makeRateBuckets();

// Result of the writers when the rates had to be narrowed.
inline constexpr int kExportRatesNarrowed = 15;

struct RateRange
{
    std::uint8_t base = 6;
    std::uint8_t top = 6;
    std::uint8_t timeBase = 100;
    bool narrowed = false;

    std::uint8_t clamp(std::uint8_t code) const { return code < base ? base : code > top ? top : code; }
};

// lowest and highest are the extreme logged rate codes (lowest 6 or more and highest 0 when
// nothing is logged). The base becomes 0, 3 or 6 and the top at most base + 6.
RateRange narrowRateRange(std::uint8_t lowest, std::uint8_t highest);
// The range on a base of 0, 3 or 6 with its time base; a top past base + 6 is narrowed.
RateRange baseRange(std::uint8_t base, std::uint8_t top);

// Entries of bucket k appear once in every divisor ticks, spread evenly; each tick ends with 255,
// and the wide form closes with 0xFFFF.
void writeRecordSchedule(const RateBuckets& buckets, bool wide, ExportBytes& out);

// Sum over the buckets of 2 x entries x (100 / divisor).
std::uint64_t recordBytesOf(const RateBuckets& buckets);
// The same; throws when it does not fit 16 bits.
std::uint16_t recordByteCount(const RateBuckets& buckets);
// Throws "Record byte count %0 exceeds 65535".
std::uint16_t checkedRecordByteCount(std::uint64_t count);

// An 8-bit record entry, which must stay inside [low, high] so that it never reads as a tick end.
std::uint16_t narrowEntry(std::uint32_t entry, std::uint32_t low, std::uint32_t high,
                          const ulvo::String& name, std::uint32_t index);

// The serial baud code of the family's serial word, 1200 to 115200 baud; none for any other.
std::optional<std::uint16_t> serialBaudCode(std::uint32_t baud);

} // namespace ryn
