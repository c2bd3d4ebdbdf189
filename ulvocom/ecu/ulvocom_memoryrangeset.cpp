#include "ulvocom_memoryrangeset.h"

#include "ulvocom_ecuobject.h"

#include <algorithm>

namespace ulvocom
{

MemoryRangeSet::Range MemoryRangeSet::rangeOf(const EcuDataRef& ref)
{
    return {(std::uint64_t{ref.page} << 48) + ref.start(), ref.byteCount};
}

void MemoryRangeSet::insert(const EcuDataRef& ref)
{
    if (!ref.hasAddress() || ref.byteCount == 0)
        return;
    const Range added = rangeOf(ref);
    const auto at = std::lower_bound(m_ranges.begin(), m_ranges.end(), added.key,
                                     [](const Range& range, std::uint64_t key) { return range.key < key; });
    m_ranges.insert(at, added);
    std::vector<Range> merged;
    merged.reserve(m_ranges.size());
    for (const Range& range : m_ranges)
    {
        // Touching ranges merge only on the same page.
        if (!merged.empty() && merged.back().page() == range.page() && range.key <= merged.back().end())
            merged.back().length = std::max(merged.back().end(), range.end()) - merged.back().key;
        else
            merged.push_back(range);
    }
    m_ranges = std::move(merged);
}

bool MemoryRangeSet::intersects(const EcuDataRef& ref) const
{
    if (m_ranges.empty() || !ref.hasAddress() || ref.byteCount == 0)
        return false;
    const Range probe = rangeOf(ref);
    const auto at = std::lower_bound(m_ranges.begin(), m_ranges.end(), probe.key,
                                     [](const Range& range, std::uint64_t key) { return range.key < key; });
    if (at != m_ranges.end() && at->key < probe.end())
        return true;
    return at != m_ranges.begin() && probe.key < std::prev(at)->end();
}

void MemoryRangeSet::remove(const EcuDataRef& ref)
{
    if (!intersects(ref))
        return;
    const Range cut = rangeOf(ref);
    std::vector<Range> kept;
    for (const Range& range : m_ranges)
    {
        if (range.end() <= cut.key || cut.end() <= range.key)
        {
            kept.push_back(range);
            continue;
        }
        if (range.key < cut.key)
            kept.push_back({range.key, cut.key - range.key});
        if (cut.end() < range.end())
            kept.push_back({cut.end(), range.end() - cut.end()});
    }
    m_ranges = std::move(kept);
}

void MemoryRangeSet::addItem(const MetaObject* item)
{
    std::vector<const MetaObject*> seen;
    addItem(item, seen);
}

void MemoryRangeSet::addItem(const MetaObject* item, std::vector<const MetaObject*>& seen)
{
    // Dependencies may refer back to an item already taken.
    if (!item || std::find(seen.begin(), seen.end(), item) != seen.end())
        return;
    seen.push_back(item);
    if (auto* object = const_cast<MetaObject*>(item)->asEcuObject())
        insert(object->dataRef());
    for (std::uint32_t i = 0; i < item->dependencyCount(); ++i)
        addItem(item->getDependency(static_cast<int>(i)), seen);
}

} // namespace ulvocom
