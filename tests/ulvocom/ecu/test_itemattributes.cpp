// Item attributes: key order, the last of a key read winning, and lookups, against a std::map.
#include "ulvocom_itemattributes.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

using ulvocom::ItemAttributes;
using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

Entries entriesOf(const ItemAttributes& attributes)
{
    Entries entries;
    for (auto at = attributes.begin(); at != attributes.end(); ++at)
        entries.emplace_back(at.key(), at.value());
    return entries;
}

Entries entriesOf(const std::map<ulvo::String, ulvo::String>& map)
{
    Entries entries;
    for (const auto& [key, value] : map)
        entries.emplace_back(key.ToStdWstring(), value.ToStdWstring());
    return entries;
}

TEST(ItemAttributes, EntriesReadInAnyOrderEndInKeyOrderWithTheLastOfAKeyWinning)
{
    const std::vector<Entries> reads = {
        {},
        {{L"group", L"engine"}},
        {{L"b", L"1"}, {L"a", L"2"}, {L"c", L"3"}},
        {{L"k", L"first"}, {L"a", L""}, {L"k", L"second"}, {L"k", L"third"}},
        {{L"", L"empty key"}, {L"Z", L"upper"}, {L"z", L"lower"}, {L"\u00e9", L"accent"}},
        {{L"ab", L"1"}, {L"a", L"2"}, {L"abc", L"3"}, {L"a", L"4"}},
    };
    for (const Entries& read : reads)
    {
        ItemAttributes attributes;
        std::map<ulvo::String, ulvo::String> expected;
        for (const auto& [key, value] : read)
        {
            attributes.append(key, value);
            expected.insert_or_assign(ulvo::String(key), ulvo::String(value));
        }
        attributes.finishAppending();
        EXPECT_EQ(entriesOf(attributes), entriesOf(expected)) << read.size();
        EXPECT_EQ(attributes.size(), expected.size());
    }
}

TEST(ItemAttributes, SetsAndLookupsAgreeWithAMapOfTexts)
{
    std::mt19937 random(7);
    const std::wstring keys[] = {L"", L"a", L"ab", L"b", L"convert_lerp", L"swt_in", L"\u00fc"};
    ItemAttributes attributes;
    std::map<ulvo::String, ulvo::String> expected;
    for (int i = 0; i < 400; ++i)
    {
        const std::wstring& key = keys[random() % std::size(keys)];
        const std::wstring value(random() % 12, static_cast<wchar_t>(L'a' + i % 26));
        attributes.set(key, value);
        expected.insert_or_assign(ulvo::String(key), ulvo::String(value));
        ASSERT_EQ(entriesOf(attributes), entriesOf(expected)) << i;
        const std::wstring& probe = keys[random() % std::size(keys)];
        const auto found = expected.find(ulvo::String(probe));
        ASSERT_EQ(attributes.contains(probe), found != expected.end());
        if (found != expected.end())
        {
            EXPECT_EQ(std::wstring(*attributes.value(probe)), found->second.ToStdWstring());
        }
    }
    ItemAttributes copy = attributes;
    EXPECT_EQ(copy, attributes);
    copy.set(L"a", L"changed");
    EXPECT_NE(copy, attributes);
}

} // namespace
