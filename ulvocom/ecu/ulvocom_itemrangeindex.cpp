/*
 * Turns page and address into one number line and keeps, for each stretch of it, the positions of
 * the items lying there. `build` fills the item list and the map together, and both queries turn
 * positions back into pointers through that list. The pointers are borrowed, so the index must be
 * cleared or rebuilt before the definition's items go away.
 */
#include "ulvocom_itemrangeindex.h"

#include "ulvocom_ecuobject.h"
#include "ulvocom_ort.h"

#include <boost/icl/interval_map.hpp>

#include <algorithm>
#include <set>

namespace ulvocom
{

// Positions in the walk, so that a segment's items come in definition order.
struct ItemRangeIndex::Map
{
    boost::icl::interval_map<std::uint64_t, std::set<std::uint32_t>> intervals;
};

namespace
{

using Interval = boost::icl::interval<std::uint64_t>;

// The range excludes its end: 4 bytes at 0x100 of page 0 give 0x100 up to 0x104, so an item
// starting at 0x104 is not hit. False means nothing to index or look up.
bool rangeOf(const EcuDataRef& ref, std::uint64_t& low, std::uint64_t& high)
{
    if (!ref.hasAddress() || ref.byteCount == 0)
        return false;
    low = ItemRangeIndex::keyOf(ref.page, ref.start());
    high = low + ref.byteCount;
    return true;
}

} // namespace

ItemRangeIndex::ItemRangeIndex() : m_map(std::make_unique<Map>()) {}

ItemRangeIndex::~ItemRangeIndex() = default;

void ItemRangeIndex::clear()
{
    m_map->intervals.clear();
    m_items.clear();
    m_built = false;
}

void ItemRangeIndex::build(const Ort& definition)
{
    clear();
    const std::size_t count = definition.objectCount();
    m_items.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const EcuObject& item = definition.objectAt(i);
        const auto position = static_cast<std::uint32_t>(m_items.size());
        // Items without a range are listed too, which keeps positions equal to the walk's indices.
        m_items.push_back(&item);
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        if (rangeOf(item.dataRef(), low, high))
            m_map->intervals +=
                std::make_pair(Interval::right_open(low, high), std::set<std::uint32_t>{position});
    }
    // Set even for a definition without items, since `empty` tells whether an index was built.
    m_built = true;
}

void ItemRangeIndex::query(const EcuDataRef& ref, Items& out) const
{
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (!rangeOf(ref, low, high))
        return;
    const auto [first, last] = m_map->intervals.equal_range(Interval::right_open(low, high));
    for (auto segment = first; segment != last; ++segment)
        for (const std::uint32_t position : segment->second)
            out.push_back(m_items[position]);
}

void ItemRangeIndex::queryOrdered(const EcuDataRef& ref, std::vector<const EcuObject*>& out) const
{
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (!rangeOf(ref, low, high))
        return;
    boost::container::small_vector<std::uint32_t, 8> positions;
    const auto [first, last] = m_map->intervals.equal_range(Interval::right_open(low, high));
    for (auto segment = first; segment != last; ++segment)
        positions.insert(positions.end(), segment->second.begin(), segment->second.end());
    // Segments repeat an item and follow addresses; sorting restores definition order and brings
    // repeats together for `unique`.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const std::uint32_t position : positions)
        out.push_back(m_items[position]);
}

} // namespace ulvocom
