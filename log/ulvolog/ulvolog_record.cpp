/*
 * Builds a run's group data: one record per record item, each with its rate, period in ticks,
 * optional timestamp stream and data streams. Streams are given a reference to their record, so a
 * record must keep its address; unique_ptr sees to that while m_records grows.
 */
#include "ulvolog_record.h"

#include "setup_item.h"

#include "ulvo_exception.h"

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidRecord = 279;
constexpr std::uint16_t kTidStream = 103;
constexpr std::uint16_t kTidTimestampStream = 249;
constexpr std::uint16_t kVidPeriodMultiplier = 13514;
constexpr std::uint16_t kVidRateKind = 8040;

LogRate recordRateOf(std::uint16_t kind, std::int64_t periodNs)
{
    // Any other kind is taken as variable, and the period is then not used.
    switch (kind)
    {
    case 0:
        return LogRate::periodic(periodNs);
    case 1:
        return LogRate::burst(periodNs);
    default:
        return LogRate(LogRate::Kind::Variable, ulvo::Rational(1, 1));
    }
}

} // namespace

UlvoLogRecord::UlvoLogRecord(BL5_Item item, BL5_Item logGroup, const ulvo::Rational& resolution)
    : m_item(item)
{
    // An absent multiplier counts as 1; a group's 10 times a record's own 5 gives 50 ticks. A
    // product beyond 64 bits throws before it is used.
    const auto groupMultiplier = kps::Item::valueOr<std::uint64_t>(logGroup, kVidPeriodMultiplier, 1);
    const auto ownMultiplier = kps::Item::valueOr<std::uint64_t>(item, kVidPeriodMultiplier, 1);
    if (__builtin_mul_overflow(groupMultiplier, ownMultiplier, &m_periodTicks))
        throw ulvo::Exception(L"Timestamp out of range");
    m_rate = recordRateOf(kps::Item::valueOr<std::uint16_t>(logGroup, kVidRateKind, 0),
                          ulvoTicksToNs(m_periodTicks, checkedTickLength(resolution)));
    const BL5_Item timestamps = BL5_getItem(item, kTidTimestampStream, 0);
    if (kps::Item::isAttached(timestamps))
        m_timestamps = std::make_unique<UlvoLogTimestampStream>(timestamps);
    // Streams come last, since they are handed this record and its rate, period and timestamp
    // stream are set by now.
    const int count = BL5_getItemCount(item, kTidStream);
    m_streams.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        m_streams.emplace_back(BL5_getItem(item, kTidStream, i), *this, resolution);
}

UlvoLogGroupData::UlvoLogGroupData(BL5_Item item, BL5_Item logGroup, const ulvo::Rational& resolution)
    : m_item(item)
{
    const int count = BL5_getItemCount(item, kTidRecord);
    for (int i = 0; i < count; ++i)
        m_records.push_back(
            std::make_unique<UlvoLogRecord>(BL5_getItem(item, kTidRecord, i), logGroup, resolution));
}

} // namespace ryn
