#include "log_kpoheader.h"

#include <algorithm>
#include <limits>

namespace ryn
{

namespace
{

using KpoWide = unsigned __int128;

constexpr std::uint64_t kKpoMicrosPerSecond = 1000000;
constexpr std::uint64_t kKpoMaxU64 = std::numeric_limits<std::uint64_t>::max();

} // namespace

std::optional<std::uint64_t> KpoStreamHeader::ticksToMicroseconds(std::uint64_t ticks) const
{
    const KpoWide perTick = KpoWide(tickNumerator) * kKpoMicrosPerSecond;
    if (ticks != 0 && perTick > ~KpoWide(0) / ticks)
        return std::nullopt;
    const KpoWide micros = KpoWide(ticks) * perTick / tickDenominator;
    if (micros > kMaxMicroseconds)
        return std::nullopt;
    return static_cast<std::uint64_t>(micros);
}

std::uint64_t KpoStreamHeader::lastTickAtOrBefore(std::uint64_t microseconds) const
{
    // ⌊T·A/d⌋ ≤ u exactly when T·A < (u + 1)·d, with A the microseconds of n ticks.
    const KpoWide perTick = KpoWide(tickNumerator) * kKpoMicrosPerSecond;
    if (perTick == 0)
        return kKpoMaxU64;
    const KpoWide ticks = ((KpoWide(microseconds) + 1) * tickDenominator - 1) / perTick;
    return ticks > kKpoMaxU64 ? kKpoMaxU64 : static_cast<std::uint64_t>(ticks);
}

std::uint64_t KpoStreamHeader::periodMicroseconds() const
{
    const KpoWide period = KpoWide(tickNumerator) * kKpoMicrosPerSecond / tickDenominator;
    return period > kKpoMaxU64 ? kKpoMaxU64 : static_cast<std::uint64_t>(period);
}

bool KpoStreamHeader::hasWholeMicrosecondTick() const
{
    return KpoWide(tickNumerator) * kKpoMicrosPerSecond % tickDenominator == 0;
}

void KpoStreamHeader::indexRecords()
{
    sorted = std::is_sorted(records.begin(), records.end(),
                            [](const KpoPositionRecord& a, const KpoPositionRecord& b)
                            { return a.time < b.time; });
    firstTime = records.empty() ? 0 : records.front().time;
    uniformInterval = 0;
    if (offsetSize != 0 || records.size() < 2)
        return;
    const std::uint64_t step = records[1].time - records[0].time;
    for (std::size_t k = 2; k < records.size(); ++k)
        if (records[k].time - records[k - 1].time != step)
            return;
    if (step <= std::numeric_limits<std::uint32_t>::max())
        uniformInterval = static_cast<std::uint32_t>(step);
}

const KpoPositionRecord* KpoStreamHeader::findRecord(std::uint64_t t) const
{
    if (records.empty())
        return nullptr;
    if (uniformInterval != 0)
    {
        if (t < firstTime)
            return &records.front();
        const std::uint64_t i = (t - firstTime) / uniformInterval;
        return i < records.size() ? &records[i] : &records.back();
    }
    if (records.size() == 1)
        return &records.front();
    if (sorted)
    {
        // A block's samples may reach past the next block's time, so a time equal to a block's
        // time starts the search one block earlier.
        const auto notBelow =
            std::lower_bound(records.begin(), records.end(), t,
                             [](const KpoPositionRecord& r, std::uint64_t v) { return r.time < v; });
        if (notBelow == records.end())
            return &records.back();
        return notBelow == records.begin() ? &records.front() : &*(notBelow - 1);
    }
    const KpoPositionRecord* passed = &records.front();
    for (const KpoPositionRecord& record : records)
    {
        if (record.time > t)
            break;
        passed = &record;
    }
    return passed;
}

} // namespace ryn
