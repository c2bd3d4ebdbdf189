#include "ulvo_modelrowkeysort.h"
#include "ulvo_variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace ulvo
{
namespace
{

constexpr double kKeySortNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kKeySortInfinity = std::numeric_limits<double>::infinity();

Variant nullKeySortValue()
{
    Variant value;
    value.setNull();
    return value;
}

// `rows` in the order a stable sort by Variant::compare of their values gives.
std::vector<std::int32_t> rowsInCompareOrder(const std::vector<Variant>& values,
                                             std::vector<std::int32_t> rows, bool descending)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::int32_t a, std::int32_t b)
                     {
                         const int order =
                             values[static_cast<std::size_t>(a)].compare(values[static_cast<std::size_t>(b)]);
                         return descending ? order > 0 : order < 0;
                     });
    return rows;
}

struct KeySortCase
{
    const char* name;
    std::function<Variant(std::mt19937&, std::size_t)> value;
};

// Each case mixes its kinds of numbers at random, with many ties; 300 rows in blocks of 8 cross
// many block ends, and runs of equal high key halves come both short and long.
const KeySortCase kKeySortCases[] = {
    {"small integers of every integer kind",
     [](std::mt19937& random, std::size_t)
     {
         const int value = static_cast<int>(random() % 21) - 10;
         switch (random() % 4)
         {
         case 0:
             return Variant(value);
         case 1:
             return Variant(static_cast<std::int64_t>(value));
         case 2:
             return Variant(static_cast<std::uint32_t>(std::abs(value)));
         default:
             return Variant(value > 0);
         }
     }},
    {"integers spanning more than 32 bits",
     [](std::mt19937& random, std::size_t)
     {
         const std::int64_t spans[] = {std::numeric_limits<std::int64_t>::min(), -(std::int64_t{1} << 40), 0,
                                       std::int64_t{1} << 33, std::numeric_limits<std::int64_t>::max()};
         const std::int64_t value = spans[random() % 5] / 2 + static_cast<std::int64_t>(random() % 50);
         return random() % 3 ? Variant(value)
                             : Variant(static_cast<std::uint64_t>(value < 0 ? -value : value));
     }},
    {"reals with NaN, infinities and both zeros beside integers",
     [](std::mt19937& random, std::size_t)
     {
         const double reals[] = {
             kKeySortNaN, -kKeySortInfinity, kKeySortInfinity, -0.0, 0.0, 1e-310, -2.5, 2.5, 1e300, -1e300,
             3.0};
         const std::size_t pick = random() % 13;
         if (pick == 11)
             return Variant(static_cast<std::int64_t>(random() % 7) - 3);
         if (pick == 12)
             return Variant(static_cast<float>(random() % 5) / 4.0f);
         return Variant(reals[pick]);
     }},
    {"reals a few steps apart",
     [](std::mt19937& random, std::size_t)
     {
         double value = 1.0;
         for (std::uint32_t step = random() % 40; step > 0; --step)
             value = std::nextafter(value, 2.0);
         return Variant(value);
     }},
    {"integers first, then a real", [](std::mt19937& random, std::size_t row)
     { return row == 250 ? Variant(0.5) : Variant(static_cast<int>(random() % 9) - 4); }},
};

TEST(ModelRowKeySort, OrdersRowsAsAStableSortByCompare)
{
    std::mt19937 random(5);
    ModelRowKeySort keys(8);
    for (const KeySortCase& c : kKeySortCases)
        for (const bool descending : {false, true})
        {
            std::vector<Variant> values;
            keys.start(descending);
            for (std::size_t row = 0; row < 300; ++row)
            {
                values.push_back(c.value(random, row));
                ASSERT_TRUE(keys.add(values.back())) << c.name << " " << row;
            }
            std::vector<std::int32_t> rows(values.size());
            std::iota(rows.begin(), rows.end(), 0);
            std::shuffle(rows.begin(), rows.end(), random);
            ModelRowMap rowMap(16);
            for (const std::int32_t row : rows)
                rowMap.push_back(row);

            keys.sort(rowMap);

            const std::vector<std::int32_t> expected = rowsInCompareOrder(values, rows, descending);
            ASSERT_EQ(keys.size(), expected.size());
            for (std::size_t position = 0; position < expected.size(); ++position)
            {
                ASSERT_EQ(keys.row(position), expected[position])
                    << c.name << " " << descending << " " << position;
                if (position + 1 < expected.size())
                {
                    EXPECT_EQ(keys.tiesWithNext(position),
                              values[static_cast<std::size_t>(expected[position])].compare(
                                  values[static_cast<std::size_t>(expected[position + 1])]) == 0)
                        << c.name << " " << position;
                }
            }
        }
}

// Values no single key order can hold refuse to be added; the caller then compares instead.
TEST(ModelRowKeySort, RefusesValuesWithoutAKey)
{
    const std::int64_t beyondReals = (std::int64_t{1} << 53) + 1;
    const struct
    {
        const char* name;
        std::vector<Variant> accepted;
        Variant refused;
    } cases[] = {
        {"text", {Variant(1)}, Variant(String("2"))},
        {"empty", {}, Variant()},
        {"null", {Variant(1.5)}, nullKeySortValue()},
        {"unsigned beyond the signed range", {}, Variant(std::uint64_t{1} << 63)},
        {"integer beyond 2^53 after a real", {Variant(0.5)}, Variant(beyondReals)},
        {"real after an integer beyond 2^53", {Variant(beyondReals)}, Variant(0.5)},
    };
    for (const auto& c : cases)
    {
        ModelRowKeySort keys;
        keys.start(false);
        for (const Variant& value : c.accepted)
            ASSERT_TRUE(keys.add(value)) << c.name;
        EXPECT_FALSE(keys.add(c.refused)) << c.name;
        EXPECT_EQ(keys.size(), c.accepted.size()) << c.name;
    }
}

} // namespace
} // namespace ulvo
