/*
 * Finds the burst that holds a sample or a tick by binary search over fixed-size records stored in
 * a log item. The constructor reads the record layout, then caches every 2^shift-th record so that
 * at most 512 stay in memory. A search narrows the range with that cache and then looks into a
 * stretch, the records from one cached record up to the next, kept per thread. The searches rely
 * on offsets and timestamps that do not fall from record to record. The stretches are shared by
 * the lists a thread uses and told apart by serial.
 */
#include "ulvolog_burstlist.h"

#include "setup_item.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidBurstField = 103;
constexpr std::uint16_t kVidBurstData = 1063;
constexpr std::uint16_t kVidBurstDataSize = 1066;
constexpr std::uint16_t kVidBurstFieldSize = 6105;
constexpr std::uint16_t kVidBurstFieldName = 1002;
constexpr std::uint32_t kBurstMaxRecordSize = 255;
constexpr std::uint32_t kBurstCacheLimit = 512;
constexpr std::uint64_t kBurstWholeRead = 1 << 20;
// Records of a stretch read whole; longer stretches are searched a record at a time.
constexpr std::uint64_t kBurstStretchRecords = 1 << 16;
// Stretches kept per thread: the lists of a few traces drawn in turn.
constexpr std::size_t kBurstStretchesKept = 8;

// Serials given out start at 1, which leaves 0 for stretch slots not yet filled.
std::atomic<std::uint64_t> g_burstListSerials{0};

} // namespace

struct BurstStretch
{
    std::uint64_t list = 0;
    std::uint64_t first = 0;
    std::vector<BurstRecord> records;
};

namespace
{

// `last` is the slot that answered most recently and is tried first; `next` is the one to
// overwrite, in turn.
struct BurstStretches
{
    std::array<BurstStretch, kBurstStretchesKept> kept;
    std::size_t next = 0;
    std::size_t last = 0;
};

thread_local BurstStretches t_burstStretches;

} // namespace

BurstList::BurstList(BL5_Item item, const ulvo::Rational& tickLength, std::uint64_t startTimestamp)
    : m_startTimestamp(startTimestamp), m_tickLength(checkedTickLength(tickLength)),
      m_serial(g_burstListSerials.fetch_add(1) + 1)
{
    if (kps::Item::isAttached(item))
        parseFormat(item);
    buildCache();
}

void BurstList::parseFormat(BL5_Item item)
{
    m_session = BL5_getItemSession(item);
    m_data = BL5_valueHandle(item, kVidBurstData);
    if (!m_data)
        throw ulvo::Exception(L"BurstList: could not bind data");
    // The smaller of the stated and the stored size, so that no record counted from it reaches
    // past the stored data.
    m_dataSize = std::min(kps::Item::valueOr<std::uint32_t>(item, kVidBurstDataSize, 0),
                          BL5_getValueSize(item, kVidBurstData));
    std::uint32_t offset = 0;
    const int fields = BL5_getItemCount(item, kTidBurstField);
    for (int i = 0; i < fields; ++i)
    {
        const BL5_Item field = BL5_getItem(item, kTidBurstField, i);
        const Field placed{kps::Item::valueOr<std::uint8_t>(field, kVidBurstFieldSize, 0), offset};
        std::string name;
        Brindle5::Item::getUtf8(field, kVidBurstFieldName, name);
        if (name == "time")
            m_timestampField = placed;
        else if (name == "offset")
            m_offsetField = placed;
        // Fields of other names move the offset too, since they take up room in the record.
        offset += placed.size;
    }
    m_recordSize = offset;
    // Fields wider than the 64-bit record members cannot be held: refused like missing ones.
    if (m_timestampField.size == 0 || m_timestampField.size > 8)
        throw ulvo::Exception(L"Invalid burst record format (timestamp)");
    if (m_offsetField.size == 0 || m_offsetField.size > 8)
        throw ulvo::Exception(L"Invalid burst record format (offset)");
    if (m_recordSize == 0 || m_recordSize > kBurstMaxRecordSize)
        throw ulvo::Exception(L"Invalid burst record format (record)");
    m_recordCount = m_dataSize / m_recordSize;
}

