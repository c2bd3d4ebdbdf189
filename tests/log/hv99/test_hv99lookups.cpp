// The writer's own handle map and short-list sort against the standard containers they stand in
// for: same answers for the same operations, null keys and equal sort keys included.
#include "hv99_items.h"
#include "hv99_pointermap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{

TEST(Hv99Lookups, PointerMapAnswersAsAnUnorderedMap)
{
    std::mt19937_64 random(65);
    ryn::hv99::PointerMap<std::size_t> map;
    std::unordered_map<const void*, std::size_t> reference;
    // Keys shaped like handles: a small slot number under a constant high part, and null.
    const auto key = [&]
    {
        const std::uint64_t slot = random() % 5000;
        return slot == 0 ? nullptr : reinterpret_cast<const void*>((std::uint64_t{0x2A} << 48) | slot);
    };
    for (int step = 0; step < 20000; ++step)
    {
        const void* k = key();
        if (random() % 2)
        {
            const auto [value, added] = map.tryEmplace(k);
            const auto [entry, referenceAdded] = reference.try_emplace(k, 0);
            ASSERT_EQ(added, referenceAdded);
            ASSERT_EQ(*value, entry->second);
            *value = entry->second = static_cast<std::size_t>(step);
        }
        else
        {
            const std::size_t* found = map.find(k);
            const auto expected = reference.find(k);
            ASSERT_EQ(found != nullptr, expected != reference.end());
            if (found)
            {
                ASSERT_EQ(*found, expected->second);
            }
        }
    }
    for (const auto& [k, value] : reference)
        ASSERT_EQ(*map.find(k), value);
}

TEST(Hv99Lookups, ShortListSortKeepsTheOrderOfEqualKeysAsStableSort)
{
    std::mt19937 random(65);
    for (int round = 0; round < 500; ++round)
    {
        // Lengths on both sides of the in-place limit; few distinct keys, so many are equal.
        const std::size_t n = random() % 70;
        std::vector<std::pair<int, int>> values;
        ryn::hv99::SmallList<std::pair<int, int>> list;
        for (std::size_t i = 0; i < n; ++i)
        {
            values.emplace_back(static_cast<int>(random() % 5), static_cast<int>(i));
            list.push_back(values.back());
        }
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(values.begin(), values.end(), byKey);
        ryn::hv99::stableSort(list.begin(), list.end(), byKey);
        ASSERT_EQ(list.size(), values.size());
        ASSERT_TRUE(std::equal(values.begin(), values.end(), list.begin()));
    }
}

} // namespace
