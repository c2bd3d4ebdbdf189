#include "ulvocom_addressrange.h"

#include <algorithm>
#include <limits>

namespace ulvocom
{

namespace
{

constexpr std::uint32_t kNoStart = 0xFFFFFFFF;

AddressRange fromEnds(std::uint64_t start, std::uint64_t end, std::uint16_t extension)
{
    // A merged end past 2^32 is kept at the last address the 32-bit length can reach.
    const std::uint64_t length =
        std::min<std::uint64_t>(end - start, std::numeric_limits<std::uint32_t>::max());
    return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length), extension};
}

} // namespace

void normalise(AddressRangeList& list)
{
    std::sort(list.begin(), list.end(),
              [](const AddressRange& a, const AddressRange& b) { return a.start < b.start; });
    AddressRangeList merged;
    for (const AddressRange& range : list)
    {
        if (!merged.empty() && range.start <= merged.back().end())
        {
            AddressRange& kept = merged.back();
            kept = fromEnds(kept.start, std::max(kept.end(), range.end()), kept.extension);
        }
        else
            merged.push_back(range);
    }
    list = std::move(merged);
}

AddressRangeList clip(AddressRangeList list, const AddressRange& range)
{
    AddressRangeList clipped;
    for (const AddressRange& r : list)
    {
        if (r.extension != range.extension)
            continue;
        const std::uint64_t start = std::max<std::uint64_t>(r.start, range.start);
        const std::uint64_t end = std::min(r.end(), range.end());
        if (start < end)
            clipped.push_back(fromEnds(start, end, r.extension));
    }
    return clipped;
}

AddressRangeList uncovered(const AddressRange& range, AddressRangeList list)
{
    if (list.empty())
        return {range};
    normalise(list);
    list = clip(std::move(list), range);
    AddressRangeList gaps;
    std::uint64_t position = range.start;
    for (const AddressRange& covering : list)
    {
        if (position < covering.start)
            gaps.push_back(fromEnds(position, covering.start, range.extension));
        position = std::max(position, covering.end());
    }
    if (position < range.end())
        gaps.push_back(fromEnds(position, range.end(), range.extension));
    return gaps;
}

bool intervalsOverlap(std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2)
{
    return a1 <= b2 && a2 <= b1;
}

bool overlapsAny(const AddressRange& range, const AddressRangeList& list)
{
    if (range.start == kNoStart)
        return false;
    const auto last = [](const AddressRange& r)
    { return std::uint64_t{r.start} + std::max<std::uint32_t>(r.length, 1) - 1; };
    return std::any_of(list.begin(), list.end(),
                       [&](const AddressRange& r) {
                           return r.start != kNoStart &&
                                  intervalsOverlap(range.start, last(range), r.start, last(r));
                       });
}

} // namespace ulvocom
