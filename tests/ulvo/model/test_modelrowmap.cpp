#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "ulvo_modelrowmap.h"
#include "ulvo_modelsortmode.h"

namespace
{

using ulvo::ModelRowMap;

std::vector<int> rowMapEntries(const ModelRowMap& map)
{
    return std::vector<int>(map.begin(), map.end());
}

TEST(ModelRowMap, GrowsByWholeBlocksAndShrinkingKeepsThem)
{
    ModelRowMap map;
    EXPECT_EQ(262144u, map.blockSize());
    map.resize(262144);
    EXPECT_EQ(1u, map.blockCount());
    map.push_back(7);
    EXPECT_EQ(2u, map.blockCount());
    EXPECT_EQ(2u * 262144u, map.capacity());
    EXPECT_EQ(7, map[262144]);
    map.resize(3);
    EXPECT_EQ(3u, map.size());
    EXPECT_EQ(2u, map.blockCount());
}

TEST(ModelRowMap, EntriesSpanBlocksForSortingAndCopies)
{
    ModelRowMap map(4);
    for (int row = 0; row < 11; ++row)
        map.push_back((row * 7) % 11);
    EXPECT_EQ(3u, map.blockCount());
    std::sort(map.begin(), map.end());
    std::vector<int> expected(11);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(expected, rowMapEntries(map));

    ModelRowMap copy(map);
    EXPECT_EQ(3u, copy.blockCount());
    std::stable_sort(copy.begin(), copy.end(), std::greater<>());
    EXPECT_EQ(10, copy[0]);
    EXPECT_EQ(0, map[0]);
}

TEST(ModelRowMap, Erase)
{
    ModelRowMap map(4);
    for (int row = 0; row < 10; ++row)
        map.push_back(row);
    map.erase(2, 7);
    EXPECT_EQ((std::vector<int>{0, 1, 7, 8, 9}), rowMapEntries(map));
    map.erase(map.begin() + 4, map.end());
    EXPECT_EQ((std::vector<int>{0, 1, 7, 8}), rowMapEntries(map));
    try
    {
        map.erase(3, 1);
        FAIL() << "no exception";
    }
    catch (const std::range_error& error)
    {
        EXPECT_STREQ("Invalid range for erase", error.what());
    }
    EXPECT_EQ(4u, map.size());
    EXPECT_THROW(ModelRowMap(1000), std::invalid_argument);
}

TEST(ModelSortMode, ValuesAndNames)
{
    EXPECT_EQ(0, static_cast<int>(ulvo::ModelSortMode::None));
    EXPECT_EQ(1, static_cast<int>(ulvo::ModelSortMode::Ascending));
    EXPECT_EQ(2, static_cast<int>(ulvo::ModelSortMode::Descending));
    for (const auto mode :
         {ulvo::ModelSortMode::None, ulvo::ModelSortMode::Ascending, ulvo::ModelSortMode::Descending})
    {
        ulvo::ModelSortMode read = static_cast<ulvo::ModelSortMode>(9);
        EXPECT_TRUE(ulvo::modelSortModeFromName(ulvo::modelSortModeName(mode), read));
        EXPECT_EQ(mode, read);
    }
    EXPECT_EQ(ulvo::String("Descending"), ulvo::modelSortModeName(ulvo::ModelSortMode::Descending));
    EXPECT_EQ(ulvo::String(), ulvo::modelSortModeName(static_cast<ulvo::ModelSortMode>(5)));
    ulvo::ModelSortMode kept = ulvo::ModelSortMode::Ascending;
    EXPECT_FALSE(ulvo::modelSortModeFromName("Unsorted", kept));
    EXPECT_EQ(ulvo::ModelSortMode::Ascending, kept);
}

} // namespace
