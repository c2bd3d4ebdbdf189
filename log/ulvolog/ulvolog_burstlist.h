#pragma once
// Where each burst of a stream began: its first tick and its first sample. Between burst starts
// samples follow a fixed period or the stored times of a timestamp stream.
#include "ulvolog_ticks.h"

#include "brindle5/brindle5.h"
#include "ulvo_rational.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ryn
{

struct BurstStretch;

struct BurstRecord
{
    std::uint64_t timestamp = 0;
    std::uint64_t offset = 0;

    friend bool operator==(const BurstRecord&, const BurstRecord&) = default;
};

class BurstList
{
public:
    // Index -1: before the first record; callers then use the zero record.
    using Found = std::pair<std::int64_t, BurstRecord>;

    BurstList() = default;
    // Without an item (absent or detached) the list is one burst at `startTimestamp`, sample 0.
    // Format errors raise ulvo::Exception.
    BurstList(BL5_Item item, const ulvo::Rational& tickLength, std::uint64_t startTimestamp);

    std::uint32_t recordCount() const { return m_recordCount; }
    BurstRecord record(std::uint64_t index) const;
    Found findByOffset(std::uint64_t sampleIndex) const;
    BurstRecord recordForIndex(std::uint64_t sampleIndex) const;
    Found findByTime(UlvoSignedTicks ticks) const;
    std::int64_t ticksToNs(UlvoTicks ticks) const { return ulvoTicksToNs(ticks, m_tickLength); }
    UlvoSignedTicks nsToTicks(std::int64_t ns) const { return ulvoNsToTicks(ns, m_tickLength); }
    const ulvo::Rational& tickLength() const { return m_tickLength; }
    std::size_t cacheSize() const { return m_cache.size(); }

private:
    struct Field
    {
        std::uint32_t size = 0;
        std::uint32_t offset = 0;
    };

    void parseFormat(BL5_Item item);
    void buildCache();
    BurstRecord readRecord(std::uint64_t index) const;
    BurstRecord decodeRecord(const std::uint8_t* bytes) const;
    // The record before the first whose key is not less than `target`, that one when its key
    // equals it, the last when none is.
    Found lowerBound(std::uint64_t BurstRecord::*key, UlvoSignedTicks target) const;
    // The first index from `low` to `high` whose key is not less than `target`, `high` when none
    // is; the cached records bound the search, so that it reads one stretch between two of them.
    std::uint64_t firstNotLess(std::uint64_t BurstRecord::*key, UlvoSignedTicks target) const;
    // Record `index` from the stretch of records after a cached one that holds it, read whole once
    // per thread, so that searches of neighbouring indexes (a trace's buckets) read no file.
    BurstRecord stretchRecord(std::uint64_t index) const;
    // This thread's copy of the stretch holding record `index`; none for stretches too long to
    // read whole.
    const BurstStretch* stretchOf(std::uint64_t index) const;

    std::uint32_t m_recordSize = 0;
    Field m_timestampField;
    Field m_offsetField;
    std::uint32_t m_recordCount = 1;
    std::uint64_t m_startTimestamp = 0;
    BL5_Session m_session = nullptr;
    BL5_Value m_data = nullptr;
    std::uint32_t m_dataSize = 0;
    ulvo::Rational m_tickLength{1, 1};
    std::vector<BurstRecord> m_cache;
    std::uint32_t m_cacheShift = 0;
    std::uint64_t m_cacheMask = 0;
    // Tells the stretches this thread read of this list from those of lists gone before.
    std::uint64_t m_serial = 0;
};

} // namespace ryn
