#include "ulvolog_burstlist.h"

#include "ulvolog_kpsitem.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"

#include <array>
#include <cstring>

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

} // namespace

BurstList::BurstList(BL5_Item item, const ulvo::Rational& tickLength, std::uint64_t startTimestamp)
    : m_startTimestamp(startTimestamp), m_tickLength(checkedTickLength(tickLength))
{
    if (kps::isAttached(item))
        parseFormat(item);
    buildCache();
}

void BurstList::parseFormat(BL5_Item item)
{
    m_session = BL5_getItemSession(item);
    m_data = BL5_valueHandle(item, kVidBurstData);
    if (!m_data)
        throw ulvo::Exception(L"BurstList: could not bind data");
    m_dataSize = std::min(kps::valueOr<std::uint32_t>(item, kVidBurstDataSize, 0),
                          BL5_getValueSize(item, kVidBurstData));
    std::uint32_t offset = 0;
    const int fields = BL5_getItemCount(item, kTidBurstField);
    for (int i = 0; i < fields; ++i)
    {
        const BL5_Item field = BL5_getItem(item, kTidBurstField, i);
        const Field placed{kps::valueOr<std::uint8_t>(field, kVidBurstFieldSize, 0), offset};
        std::string name;
        Brindle5::Item::getUtf8(field, kVidBurstFieldName, name);
        if (name == "time")
            m_timestampField = placed;
        else if (name == "offset")
            m_offsetField = placed;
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
        m_cache.assign(1, BurstRecord{m_startTimestamp, 0});
        return;
    }
    std::uint32_t remaining = m_recordCount;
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
        for (std::uint32_t b = 0; b < f.size; ++b)
            value |= std::uint64_t(bytes[f.offset + b]) << (8 * b);
        return value;
    };
    return BurstRecord{field(m_timestampField), field(m_offsetField)};
}

BurstList::Found BurstList::lowerBound(std::uint64_t BurstRecord::*key, UlvoSignedTicks target) const
{
    if (m_recordCount == 1)
        return {0, record(0)};
    if (m_recordCount == 0)
        return {-1, BurstRecord{}};
    std::uint64_t low = 0;
    std::uint64_t high = m_recordCount;
    while (low < high)
    {
        const std::uint64_t mid = low + (high - low) / 2;
        if (static_cast<UlvoSignedTicks>(record(mid).*key) < target)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == m_recordCount)
        return {static_cast<std::int64_t>(m_recordCount) - 1, record(m_recordCount - 1)};
    const BurstRecord found = record(low);
    if (static_cast<UlvoSignedTicks>(found.*key) == target)
        return {static_cast<std::int64_t>(low), found};
    if (low == 0)
        return {-1, BurstRecord{}};
    return {static_cast<std::int64_t>(low) - 1, record(low - 1)};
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
    return m_recordCount == 0 ? BurstRecord{} : record(0);
}

BurstList::Found BurstList::findByTime(UlvoSignedTicks ticks) const
{
    return lowerBound(&BurstRecord::timestamp, ticks);
}

} // namespace ryn