void BurstList::buildCache()
{
    if (!m_data)
    {
        // `m_recordCount` keeps its initial 1 here, in step with this single cached record, so
        // `record(0)` needs no data handle.
        m_cache.assign(1, BurstRecord{m_startTimestamp, 0});
        return;
    }
    std::uint32_t remaining = m_recordCount;
    // Halving drops remainders: 5000 records go to 312 in 4 steps, so records 0, 16, up to 4976
    // are cached, and 4992, though a multiple of 16, is not.
    while (remaining > kBurstCacheLimit)
    {
        remaining /= 2;
        ++m_cacheShift;
    }
    m_cacheMask = (std::uint64_t(1) << m_cacheShift) - 1;
    const std::uint64_t n = std::uint64_t(m_recordCount) >> m_cacheShift;
    m_cache.reserve(n);
    const std::uint64_t blobSize = std::uint64_t(m_recordCount) * m_recordSize;
    if (blobSize > kBurstWholeRead)
    {
        for (std::uint64_t j = 0; j < n; ++j)
            m_cache.push_back(readRecord(j << m_cacheShift));
        return;
    }
    // One read instead of one per cached record: opening a log builds many lists.
    std::vector<std::uint8_t> blob(blobSize);
    if (blobSize != 0 && BL5_readValue(m_session, m_data, 0, blob.data(), blobSize) != BL5_OK)
        throw ulvo::Exception(ulvo::String(BL5_lastErrorString(m_session)));
    for (std::uint64_t j = 0; j < n; ++j)
        m_cache.push_back(decodeRecord(blob.data() + (j << m_cacheShift) * m_recordSize));
}

BurstRecord BurstList::record(std::uint64_t index) const
{
    // The second test matters for the tail, where a multiple of the step can lie past the last
    // cached record.
    if ((index & m_cacheMask) == 0 && (index >> m_cacheShift) < m_cache.size())
        return m_cache[index >> m_cacheShift];
    if (!m_data || index >= m_recordCount)
        throw ulvo::Exception(L"Invalid burst record index");
    return readRecord(index);
}

BurstRecord BurstList::readRecord(std::uint64_t index) const
{
    std::array<std::uint8_t, kBurstMaxRecordSize> bytes{};
    if (BL5_readValue(m_session, m_data, index * m_recordSize, bytes.data(), m_recordSize) != BL5_OK)
        throw ulvo::Exception(ulvo::String(BL5_lastErrorString(m_session)));
    return decodeRecord(bytes.data());
}

BurstRecord BurstList::decodeRecord(const std::uint8_t* bytes) const
{
    const auto field = [bytes](const Field& f)
    {
        std::uint64_t value = 0;
        // Lowest byte first, whatever the byte order of the machine: bytes 10 and 1 give 10 + 256
        // = 266.
        for (std::uint32_t b = 0; b < f.size; ++b)
            value |= std::uint64_t(bytes[f.offset + b]) << (8 * b);
        return value;
    };
    return BurstRecord{field(m_timestampField), field(m_offsetField)};
}

const BurstStretch* BurstList::stretchOf(std::uint64_t index) const
{
    const std::uint64_t stretch = std::uint64_t(1) << m_cacheShift;
    // A short list is cached whole: record() answers without a read.
    if (m_cacheShift == 0 || stretch > kBurstStretchRecords || !m_data || index >= m_recordCount)
        return nullptr;
    BurstStretches& stretches = t_burstStretches;
    // Testing `first` before subtracting keeps the unsigned difference from wrapping. Empty slots
    // hold no records and so never match.
    const auto holds = [&](const BurstStretch& kept)
    { return kept.list == m_serial && index >= kept.first && index - kept.first < kept.records.size(); };
    if (holds(stretches.kept[stretches.last]))
        return &stretches.kept[stretches.last];
    for (std::size_t k = 0; k < kBurstStretchesKept; ++k)
        if (holds(stretches.kept[k]))
        {
            stretches.last = k;
            return &stretches.kept[k];
        }
    const std::uint64_t first = index & ~m_cacheMask;
    const std::uint64_t count = std::min<std::uint64_t>(stretch, m_recordCount - first);
    std::vector<std::uint8_t> bytes(count * m_recordSize);
    if (BL5_readValue(m_session, m_data, first * m_recordSize, bytes.data(), bytes.size()) != BL5_OK)
        throw ulvo::Exception(ulvo::String(BL5_lastErrorString(m_session)));
    // A slot is claimed only after the read has succeeded, so a failed read leaves the kept
    // stretches as they were. Reuse overwrites the slot, hence a returned pointer should not be
    // held across this thread's next load.
    stretches.last = stretches.next;
    stretches.next = (stretches.next + 1) % kBurstStretchesKept;
    BurstStretch& fresh = stretches.kept[stretches.last];
    fresh.records.resize(count);
    for (std::uint64_t k = 0; k < count; ++k)
        fresh.records[k] = decodeRecord(bytes.data() + k * m_recordSize);
    fresh.first = first;
    fresh.list = m_serial;
    return &fresh;
}

BurstRecord BurstList::stretchRecord(std::uint64_t index) const
{
    const BurstStretch* stretch = stretchOf(index);
    return stretch ? stretch->records[index - stretch->first] : record(index);
}

std::uint64_t BurstList::firstNotLess(std::uint64_t BurstRecord::*key, UlvoSignedTicks target) const
{
    // Signed comparison lets a target before zero sort ahead of a record at 0.
    const auto less = [&](const BurstRecord& r) { return static_cast<UlvoSignedTicks>(r.*key) < target; };
    std::uint64_t low = 0;
    std::uint64_t high = m_recordCount;
    if (m_cacheShift > 0)
    {
        // Cached record j is record j << shift: the answer lies after the last cached one below
        // the target and at or before the next, inside the stretch of the one below.
        const std::uint64_t j = static_cast<std::uint64_t>(
            std::partition_point(m_cache.begin(), m_cache.end(), less) - m_cache.begin());
        // With steps of 16, j = 3 means record 32 is below the target and record 48 is not,
        // leaving 33 to 48 as candidates.
        if (j > 0)
            low = ((j - 1) << m_cacheShift) + 1;
        if (j < m_cache.size())
            high = j << m_cacheShift;
        // In the tail `high` may lie beyond the stretch: of 5000 records, low 4977 and high 5000
        // span more than the 16 from 4976, so the loop below takes over.
        if (const BurstStretch* stretch = j > 0 && low < high ? stretchOf(low) : nullptr;
            stretch && high - stretch->first <= stretch->records.size())
        {
            const auto begin = stretch->records.begin();
            return stretch->first +
                   static_cast<std::uint64_t>(
                       std::partition_point(begin + static_cast<std::ptrdiff_t>(low - stretch->first),
                                            begin + static_cast<std::ptrdiff_t>(high - stretch->first),
                                            less) -
                       begin);
        }
    }
    // Invariant: records before `low` are below the target, and those from `high` on are not.
    while (low < high)
    {
        const std::uint64_t mid = low + (high - low) / 2;
        if (less(stretchRecord(mid)))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// For offsets 0, 100, 250: target 100 gives index 1, 180 also 1, 300 gives 2, -5 gives -1. Of
// equal keys the first is found on an exact match.
BurstList::Found BurstList::lowerBound(std::uint64_t BurstRecord::*key, UlvoSignedTicks target) const
{
    // A lone record is returned even for a target before it, so -1 is not given here.
    if (m_recordCount == 1)
        return {0, record(0)};
    if (m_recordCount == 0)
        return {-1, BurstRecord{}};
    const std::uint64_t low = firstNotLess(key, target);
    if (low == m_recordCount)
        return {static_cast<std::int64_t>(m_recordCount) - 1, stretchRecord(m_recordCount - 1)};
    const BurstRecord found = stretchRecord(low);
    if (static_cast<UlvoSignedTicks>(found.*key) == target)
        return {static_cast<std::int64_t>(low), found};
    if (low == 0)
        return {-1, BurstRecord{}};
    return {static_cast<std::int64_t>(low) - 1, stretchRecord(low - 1)};
}

BurstList::Found BurstList::findByOffset(std::uint64_t sampleIndex) const
{
    return lowerBound(&BurstRecord::offset, sampleIndex);
}

BurstRecord BurstList::recordForIndex(std::uint64_t sampleIndex) const
{
    const Found found = findByOffset(sampleIndex);
    if (found.first >= 0)
        return found.second;
    // A sample before the first burst takes that burst's record; the zero record is left for a
    // list without records.
    return m_recordCount == 0 ? BurstRecord{} : record(0);
}

BurstList::Found BurstList::findByTime(UlvoSignedTicks ticks) const
{
    return lowerBound(&BurstRecord::timestamp, ticks);
}

} // namespace ryn
